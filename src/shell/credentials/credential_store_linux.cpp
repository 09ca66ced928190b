// The Secret Service (libsecret): one item per (service, account) pair in the
// default collection, found by those two attributes.
#include <libsecret/secret.h>

#include <algorithm>
#include <mutex>

#include "shell/credentials/credential_store.h"

namespace quintavo::shell {
namespace {

// The attribute names must match those passed to the lookup, store and clear calls below. With
// SECRET_SCHEMA_NONE the schema name takes part in matching too, so changing it would hide entries
// already stored. The static value outlives every call that receives its address.
const SecretSchema* schema() {
  static const SecretSchema value = {"com.quintavo.Credential",
                                     SECRET_SCHEMA_NONE,
                                     {
                                         {"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                         {"account", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                         {nullptr, SecretSchemaAttributeType(0)},
                                     },
                                     0,
                                     nullptr,
                                     nullptr,
                                     nullptr,
                                     nullptr,
                                     nullptr,
                                     nullptr,
                                     nullptr};
  return &value;
}

// Takes ownership of the error: the message is copied into the text before the error is freed. A
// null error is allowed and gives the generic wording, which set needs when a store fails without
// details.
[[noreturn]] void raise(const char* what, GError* error) {
  std::string text = std::string(what) + ": " + (error && error->message ? error->message : "erro desconhecido");
  if (error) g_error_free(error);
  throw CredentialError(text);
}

class SecretServiceStore : public CredentialStore {
 public:
  std::optional<std::string> get(std::string_view service, std::string_view account) override {
    // The views need not end in a null character, and libsecret takes C strings, hence the copies.
    std::string s(service), a(account);
    std::lock_guard lock(mu_);
    GError* error = nullptr;
    gchar* secret =
        secret_password_lookup_sync(schema(), nullptr, &error, "service", s.c_str(), "account", a.c_str(), nullptr);
    // raise does not return, so anything libsecret handed over has to be released first.
    if (error) {
      if (secret) secret_password_free(secret);
      raise("Não foi possível ler o cofre do sistema", error);
    }
    // No secret and no error means that no entry matches the pair, which is an ordinary answer.
    if (!secret) return std::nullopt;
    std::string value(secret);
    secret_password_free(secret);  // wipes the copy libsecret handed over
    if (!g_utf8_validate(value.data(), static_cast<gssize>(value.size()), nullptr))
      throw CredentialError("A credencial guardada não é um texto válido");
    return value;
  }

  void set(std::string_view service, std::string_view account, std::string_view secret) override {
    // Declared first, so it is destroyed last: the change is counted after the mutex is released,
    // and also when the text is refused or the store fails.
    Changing changing(*this);
    // The secret is passed on as a C string, so a text such as "ab", a null character and "cd"
    // would be stored as just "ab".
    if (secret.find('\0') != std::string_view::npos)
      throw CredentialError("O cofre do sistema não guarda textos com o caractere nulo");
    std::string s(service), a(account), value(secret);
    // For service "shop" and account "token" the label reads "shop (token)". Lookups go by the
    // attributes and not by this label.
    std::string label = s + " (" + a + ")";
    std::lock_guard lock(mu_);
    GError* error = nullptr;
    gboolean stored = secret_password_store_sync(schema(), SECRET_COLLECTION_DEFAULT, label.c_str(), value.c_str(),
                                                 nullptr, &error, "service", s.c_str(), "account", a.c_str(), nullptr);
    std::fill(value.begin(), value.end(), '\0');
    if (error || !stored) raise("Não foi possível gravar no cofre do sistema", error);
  }

  bool remove(std::string_view service, std::string_view account) override {
    Changing changing(*this);
    std::string s(service), a(account);
    std::lock_guard lock(mu_);
    GError* error = nullptr;
    gboolean removed =
        secret_password_clear_sync(schema(), nullptr, &error, "service", s.c_str(), "account", a.c_str(), nullptr);
    // Only an error throws. A false result without an error means nothing matched, and the caller
    // gets that false.
    if (error) raise("Não foi possível apagar do cofre do sistema", error);
    return removed;
  }

 private:
  std::mutex mu_;
};

}  // namespace

CredentialStore& system_credential_store() {
  static SecretServiceStore* store = new SecretServiceStore();  // detached tasks may use it after main
  return *store;
}

}  // namespace quintavo::shell
