#pragma once
// Settings records kept in two places: their plain fields in a JSON file in
// the application folder, their secret fields in the credential store (one
// entry per field, account = the field's key), never in the file. One field
// table (key, member, secret or not) drives reading, writing, the page's copy
// and saving, for every such record.
//
// The page sees a stored secret only as KEPT_SECRET_MARKER; sent back, the
// marker keeps the stored secret. A save resolves markers, tidies the secrets,
// lets the record refuse itself, writes the secrets (an absent one deletes its
// entry) and only then replaces the file; any store failure refuses the save
// before the file is touched.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "shell/credentials/credential_store.h"
#include "shell/json.h"
#include "shell/status.h"

namespace quintavo::shell {

inline constexpr std::string_view KEPT_SECRET_MARKER = "\u2022\u2022\u2022\u2022\u2022\u2022\u2022\u2022";
inline constexpr std::string_view VAULT_FAILURE_TEXT = "Não foi possível guardar as credenciais no cofre do sistema.";

// Removes white space (Unicode) at both ends, then every quotation mark and
// apostrophe at both ends; an empty result is absent.
std::optional<std::string> normalize_secret(const std::optional<std::string>& secret);

// The text with every occurrence of each secret replaced by KEPT_SECRET_MARKER
// (longer secrets first, empty ones ignored): for lines that quote what a
// provider answered.
std::string mask_secrets(std::string text, std::vector<std::string> secrets);

// How a record's secrets are tidied before they are stored.
enum class SecretText {
  Trimmed,  // normalize_secret
  AsGiven,  // exactly as sent; only an empty text is absent
};

// Where a record's secrets live.
struct SecretPlace {
  CredentialStore* store;
  std::string service;
};

namespace secret_settings {

// The pieces that do not depend on the record's type.

// The stored text; `readable` false when the store could not give it.
struct SecretRead {
  std::optional<std::string> value;
  bool readable = true;
};
SecretRead read_secret(const SecretPlace& place, std::string_view key);

// A marker sent back becomes the stored value; false when the store cannot say.
bool resolve_marker(const SecretPlace& place, std::string_view key, std::optional<std::string>& secret);

std::optional<std::string> tidy(const std::optional<std::string>& secret, SecretText rule);

// Stores a present secret, deletes an absent one. A removal that fails counts
// only when the entry may still be there.
bool write_secret(const SecretPlace& place, std::string_view key, const std::optional<std::string>& value);

// The folder joined with `file_name`; the folder is created first. Failure:
// the system's text.
Result<std::filesystem::path> settings_path(const std::filesystem::path& data_dir, std::string_view file_name);

// Decoding failures, naming the key.
std::string missing_field(std::string_view key);
std::string wrong_type(std::string_view key, bool text, bool required);
std::string wrong_count(std::size_t count);
std::string not_an_object();

}  // namespace secret_settings

template <class Record>
class SecretSettings {
 public:
  using OptionalText = std::optional<std::string> Record::*;
  using OptionalFlag = std::optional<bool> Record::*;
  using RequiredText = std::string Record::*;
  using RequiredFlag = bool Record::*;

  struct Field {
    std::string_view key;
    std::variant<RequiredText, RequiredFlag, OptionalText, OptionalFlag> member;
    bool secret = false;  // only an optional text may be secret
  };

  // A record that refuses itself fails with the operator's text.
  using Check = std::function<Status(const Record&)>;

  SecretSettings(std::string_view file_name, std::vector<Field> fields, SecretText secret_text)
      : file_name_(file_name), fields_(std::move(fields)), secret_text_(secret_text) {}

  std::string_view file_name() const { return file_name_; }

  // The keys of the secret fields, in table order (the order they are read and written).
  std::vector<std::string_view> secret_keys() const {
    std::vector<std::string_view> keys;
    for (const auto& f : fields_)
      if (f.secret) keys.push_back(f.key);
    return keys;
  }

  // The secrets the record holds, as they are and as a save would tidy them.
  std::vector<std::string> secret_values(const Record& record) const {
    std::vector<std::string> values;
    for (const auto& f : fields_) {
      if (!f.secret) continue;
      const auto& value = record.*std::get<OptionalText>(f.member);
      if (!value) continue;
      values.push_back(*value);
      if (auto tidied = secret_settings::tidy(value, secret_text_)) values.push_back(*tidied);
    }
    return values;
  }

  std::optional<std::string>& secret(Record& record, std::string_view key) const {
    for (const auto& f : fields_)
      if (f.secret && f.key == key) return record.*std::get<OptionalText>(f.member);
    throw std::invalid_argument("not a secret key: " + std::string(key));
  }

  // From a JSON object (keys in any order, unknown keys ignored, a missing or
  // null optional field absent) or from the positional form (an array of one
  // value per field, in table order). A failure names the key.
  Result<Record> decode(const Json& value) const {
    Record record{};
    if (value.is_object()) {
      for (const auto& f : fields_) {
        auto it = value.find(std::string(f.key));
        if (it == value.end()) {
          if (required(f)) return Status::failure(secret_settings::missing_field(f.key));
          continue;
        }
        if (Status decoded = decode_field(f, *it, record); !decoded.is_ok()) return decoded;
      }
    } else if (value.is_array()) {
      if (value.size() != fields_.size()) return Status::failure(secret_settings::wrong_count(fields_.size()));
      for (std::size_t i = 0; i < fields_.size(); ++i)
        if (Status decoded = decode_field(fields_[i], value.at(i), record); !decoded.is_ok()) return decoded;
    } else {
      return Status::failure(secret_settings::not_an_object());
    }
    return record;
  }

