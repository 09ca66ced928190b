#pragma once
// Generic secrets addressed by (service, account), as the platform credential
// store keeps them. Every operation is thread-safe. Failures are reported as
// CredentialError; the texts never contain the secret.
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace quintavo::shell {

class CredentialError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class CredentialStore {
 public:
  virtual ~CredentialStore() = default;

  // The stored text, or nothing when the store holds no entry for the pair.
  // Throws CredentialError when the store cannot be reached or the entry
  // cannot be read (including a stored value that is not valid UTF-8).
  virtual std::optional<std::string> get(std::string_view service, std::string_view account) = 0;

  // Creates or replaces the entry. Throws CredentialError on failure.
  virtual void set(std::string_view service, std::string_view account, std::string_view secret) = 0;

  // Deletes the entry; answers false when there was none (not a failure).
  // Throws CredentialError on failure.
  virtual bool remove(std::string_view service, std::string_view account) = 0;

  // Grows once each set or remove through this object has ended, whether or
  // not it succeeded, so a reader that kept what it read can tell it may be stale.
  std::uint64_t change_count() const { return changes_.load(std::memory_order_acquire); }

 protected:
  // Held by set and remove for their whole run: counts the change as it ends.
  class Changing {
   public:
    explicit Changing(CredentialStore& store) : store_(store) {}
    ~Changing() { store_.changes_.fetch_add(1, std::memory_order_acq_rel); }
    Changing(const Changing&) = delete;
    Changing& operator=(const Changing&) = delete;

   private:
    CredentialStore& store_;
  };

 private:
  std::atomic<std::uint64_t> changes_{0};
};

// The desktop's store (the Secret Service on Linux). Lives for the process.
CredentialStore& system_credential_store();

}  // namespace quintavo::shell
