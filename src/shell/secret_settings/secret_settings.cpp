/*
 * Supplies the steps behind the SecretSettings template that do not depend on a record type:
 * cleaning and masking secret text, talking to the credential store, and reading and writing the
 * settings file. Exceptions from the store stop here and become a flag or false, so a save can
 * refuse with a status. In a save, resolve_marker must come before tidy and write_secret;
 * otherwise the marker itself would be stored as the secret.
 */
#include "shell/secret_settings/secret_settings.h"

#include <algorithm>
#include <exception>
#include <system_error>

#include "shell/atomic_file/atomic_file.h"
#include "shell/strict_json/strict_json.h"
#include "shell/text/white_space.h"

namespace quintavo::shell {

// Quotation marks need not match, and blanks they enclose survive because trimming comes first:
// the text " ab' becomes ab with its leading blank kept.
std::optional<std::string> normalize_secret(const std::optional<std::string>& secret) {
  if (!secret) return std::nullopt;
  std::string_view text = trim_white_space(*secret);
  auto is_quote = [](char c) { return c == '"' || c == '\''; };
  while (!text.empty() && is_quote(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_quote(text.back())) text.remove_suffix(1);
  if (text.empty()) return std::nullopt;
  return std::string(text);
}

std::string mask_secrets(std::string text, std::vector<std::string> secrets) {
  std::sort(secrets.begin(), secrets.end(), [](const auto& a, const auto& b) { return a.size() > b.size(); });
  for (const auto& secret : secrets) {
    if (secret.empty()) continue;
    // The search resumes after the inserted marker, so replaced text is not scanned again for the
    // same secret.
    for (auto at = text.find(secret); at != std::string::npos; at = text.find(secret, at + KEPT_SECRET_MARKER.size()))
      text.replace(at, secret.size(), KEPT_SECRET_MARKER);
  }
  return text;
}

namespace secret_settings {

SecretRead read_secret(const SecretPlace& place, std::string_view key) {
  try {
    return {place.store->get(place.service, key), true};
  } catch (const std::exception&) {
    return {std::nullopt, false};
  }
}

bool resolve_marker(const SecretPlace& place, std::string_view key, std::optional<std::string>& secret) {
  // An absent secret also differs from the marker and passes unchanged. A marker whose entry is
  // not in the store becomes absent.
  if (secret != KEPT_SECRET_MARKER) return true;
  try {
    secret = place.store->get(place.service, key);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

std::optional<std::string> tidy(const std::optional<std::string>& secret, SecretText rule) {
  if (rule == SecretText::Trimmed) return normalize_secret(secret);
  if (!secret || secret->empty()) return std::nullopt;
  return secret;
}

bool write_secret(const SecretPlace& place, std::string_view key, const std::optional<std::string>& value) {
  try {
    if (value) place.store->set(place.service, key, *value);
    else place.store->remove(place.service, key);
    return true;
  } catch (const std::exception&) {
  }
  // A failed set is final, but a failed removal still counts as done if the store confirms that no
  // entry is left.
  if (value) return false;
  try {
    return !place.store->get(place.service, key).has_value();
  } catch (const std::exception&) {
    return false;
  }
}

Result<std::filesystem::path> settings_path(const std::filesystem::path& data_dir, std::string_view file_name) {
  std::error_code ec;
  // A folder that already exists leaves ec clear.
  std::filesystem::create_directories(data_dir, ec);
  if (ec) return Status::failure(ec.message());
  return data_dir / file_name;
}

std::string missing_field(std::string_view key) { return "falta o campo " + std::string(key); }

std::string wrong_type(std::string_view key, bool text, bool required) {
  return "o campo " + std::string(key) + (text ? " deve ser um texto" : " deve ser true ou false") +
         (required ? "" : " ou null");
}

std::string wrong_count(std::size_t count) { return "a lista deve ter " + std::to_string(count) + " valores"; }

std::string not_an_object() { return "é esperado um objeto"; }

std::optional<Json> read_settings_text(std::string_view text) { return read_strict_json(text); }

std::optional<std::string> read_settings_file(const std::filesystem::path& file) { return read_whole_file(file); }

Status write_settings_file(const std::filesystem::path& file, const Json& record) {
  // The replace handler turns invalid UTF-8 into U+FFFD, where the default handler would throw.
  const std::string text = record.dump(-1, ' ', false, Json::error_handler_t::replace);
  return replace_file_atomically(file, text);
}

}  // namespace secret_settings
}  // namespace quintavo::shell
