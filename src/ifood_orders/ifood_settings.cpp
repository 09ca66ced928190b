/*
 * Ties the iFood record to the shell's settings-with-secrets code through one field table, shared
 * by encoding, decoding, loading and saving. The page's answer and the check made before an iFood
 * call both start from the same load, so they agree on what counts as configured. Saving passes
 * the whole record on and turns success into a JSON null.
 */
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
  // Built once, on first use. Row order matters: it gives the order of the JSON keys and of the
  // values in the array form, so [true,"m",null,null] reads "m" as the merchant id only while that
  // row is second.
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

// The result points at the caller's store, so it must not outlive it.
shell::SecretPlace place(shell::CredentialStore& store) { return {&store, kSecretService}; }

}  // namespace

Json to_json(const IfoodIntegrationConfig& config) { return settings().to_json(config); }

shell::Result<IfoodIntegrationConfig> decode_ifood_config(const Json& value) { return settings().decode(value); }

std::optional<IfoodIntegrationConfig> load_ifood_integration(const fs::path& data_dir,
                                                             shell::CredentialStore& store) {
  auto path = settings().path(data_dir);
  // A path that cannot be had counts as not configured, not as an error.
  if (!path.is_ok()) return std::nullopt;
  return settings().load(*path, place(store)).record;
}

Json get_ifood_integration(const fs::path& data_dir, shell::CredentialStore& store) {
  auto config = load_ifood_integration(data_dir, store);
  if (!config) return nullptr;
  return settings().page_json(std::move(*config));
}

shell::Result<Json> save_ifood_integration(const fs::path& data_dir, shell::CredentialStore& store,
                                           IfoodIntegrationConfig config) {
  return shell::with_value(settings().save(data_dir, place(store), std::move(config)), Json(nullptr));
}

shell::Result<IfoodIntegrationConfig> require_ifood_settings(const fs::path& data_dir,
                                                             shell::CredentialStore& store) {
  using shell::Status;
  auto config = load_ifood_integration(data_dir, store);
  if (!config) return Status::failure("Integração com o iFood não configurada");
  if (!config->enabled) return Status::failure("Integração com o iFood está desativada nas Configurações");
  // The client id and secret are not checked here.
  if (!config->merchant_id || shell::is_blank(*config->merchant_id))
    return Status::failure("Merchant ID do iFood não configurado");
  return std::move(*config);
}

}  // namespace quintavo::ifood
