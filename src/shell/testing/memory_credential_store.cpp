/*
 * Keeps secrets in a map keyed by service and account, and throws CredentialError on demand so
 * that callers can be tried against a store that does not answer. get, set and remove lock the
 * mutex, consult the injected failures and only then touch the entries, so a failing call leaves
 * both the entries and the write count as they were. contains, size and writes take the same lock
 * but skip the failure check.
 */
#include "shell/testing/memory_credential_store.h"

namespace quintavo::shell {

namespace {
std::pair<std::string, std::string> key_of(std::string_view service, std::string_view account) {
  return {std::string(service), std::string(account)};
}
}  // namespace

// An empty account in failures_ stands for every account, so both keys are looked up. Takes no
// lock itself: the caller must already hold mu_, which cannot be locked twice by one thread.
bool MemoryCredentialStore::failing(Operation op, std::string_view account) const {
  return failures_.count({op, std::string()}) > 0 || failures_.count({op, std::string(account)}) > 0;
}

std::optional<std::string> MemoryCredentialStore::get(std::string_view service, std::string_view account) {
  std::lock_guard lock(mu_);
  if (failing(Operation::Get, account)) throw CredentialError("cofre indisponível (falha simulada)");
  auto it = entries_.find(key_of(service, account));
  if (it == entries_.end()) return std::nullopt;
  return it->second;
}

void MemoryCredentialStore::set(std::string_view service, std::string_view account, std::string_view secret) {
  // Declared before the lock, so it is destroyed after the mutex has been released.
  Changing changing(*this);
  std::lock_guard lock(mu_);
  if (failing(Operation::Set, account)) throw CredentialError("cofre indisponível (falha simulada)");
  entries_[key_of(service, account)] = std::string(secret);
  ++writes_;
}

bool MemoryCredentialStore::remove(std::string_view service, std::string_view account) {
  Changing changing(*this);
  std::lock_guard lock(mu_);
  if (failing(Operation::Remove, account)) throw CredentialError("cofre indisponível (falha simulada)");
  // Counts even when nothing is stored under the key: such a call returns false and still adds
  // one.
  ++writes_;
  return entries_.erase(key_of(service, account)) > 0;
}

void MemoryCredentialStore::fail(Operation op, std::string account) {
  std::lock_guard lock(mu_);
  failures_.insert({op, std::move(account)});
}

void MemoryCredentialStore::heal() {
  std::lock_guard lock(mu_);
  failures_.clear();
}

bool MemoryCredentialStore::contains(std::string_view service, std::string_view account) const {
  std::lock_guard lock(mu_);
  return entries_.count(key_of(service, account)) > 0;
}

std::size_t MemoryCredentialStore::size() const {
  std::lock_guard lock(mu_);
  return entries_.size();
}

std::size_t MemoryCredentialStore::writes() const {
  std::lock_guard lock(mu_);
  return writes_;
}

}  // namespace quintavo::shell
