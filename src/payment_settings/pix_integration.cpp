#include "payment_settings/pix_integration.h"

#include <system_error>
#include <variant>

#include "shell/atomic_file/atomic_file.h"
#include "mercadopago/mercadopago.h"
#include "payment_settings/settings_cache.h"
#include "shell/strict_json/strict_json.h"
#include "shell/text/white_space.h"

namespace quintavo::payment_settings {
namespace {

using Text = std::optional<std::string> PixIntegrationConfig::*;
using Flag = std::optional<bool> PixIntegrationConfig::*;

struct Field {
  std::string_view key;
  std::variant<Text, Flag> member;
  bool secret;
};

// Fields 2 to 22 in declaration order (`provider`, the first, is required text).
const std::array<Field, 21>& optional_fields() {
  using C = PixIntegrationConfig;
  static const std::array<Field, 21> fields = {{
      {"infiniteHandle", &C::infinite_handle, false},
      {"efiClientId", &C::efi_client_id, false},
      {"efiClientSecret", &C::efi_client_secret, true},
      {"efiCertPath", &C::efi_cert_path, false},
      {"efiSandbox", &C::efi_sandbox, false},
      {"mpAccessToken", &C::mp_access_token, true},
      {"mpRefreshToken", &C::mp_refresh_token, true},
      {"mpOauthUserId", &C::mp_oauth_user_id, false},
      {"mpPointAccessToken", &C::mp_point_access_token, true},
      {"mpTerminalId", &C::mp_terminal_id, false},
      {"mpPointEnabled", &C::mp_point_enabled, false},
      {"pbToken", &C::pb_token, true},
      {"pbTerminalModel", &C::pb_terminal_model, false},
      {"pbComPort", &C::pb_com_port, false},
      {"pbDllPath", &C::pb_dll_path, false},
      {"pbPlugpagEnabled", &C::pb_plugpag_enabled, false},
      {"interClientId", &C::inter_client_id, false},
      {"interClientSecret", &C::inter_client_secret, true},
      {"interCertPath", &C::inter_cert_path, false},
      {"interAccountNumber", &C::inter_account_number, false},
      {"interSandbox", &C::inter_sandbox, false},
  }};
  return fields;
}

constexpr std::size_t kFieldCount = 22;

// Decodes one optional field from `value` (null: absent); false on a wrong type.
bool decode_field(const Field& field, const Json& value, PixIntegrationConfig& config, std::string& error) {
  if (value.is_null()) return true;
  if (auto* text = std::get_if<Text>(&field.member)) {
    if (!value.is_string()) {
      error = "tipo inválido no campo " + std::string(field.key) + ": é esperado um texto";
      return false;
    }
    config.*(*text) = value.get<std::string>();
  } else {
    if (!value.is_boolean()) {
      error = "tipo inválido no campo " + std::string(field.key) + ": é esperado verdadeiro ou falso";
      return false;
    }
    config.*std::get<Flag>(field.member) = value.get<bool>();
  }
  return true;
}

bool decode_provider(const Json* value, PixIntegrationConfig& config, std::string& error) {
  if (!value || value->is_null()) {
    error = "campo ausente: provider";
    return false;
  }
  if (!value->is_string()) {
    error = "tipo inválido no campo provider: é esperado um texto";
    return false;
  }
  config.provider = value->get<std::string>();
  return true;
}

std::string system_error_text(const std::error_code& ec) { return ec.message(); }

}  // namespace

std::optional<std::string>& secret_field(PixIntegrationConfig& config, std::string_view key) {
  for (const auto& field : optional_fields())
    if (field.secret && field.key == key) return config.*std::get<Text>(field.member);
  throw std::invalid_argument("not a secret key: " + std::string(key));
}

ConfigDecoding decode_pix_integration(const Json& value) {
  ConfigDecoding out;
  PixIntegrationConfig config;
  const auto& fields = optional_fields();
  if (value.is_object()) {
    if (!decode_provider(value.contains("provider") ? &value.at("provider") : nullptr, config, out.error)) return out;
    for (const auto& field : fields) {
      auto it = value.find(std::string(field.key));
      if (it != value.end() && !decode_field(field, *it, config, out.error)) return out;
    }
  } else if (value.is_array()) {
    if (value.size() != kFieldCount) {
      out.error = "são esperados " + std::to_string(kFieldCount) + " valores, vieram " + std::to_string(value.size());
      return out;
    }
    if (!decode_provider(&value.at(0), config, out.error)) return out;
    for (std::size_t i = 0; i < fields.size(); ++i)
      if (!decode_field(fields[i], value.at(i + 1), config, out.error)) return out;
  } else {
    out.error = "é esperado um objeto com as configurações de pagamento";
    return out;
  }
  out.config = std::move(config);
  return out;
}

std::optional<PixIntegrationConfig> read_pix_integration_text(std::string_view text) {
  auto value = shell::read_strict_json(text);
  if (!value) return std::nullopt;
  auto decoded = decode_pix_integration(*value);
  if (!decoded.config) return std::nullopt;
  for (auto key : PIX_SECRET_KEYS) secret_field(*decoded.config, key).reset();
  return decoded.config;
}

Json pix_integration_json(const PixIntegrationConfig& config) {
  Json out = Json::object();
  out["provider"] = config.provider;
  for (const auto& field : optional_fields()) {
    Json value = nullptr;
    if (auto* text = std::get_if<Text>(&field.member)) {
      if (const auto& v = config.*(*text)) value = *v;
    } else if (const auto& v = config.*std::get<Flag>(field.member)) {
      value = *v;
    }
    out[std::string(field.key)] = std::move(value);
  }
  return out;
}

std::optional<std::filesystem::path> pix_integration_path(const std::filesystem::path& data_dir, std::string& error) {
  std::error_code ec;
  std::filesystem::create_directories(data_dir, ec);
  if (ec) {
    error = system_error_text(ec);
    return std::nullopt;
  }
  return data_dir / PIX_INTEGRATION_FILE;
}

std::optional<std::string> normalize_secret(const std::optional<std::string>& secret) {
  if (!secret) return std::nullopt;
  std::string_view text = shell::trim_white_space(*secret);
  auto is_quote = [](char c) { return c == '"' || c == '\''; };
  while (!text.empty() && is_quote(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_quote(text.back())) text.remove_suffix(1);
  if (text.empty()) return std::nullopt;
  return std::string(text);
}

namespace {

std::optional<PixIntegrationConfig> read_file_record(const std::filesystem::path& file) {
  auto text = shell::read_whole_file(file);
  if (!text) return std::nullopt;
  return read_pix_integration_text(*text);
}

// The stored text, or nothing when the store lacks it or cannot give it.
struct SecretRead {
  std::optional<std::string> value;
  bool readable = true;
};

SecretRead read_secret(const SecretVault& vault, std::string_view key) {
  try {
    return {vault.store->get(vault.service, key), true};
  } catch (const shell::CredentialError&) {
    return {std::nullopt, false};
  }
}

bool is_production_token(const std::optional<std::string>& token) {
  return token && mercadopago::is_production_token(*token);
}

// Stores a present secret, deletes an absent one. A removal that fails counts
// only when the entry may still be there.
bool write_secret(const SecretVault& vault, std::string_view key, const std::optional<std::string>& value) {
  try {
    if (value) {
      vault.store->set(vault.service, key, *value);
      return true;
    }
    vault.store->remove(vault.service, key);
    return true;
  } catch (const shell::CredentialError&) {
  }
  if (value) return false;
  try {
    return !vault.store->get(vault.service, key).has_value();
  } catch (const shell::CredentialError&) {
    return false;
  }
}

}  // namespace

std::optional<PixIntegrationConfig> load_pix_integration(const std::filesystem::path& data_dir,
                                                         const SecretVault& vault) {
  std::string error;
  auto path = pix_integration_path(data_dir, error);
  if (!path) return std::nullopt;
  return cached_record(*path, vault, [&] {
    LoadedRecord loaded;
    loaded.record = read_file_record(*path);
    if (!loaded.record) return loaded;
    loaded.keep = true;
    for (auto key : PIX_SECRET_KEYS) {
      auto secret = read_secret(vault, key);
      if (!secret.readable) loaded.keep = false;
      secret_field(*loaded.record, key) = std::move(secret.value);
    }
    return loaded;
  });
}

Json get_pix_integration(const std::filesystem::path& data_dir, const SecretVault& vault) {
  auto config = load_pix_integration(data_dir, vault);
  if (!config) return nullptr;
  for (auto key : PIX_SECRET_KEYS) {
    auto& secret = secret_field(*config, key);
    if (secret) secret = std::string(KEPT_SECRET_MARKER);
  }
  return pix_integration_json(*config);
}

Outcome save_pix_integration(const std::filesystem::path& data_dir, PixIntegrationConfig config,
                             const SecretVault& vault) {
  struct DropOnExit {
    ~DropOnExit() { drop_cached_records(); }
  } drop;
  // A marker sent back keeps what is stored; if the store cannot say what
  // that is, nothing is saved rather than losing the secret.
  for (auto key : PIX_SECRET_KEYS) {
    auto& secret = secret_field(config, key);
    if (secret != KEPT_SECRET_MARKER) continue;
    try {
      secret = vault.store->get(vault.service, key);
    } catch (const shell::CredentialError&) {
      return Outcome::fail(std::string(VAULT_FAILURE_TEXT));
    }
  }
  for (auto key : PIX_SECRET_KEYS) secret_field(config, key) = normalize_secret(secret_field(config, key));

  const std::string prefix(mercadopago::MP_PRODUCTION_TOKEN_PREFIX);
  if (config.provider == "mercadopago" && !is_production_token(config.mp_access_token))
    return Outcome::fail("Cole o Access Token de produção completo, iniciado por " + prefix + ".");
  if (config.mp_point_enabled == true) {
    const auto& tested = config.mp_point_access_token ? config.mp_point_access_token : config.mp_access_token;
    if (tested && !is_production_token(tested))
      return Outcome::fail("Cole o Access Token completo da conta da Point, iniciado por " + prefix + ".");
  }

  for (auto key : PIX_SECRET_KEYS) {
    if (!write_secret(vault, key, secret_field(config, key))) return Outcome::fail(std::string(VAULT_FAILURE_TEXT));
  }

  for (auto key : PIX_SECRET_KEYS) secret_field(config, key).reset();
  std::string error;
  auto path = pix_integration_path(data_dir, error);
  if (!path) return Outcome::fail(error);
  const std::string text = pix_integration_json(config).dump(-1, ' ', false, Json::error_handler_t::replace);
  return Outcome::from(shell::replace_file_atomically(*path, text));
}

}  // namespace quintavo::payment_settings
