#include "ifood_orders/ifood_settings.h"

#include "shell/text/white_space.h"
#include "shell/secret_settings/secret_settings.h"

namespace quintavo::ifood {
namespace {

namespace fs = std::filesystem;

using Settings = shell::SecretSettings<IfoodIntegrationConfig>;

// The secret is stored exactly as the operator gave it.
const Settings& settings() {
  using C = IfoodIntegrationConfig;
  static const Settings table(kSettingsFileName,
                              {
                                  {"enabled", &C::enabled},
                                  {"merchantId", &C::merchant_id},
                                  {"clientId", &C::client_id},
                                  {"clientSecret", &C::client_secret, true},
                              },
                              shell::SecretText::AsGiven);
  return table;
}

shell::SecretPlace place(shell::CredentialStore& store) { return {&store, kSecretService}; }

}  // namespace

Json to_json(const IfoodIntegrationConfig& config) { return settings().to_json(config); }

std::optional<IfoodIntegrationConfig> decode_ifood_config(const Json& value, std::string& error) {
  return settings().decode(value, error);
}

Outcome ifood_integration_path(const fs::path& data_dir) {
  std::string error;
  auto path = settings().path(data_dir, error);
  if (!path) return Outcome::fail(error);
  return Outcome::ok(path->string());
}

std::optional<IfoodIntegrationConfig> load_ifood_integration(const fs::path& data_dir,
                                                             shell::CredentialStore& store) {
  std::string error;
  auto path = settings().path(data_dir, error);
  if (!path) return std::nullopt;
  return settings().load(*path, place(store)).record;
}

Json get_ifood_integration(const fs::path& data_dir, shell::CredentialStore& store) {
  auto config = load_ifood_integration(data_dir, store);
  if (!config) return nullptr;
  return settings().page_json(std::move(*config));
}

Outcome save_ifood_integration(const fs::path& data_dir, shell::CredentialStore& store,
                               IfoodIntegrationConfig config) {
  return settings().save(data_dir, place(store), std::move(config));
}

std::optional<IfoodIntegrationConfig> require_ifood_settings(const fs::path& data_dir,
                                                             shell::CredentialStore& store,
                                                             std::string& error) {
  auto config = load_ifood_integration(data_dir, store);
  if (!config) {
    error = "Integração com o iFood não configurada";
  } else if (!config->enabled) {
    error = "Integração com o iFood está desativada nas Configurações";
  } else if (!config->merchant_id || shell::is_blank(*config->merchant_id)) {
    error = "Merchant ID do iFood não configurado";
  } else {
    return config;
  }
  return std::nullopt;
}

}  // namespace quintavo::ifood
