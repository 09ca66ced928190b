/*
 * Loads, decodes, shows and saves the payment-integration record through one field table that ties
 * each JSON key to its member. A load goes through the process cache and otherwise reads the file
 * and the credential store; the page's view is made from that loaded record. A save checks the
 * card library path first, then hands the token checks to the shell code, which runs them before
 * it writes.
 */
#include "payment_settings/pix_integration.h"

#include <fstream>
#include <sstream>

#include "mercadopago/mercadopago.h"
#include "shell/file_origins.h"
#include "shell/text/white_space.h"
#include "payment_settings/settings_cache.h"

namespace quintavo::payment_settings {
namespace {

using Settings = shell::SecretSettings<PixIntegrationConfig>;

const Settings& settings() {
  using C = PixIntegrationConfig;
  // The rows give the order of the keys in the file and of the 22 positional values, so moving one
  // changes how an array is read. A trailing true marks a secret, whose value goes to the
  // credential store while the file holds null; the rows so marked must match PIX_SECRET_KEYS.
  static const Settings table(PIX_INTEGRATION_FILE,
                              {
                                  {"provider", &C::provider},
                                  {"infiniteHandle", &C::infinite_handle},
                                  {"efiClientId", &C::efi_client_id},
                                  {"efiClientSecret", &C::efi_client_secret, true},
                                  {"efiCertPath", &C::efi_cert_path},
                                  {"efiSandbox", &C::efi_sandbox},
                                  {"mpAccessToken", &C::mp_access_token, true},
                                  {"mpRefreshToken", &C::mp_refresh_token, true},
                                  {"mpOauthUserId", &C::mp_oauth_user_id},
                                  {"mpPointAccessToken", &C::mp_point_access_token, true},
                                  {"mpTerminalId", &C::mp_terminal_id},
                                  {"mpPointEnabled", &C::mp_point_enabled},
                                  {"pbToken", &C::pb_token, true},
                                  {"pbTerminalModel", &C::pb_terminal_model},
                                  {"pbComPort", &C::pb_com_port},
                                  {"pbDllPath", &C::pb_dll_path},
                                  {"pbPlugpagEnabled", &C::pb_plugpag_enabled},
                                  {"interClientId", &C::inter_client_id},
                                  {"interClientSecret", &C::inter_client_secret, true},
                                  {"interCertPath", &C::inter_cert_path},
                                  {"interAccountNumber", &C::inter_account_number},
                                  {"interSandbox", &C::inter_sandbox},
                              },
                              shell::SecretText::Trimmed);
  return table;
}

shell::SecretPlace place(const SecretVault& vault) { return {vault.store, vault.service}; }

// The library path of the settings file as it stands, when there is one.
std::optional<std::string> stored_library_path(const std::filesystem::path& data_dir) {
  std::ifstream in(data_dir / PIX_INTEGRATION_FILE, std::ios::binary);
  if (!in) return std::nullopt;
  std::stringstream text;
  text << in.rdbuf();
  // Reads the file directly and not through the loader: only a plain field is wanted, so the
  // credential store need not be asked. Text the strict reader refuses counts as no stored path.
  auto stored = settings().read_text(text.str());
  return stored ? stored->pb_dll_path : std::nullopt;
}

bool is_production_token(const std::optional<std::string>& token) {
  return token && mercadopago::is_production_token(*token);
}

// The Mercado Pago checks of a save, on the tidied secrets.
shell::Status refuse_incomplete_tokens(const PixIntegrationConfig& config) {
  const std::string prefix(mercadopago::MP_PRODUCTION_TOKEN_PREFIX);
  // The provider is compared exactly, so "MercadoPago" skips this check. An absent token is
  // refused like a short one.
  if (config.provider == "mercadopago" && !is_production_token(config.mp_access_token))
    return shell::Status::failure("Cole o Access Token de produção completo, iniciado por " + prefix + ".");
  if (config.mp_point_enabled == true) {
    // The Point's own token comes first and the main one stands in when it is absent. With a valid
    // main token and a 20-byte Point token, the Point token is tested and the save refused; with
    // neither token there is nothing to test.
    const auto& tested = config.mp_point_access_token ? config.mp_point_access_token : config.mp_access_token;
    if (tested && !is_production_token(tested))
      return shell::Status::failure("Cole o Access Token completo da conta da Point, iniciado por " + prefix + ".");
  }
  return {};
}

}  // namespace

std::optional<std::string>& secret_field(PixIntegrationConfig& config, std::string_view key) {
  return settings().secret(config, key);
}

std::vector<std::string> secret_values(const PixIntegrationConfig& config) { return settings().secret_values(config); }

shell::Result<PixIntegrationConfig> decode_pix_integration(const Json& value) { return settings().decode(value); }

std::optional<PixIntegrationConfig> read_pix_integration_text(std::string_view text) {
  return settings().read_text(text);
}

Json pix_integration_json(const PixIntegrationConfig& config) { return settings().to_json(config); }

shell::Result<std::filesystem::path> pix_integration_path(const std::filesystem::path& data_dir) {
  return settings().path(data_dir);
}

std::optional<PixIntegrationConfig> load_pix_integration(const std::filesystem::path& data_dir,
                                                         const SecretVault& vault) {
  auto path = pix_integration_path(data_dir);
  if (!path.is_ok()) return std::nullopt;
  // The lambda does the real load when no kept record can be used. all_secrets_read goes with the
  // record so that one lacking an unreadable secret is returned but not kept, and the next call
  // asks the store again.
  return cached_record(*path, vault, [&] {
    auto loaded = settings().load(*path, place(vault));
    return LoadedRecord{std::move(loaded.record), loaded.all_secrets_read};
  });
}

Json get_pix_integration(const std::filesystem::path& data_dir, const SecretVault& vault) {
  auto config = load_pix_integration(data_dir, vault);
  if (!config) return nullptr;
  return settings().page_json(std::move(*config));
}

shell::Result<Json> save_pix_integration(const std::filesystem::path& data_dir, PixIntegrationConfig config,
                                         const SecretVault& vault) {
  // A destructor makes the drop happen on each return, the refusal below included. It runs after
  // the return value is built, so after settings().save has finished, and no record cached during
  // the save outlives it.
  struct DropOnExit {
    ~DropOnExit() { drop_cached_records(); }
  } drop;
  // The card terminal's library is native code the host loads: only a file
  // the user picked in the host's own dialog that asked for a library alone
  // (file_origins.h), or the one already stored.
  if (const auto& path = config.pb_dll_path; path && !shell::is_blank(*path) &&
                                             !shell::answered_by_open_dialog(*path, "dll") &&
                                             stored_library_path(data_dir) != path)
    return shell::Status::failure(std::string(PICK_PLUGPAG_LIBRARY_TEXT));
  // The check is passed in, not called here, because it must see secrets already tidied and
  // markers already replaced by the stored values.
  return shell::with_value(settings().save(data_dir, place(vault), std::move(config), refuse_incomplete_tokens),
                           Json(nullptr));
}

}  // namespace quintavo::payment_settings
