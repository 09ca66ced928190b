#include "ifood_orders/ifood_settings.h"

#include "shell/atomic_file/atomic_file.h"
#include "shell/strict_json/strict_json.h"
#include "shell/text/white_space.h"

namespace quintavo::ifood {
namespace {

namespace fs = std::filesystem;

constexpr const char* kKeys[] = {"enabled", "merchantId", "clientId", "clientSecret"};

bool optional_text(const Json& value, const char* key, std::optional<std::string>& out, std::string& error) {
  if (value.is_null()) return true;
  if (!value.is_string()) {
    error = std::string("o campo ") + key + " deve ser um texto ou null";
    return false;
  }
  out = value.get<std::string>();
  return true;
}

// The file's record, its own secret value discarded.
std::optional<IfoodIntegrationConfig> read_settings_file(const fs::path& data_dir) {
  Outcome path = ifood_integration_path(data_dir);
  if (!path.is_ok()) return std::nullopt;
  auto text = shell::read_whole_file(path.value().get<std::string>());
  if (!text) return std::nullopt;
  auto parsed = shell::read_strict_json(*text);
  if (!parsed) return std::nullopt;
  std::string error;
  auto config = decode_ifood_config(*parsed, error);
  if (config) config->client_secret.reset();
  return config;
}

}  // namespace

Json to_json(const IfoodIntegrationConfig& c) {
  auto text = [](const std::optional<std::string>& v) { return v ? Json(*v) : Json(nullptr); };
  return Json{{"enabled", c.enabled},
              {"merchantId", text(c.merchant_id)},
              {"clientId", text(c.client_id)},
              {"clientSecret", text(c.client_secret)}};
}

std::optional<IfoodIntegrationConfig> decode_ifood_config(const Json& value, std::string& error) {
  Json fields[4];
  bool present[4] = {false, false, false, false};
  if (value.is_object()) {
    for (int i = 0; i < 4; ++i) {
      auto it = value.find(kKeys[i]);
      if (it != value.end()) {
        fields[i] = *it;
        present[i] = true;
      }
    }
  } else if (value.is_array()) {
    if (value.size() != 4) {
      error = "a lista deve ter 4 valores";
      return std::nullopt;
    }
    for (int i = 0; i < 4; ++i) {
      fields[i] = value[i];
      present[i] = true;
    }
  } else {
    error = "é esperado um objeto";
    return std::nullopt;
  }
  if (!present[0]) {
    error = "falta o campo enabled";
    return std::nullopt;
  }
  if (!fields[0].is_boolean()) {
    error = "o campo enabled deve ser true ou false";
    return std::nullopt;
  }
  IfoodIntegrationConfig config;
  config.enabled = fields[0].get<bool>();
  if (!optional_text(fields[1], kKeys[1], config.merchant_id, error) ||
      !optional_text(fields[2], kKeys[2], config.client_id, error) ||
      !optional_text(fields[3], kKeys[3], config.client_secret, error))
    return std::nullopt;
  return config;
}

Outcome ifood_integration_path(const fs::path& data_dir) {
  std::error_code ec;
  fs::create_directories(data_dir, ec);
  if (ec) return Outcome::fail(ec.message());
  return Outcome::ok((data_dir / kSettingsFileName).string());
}

std::optional<IfoodIntegrationConfig> load_ifood_integration(const fs::path& data_dir,
                                                             shell::CredentialStore& store) {
  auto config = read_settings_file(data_dir);
  if (!config) return std::nullopt;
  try {
    config->client_secret = store.get(kSecretService, kSecretAccount);
  } catch (const std::exception&) {
    config->client_secret.reset();
  }
  return config;
}

Json get_ifood_integration(const fs::path& data_dir, shell::CredentialStore& store) {
  auto config = load_ifood_integration(data_dir, store);
  if (!config) return nullptr;
  if (config->client_secret) config->client_secret = std::string(kKeptSecretMarker);
  return to_json(*config);
}

Outcome save_ifood_integration(const fs::path& data_dir, shell::CredentialStore& store,
                               IfoodIntegrationConfig config) {
  try {
    if (config.client_secret == kKeptSecretMarker)
      config.client_secret = store.get(kSecretService, kSecretAccount);
    if (config.client_secret && !config.client_secret->empty())
      store.set(kSecretService, kSecretAccount, *config.client_secret);
    else
      store.remove(kSecretService, kSecretAccount);  // no entry is not a failure
  } catch (const std::exception&) {
    return Outcome::fail(kSecretNotStoredText);
  }
  config.client_secret.reset();
  Outcome path = ifood_integration_path(data_dir);
  if (!path.is_ok()) return path;
  std::string text;
  try {
    text = to_json(config).dump();
  } catch (const std::exception& e) {
    return Outcome::fail(e.what());
  }
  return Outcome::from(shell::replace_file_atomically(path.value().get<std::string>(), text));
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