  // Every key in table order, absent values as null.
  Json to_json(const Record& record) const {
    Json out = Json::object();
    for (const auto& f : fields_) {
      out[std::string(f.key)] = std::visit(
          [&](auto member) -> Json {
            const auto& v = record.*member;
            if constexpr (requires { v.has_value(); }) {
              return v ? Json(*v) : Json(nullptr);
            } else {
              return Json(v);
            }
          },
          f.member);
    }
    return out;
  }

  // The file's text: one value, no key twice, only blanks after it; the
  // secret fields are discarded, whatever they hold.
  std::optional<Record> read_text(std::string_view text) const;

  Result<std::filesystem::path> path(const std::filesystem::path& data_dir) const {
    return secret_settings::settings_path(data_dir, file_name_);
  }

  // The file's record with its secrets from the store, or nothing without a
  // usable file. A secret the store lacks or cannot give is absent, and
  // `all_secrets_read` says whether every one could be asked.
  struct Loaded {
    std::optional<Record> record;
    bool all_secrets_read = true;
  };
  Loaded load(const std::filesystem::path& file, const SecretPlace& place) const;

  // The record as the page sees it: each stored secret as the marker.
  Json page_json(Record record) const {
    for (auto key : secret_keys()) {
      auto& s = secret(record, key);
      if (s) s = std::string(KEPT_SECRET_MARKER);
    }
    return to_json(record);
  }

  // The save: markers, tidying, `check`, the secrets, then the file.
  Status save(const std::filesystem::path& data_dir, const SecretPlace& place, Record record,
              const Check& check = {}) const;

 private:
  static bool required(const Field& f) {
    return std::holds_alternative<RequiredText>(f.member) || std::holds_alternative<RequiredFlag>(f.member);
  }

  static Status decode_field(const Field& f, const Json& value, Record& record) {
    const bool text = std::holds_alternative<RequiredText>(f.member) || std::holds_alternative<OptionalText>(f.member);
    if (value.is_null() && !required(f)) return {};
    if (text ? !value.is_string() : !value.is_boolean())
      return Status::failure(secret_settings::wrong_type(f.key, text, required(f)));
    std::visit(
        [&](auto member) {
          using Value = std::remove_cvref_t<decltype(record.*member)>;
          if constexpr (std::is_same_v<Value, std::string> || std::is_same_v<Value, std::optional<std::string>>)
            record.*member = value.get<std::string>();
          else
            record.*member = value.get<bool>();
        },
        f.member);
    return {};
  }

  std::string_view file_name_;
  std::vector<Field> fields_;
  SecretText secret_text_;
};

namespace secret_settings {
std::optional<Json> read_settings_text(std::string_view text);
std::optional<std::string> read_settings_file(const std::filesystem::path& file);
// Serialises compactly and replaces the file whole; a failure names the file.
Status write_settings_file(const std::filesystem::path& file, const Json& record);
}  // namespace secret_settings

template <class Record>
std::optional<Record> SecretSettings<Record>::read_text(std::string_view text) const {
  auto value = secret_settings::read_settings_text(text);
  if (!value) return std::nullopt;
  auto record = decode(*value);
  if (!record.is_ok()) return std::nullopt;
  for (auto key : secret_keys()) secret(*record, key).reset();
  return std::move(*record);
}

template <class Record>
typename SecretSettings<Record>::Loaded SecretSettings<Record>::load(const std::filesystem::path& file,
                                                                     const SecretPlace& place) const {
  Loaded loaded;
  auto text = secret_settings::read_settings_file(file);
  if (!text) return loaded;
  loaded.record = read_text(*text);
  if (!loaded.record) return loaded;
  for (auto key : secret_keys()) {
    auto read = secret_settings::read_secret(place, key);
    if (!read.readable) loaded.all_secrets_read = false;
    secret(*loaded.record, key) = std::move(read.value);
  }
  return loaded;
}

template <class Record>
Status SecretSettings<Record>::save(const std::filesystem::path& data_dir, const SecretPlace& place, Record record,
                                    const Check& check) const {
  const auto keys = secret_keys();
  // A marker sent back keeps what is stored; if the store cannot say what
  // that is, nothing is saved rather than losing the secret.
  for (auto key : keys)
    if (!secret_settings::resolve_marker(place, key, secret(record, key)))
      return Status::failure(std::string(VAULT_FAILURE_TEXT));
  for (auto key : keys) secret(record, key) = secret_settings::tidy(secret(record, key), secret_text_);
  if (check) {
    if (Status refusal = check(record); !refusal.is_ok()) return refusal;
  }
  for (auto key : keys)
    if (!secret_settings::write_secret(place, key, secret(record, key)))
      return Status::failure(std::string(VAULT_FAILURE_TEXT));

  for (auto key : keys) secret(record, key).reset();
  auto file = path(data_dir);
  if (!file.is_ok()) return file.status();
  return secret_settings::write_settings_file(*file, to_json(record));
}

}  // namespace quintavo::shell
