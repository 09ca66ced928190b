#pragma once
// An in-process credential store for tests: entries live in memory, and each
// operation can be made to fail, for every account or for one account.
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <utility>

#include "shell/credentials/credential_store.h"

namespace quintavo::shell {

class MemoryCredentialStore : public CredentialStore {
 public:
  enum class Operation { Get, Set, Remove };

  std::optional<std::string> get(std::string_view service, std::string_view account) override;
  void set(std::string_view service, std::string_view account, std::string_view secret) override;
  bool remove(std::string_view service, std::string_view account) override;

  // From now on, `op` throws CredentialError for `account` (every account when
  // empty) before touching anything.
  void fail(Operation op, std::string account = {});
  void heal();

  // Inspection without failure injection.
  bool contains(std::string_view service, std::string_view account) const;
  std::size_t size() const;
  // Number of successful set and remove calls so far.
  std::size_t writes() const;

 private:
  bool failing(Operation op, std::string_view account) const;

  mutable std::mutex mu_;
  std::map<std::pair<std::string, std::string>, std::string> entries_;
  std::set<std::pair<Operation, std::string>> failures_;
  std::size_t writes_ = 0;
};

}  // namespace quintavo::shell
