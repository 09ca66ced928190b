#pragma once
// Mercado Pago Point terminal commands. Each loads the payment settings (as
// the process keeps them until they change), builds its own HTTP client,
// makes one request and answers a small record or a Portuguese text; only a
// client that cannot be built has a detail for standard error (the library's
// text). Each body blocks while it waits: run it on the blocking pool
// (shell::http::run_on_blocking_pool), one call per task.
#include <filesystem>
#include <optional>
#include <string>

#include "shell/json.h"
#include "shell/status.h"
#include "payment_settings/pix_integration.h"

namespace quintavo::point {

using payment_settings::SecretVault;

inline constexpr int POINT_TERMINAL_LIST_LIMIT = 50;

// Answers an array of PointTerminal {id, operatingMode, posId, storeId, externalPosId}.
shell::Result<Json> list_mp_point_terminals(const std::filesystem::path& data_dir,
                                            const SecretVault& vault = SecretVault::system());

// Puts the terminal in PDV mode; answers null.
shell::Result<Json> setup_mp_point_terminal(const std::filesystem::path& data_dir, const std::string& terminal_id,
                                            const SecretVault& vault = SecretVault::system());

// Answers PointOrderStatus {id, status, statusDetail, paymentMethod}.
shell::Result<Json> create_mp_point_order(const std::filesystem::path& data_dir, double amount,
                                          const std::string& external_reference,
                                          const SecretVault& vault = SecretVault::system());
shell::Result<Json> check_mp_point_order(const std::filesystem::path& data_dir, const std::string& order_id,
                                         const SecretVault& vault = SecretVault::system());

// Answers null.
shell::Result<Json> cancel_mp_point_order(const std::filesystem::path& data_dir, const std::string& order_id,
                                          const SecretVault& vault = SecretVault::system());

// The Point's token: mpPointAccessToken when not blank, else mpAccessToken
// when not blank, exactly as stored.
std::optional<std::string> point_access_token(const payment_settings::PixIntegrationConfig& config);

// A JSON text's characters or a number's decimal text; nothing otherwise.
std::optional<std::string> json_value_text(const Json* value);

}  // namespace quintavo::point
