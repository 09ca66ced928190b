#pragma once
// One connection of the SQL bridge and what runs on it: the page's single
// statements with their bound values, and our own control statements.
#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <list>
#include <string>
#include <string_view>
#include <unordered_map>

#include "shell/json.h"
#include "shell/outcome.h"
#include "shell/sql/sql_bridge.h"
#include "shell/sqlite/database.h"

namespace quintavo::shell::sql {

// A database connection configured as the bridge needs it: foreign keys on,
// the busy timeout, extension loading off, and an authorizer that refuses
// ATTACH and transaction control in the page's statements.
class Connection {
 public:
  Connection() = default;
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  ~Connection();

  // Opens an existing file (or creates it when `create`); answers the error text on failure.
  std::string open(const std::filesystem::path& file, std::chrono::milliseconds busy_timeout, bool create = false);
  void close();
  sqlite3* handle() const { return database_.handle(); }

  // The page's statement: one statement only, `$N` bound from `values`.
  // `rows` answers the result rows, else {rowsAffected, lastInsertId}.
  Outcome run(std::string_view query, const Json& values, bool rows);

  // Our own statements (no values, no answer); answers the error text, empty on success.
  std::string exec(const char* sql);

  bool in_transaction() const { return database_.in_transaction(); }

  // How many of the page's statements stay prepared on one connection.
  static constexpr std::size_t kCachedStatements = 64;
  std::size_t cached_statements() const { return cache_.size(); }

 private:
  static int authorize(void* self, int action, const char*, const char*, const char*, const char*);
  // The prepared statement of `query` from the cache, or prepared and checked
  // now (and kept); null with an empty `error` when it holds no statement.
  sqlite3_stmt* prepare_page(std::string_view query, Outcome& error);
  void clear_cache();

  sqlite::Database database_;
  bool page_statement_ = false;
  // Most recently used first; the map finds an entry by its query text.
  struct Cached {
    std::string query;
    sqlite3_stmt* stmt;
  };
  std::list<Cached> cache_;
  std::unordered_map<std::string_view, std::list<Cached>::iterator> cache_index_;
};

// True when `text` holds only blanks, semicolons and comments.
bool only_filler(std::string_view text);

}  // namespace quintavo::shell::sql
