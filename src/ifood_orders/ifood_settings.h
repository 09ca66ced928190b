#pragma once
// The iFood merchant integration's settings: `enabled`, `merchantId` and
// `clientId` in "ifood_integration.json" in the application folder, the client
// secret in the credential store (service "com.quintavo.app.ifood", account
// "clientSecret"), never in the file and never back to the page. The shell's
// settings-with-secrets code keeps them, from one field table.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "shell/credentials/credential_store.h"
#include "shell/json.h"
#include "shell/secret_settings/secret_settings.h"
#include "shell/status.h"

namespace quintavo::ifood {

inline constexpr const char* kSettingsFileName = "ifood_integration.json";
inline constexpr const char* kSecretService = "com.quintavo.app.ifood";
inline constexpr const char* kSecretAccount = "clientSecret";
// What the page sees, and may send back, in place of a stored secret.
inline constexpr std::string_view kKeptSecretMarker = shell::KEPT_SECRET_MARKER;
inline constexpr std::string_view kSecretNotStoredText = shell::VAULT_FAILURE_TEXT;

struct IfoodIntegrationConfig {
  bool enabled = false;
  std::optional<std::string> merchant_id;
  std::optional<std::string> client_id;
  std::optional<std::string> client_secret;
};

// The record as an object of its four keys in declaration order.
Json to_json(const IfoodIntegrationConfig& config);

// Decodes an object with the camelCase keys (unknown keys ignored) or the four
// values as an array. A failure says why.
shell::Result<IfoodIntegrationConfig> decode_ifood_config(const Json& value);

// The stored settings with the real client secret, or nothing when there is no
// usable file. Never fails: a store problem only leaves the secret out.
std::optional<IfoodIntegrationConfig> load_ifood_integration(const std::filesystem::path& data_dir,
                                                             shell::CredentialStore& store);

// get_ifood_integration: the record for the page (a stored secret shown as the
// kept-secret marker), or null.
Json get_ifood_integration(const std::filesystem::path& data_dir, shell::CredentialStore& store);

// save_ifood_integration: the secret first (the marker keeps the stored one),
// then the file, replaced whole. Answers null or the failure text.
shell::Result<Json> save_ifood_integration(const std::filesystem::path& data_dir, shell::CredentialStore& store,
                                           IfoodIntegrationConfig config);

// The settings an iFood call needs: configured, enabled, with a merchant id.
// A failure carries the operator's text.
shell::Result<IfoodIntegrationConfig> require_ifood_settings(const std::filesystem::path& data_dir,
                                                             shell::CredentialStore& store);

}  // namespace quintavo::ifood
