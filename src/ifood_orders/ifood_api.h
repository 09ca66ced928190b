#pragma once
// The iFood merchant API: the client-credentials access token with its
// process-wide cache, event polling and acknowledgment, order details and
// confirmation. Every call builds its own HTTP client; the transfers block, so
// the command entry points run their bodies on the runtime's blocking pool.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "shell/bridge.h"
#include "shell/credentials/credential_store.h"
#include "ifood_orders/ifood_settings.h"
#include "shell/json.h"
#include "shell/status.h"

namespace quintavo::ifood {

inline constexpr const char* kConnectFailedText = "Não foi possível conectar à API do iFood. Verifique sua internet.";

// The API origin: the build setting, or QUINTAVO_TEST_IFOOD_API_BASE when it
// holds an http://127.0.0.1:PORT origin.
std::string ifood_api_base();


// The bearer token for these settings' credentials: the cached one while it
// is valid, else a new one from the token endpoint. Failure: the operator's text.
shell::Result<std::string> ifood_access_token(const IfoodIntegrationConfig& settings);

// Where the commands find their settings.
struct IfoodContext {
  std::filesystem::path data_dir;
  shell::CredentialStore* store = nullptr;
};

// The command bodies; they block on the network.
shell::Result<Json> poll_ifood_events(const IfoodContext& context);
shell::Result<Json> acknowledge_ifood_events(const IfoodContext& context, const std::vector<std::string>& event_ids);
shell::Result<Json> get_ifood_order_details(const IfoodContext& context, const std::string& order_id);
shell::Result<Json> confirm_ifood_order(const IfoodContext& context, const std::string& order_id);

// The async commands: each body runs on the blocking pool and settles `responder`.
void start_poll_ifood_events(IfoodContext context, shell::Responder responder);
void start_acknowledge_ifood_events(IfoodContext context, std::vector<std::string> event_ids,
                                    shell::Responder responder);
void start_get_ifood_order_details(IfoodContext context, std::string order_id, shell::Responder responder);
void start_confirm_ifood_order(IfoodContext context, std::string order_id, shell::Responder responder);

}  // namespace quintavo::ifood
