#pragma once
// One connection of the SQL bridge and what runs on it: the page's single
// statements with their bound values, and our own control statements.
#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <list>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "shell/json.h"
#include "shell/outcome.h"
#include "shell/sql/sql_bridge.h"
#include "shell/sqlite/database.h"

namespace quintavo::shell::sql {

// Refusal of a page statement outside what the page may run; {what} names it.
std::string not_allowed_text(std::string_view what);

// Answer of a page statement stopped by the time limit.
inline constexpr const char* kTooLongText = "A consulta demorou demais e foi interrompida";

// Answer of a page statement whose rows do not fit in memory.
inline constexpr const char* kNoMemoryText = "A resposta da consulta não cabe na memória disponível";

// How a select writes its rows. As objects (the default), one per row keyed
// by column name. As columns, one text of the shape
//   {"columns":[names],"rows":[[values]],"dictionaries":{name:[values]}}
// where each row lists its values in the columns' order, and in a column
// named in `dictionary` a value other than null stands as its index in that
// column's list of distinct values (in order of first appearance), so a
// value repeated over many rows is written once. Names and duplicate names
// follow the objects' rule.
struct RowShape {
  bool columns = false;
  std::vector<std::string> dictionary;
};

// A database connection configured as the bridge needs it: foreign keys on,
// the busy timeout, extension loading and FTS3 tokenizer replacement off,
// defensive mode on. While a page statement runs, an authorizer lets through
// only reads and writes of the schema's tables, the core and JSON functions
// and a few read-only pragmas (no CREATE, DROP or ALTER of anything, TEMP or
// not, no ATTACH, no transaction control), and a progress handler stops it at its time limit or when
// interrupt() is called. Our own statements (exec, the migrations) are exempt.
class Connection {
 public:
  Connection() = default;
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  ~Connection();

  // Opens an existing file (or creates it when `create`); a failure's message is the engine's text.
  Status open(const std::filesystem::path& file, std::chrono::milliseconds busy_timeout, bool create = false);
  void close();
  sqlite3* handle() const { return database_.handle(); }

  // The page's statement: one statement only, `$N` bound from `values`.
  // `rows` answers the result rows, else {rowsAffected, lastInsertId}; rows
  // that do not fit in memory answer kNoMemoryText, a lock that stayed taken
  // kBusyText.
  Outcome run(std::string_view query, const Json& values, bool rows, const RowShape& shape = {});

  // Our own statements (no values, no answer); a failure's message is the
  // engine's text, or kBusyText when the lock stayed taken (engine_failure).
  Status exec(const char* sql);

  // The failure of the statement that just failed here with `engine_text`:
  // kBusyText with the engine's text as its detail when it waited the busy
  // time for another connection's lock, else the engine's text.
  Status engine_failure(std::string engine_text) const;

  bool in_transaction() const { return database_.in_transaction(); }

  // How long one page statement may run; zero for no limit.
  void set_statement_limit(std::chrono::milliseconds limit) { statement_limit_ = limit; }

  // Any thread: stops the page statement running now, and every later one
  // until clear_interrupt(), answering `text`.
  void interrupt(std::string text);
  void clear_interrupt() { interrupted_.store(false); }

  // The engine's virtual-machine steps of the last page statement run here:
  // the work it did, whatever the machine's speed.
  std::uint64_t last_steps() const { return last_steps_; }

  // How many of the page's statements stay prepared on one connection.
  static constexpr std::size_t kCachedStatements = 64;
  std::size_t cached_statements() const { return cache_.size(); }

 private:
  static int authorize(void* self, int action, const char*, const char*, const char*, const char*);
  static int progress(void* self);
  int refuse(std::string what);
  Outcome failure();
  Outcome run_page(std::string_view query, const Json& values, bool rows, const RowShape& shape);
  // Most recently used first; the map finds an entry by its query text.
  struct Cached {
    std::string query;
    sqlite3_stmt* stmt;
    std::size_t answer_bytes = 0;  // the size of its last answer's rows
  };
  // The prepared statement of `query` from the cache, or prepared and checked
  // now (and kept); null with an empty `error` when it holds no statement.
  Cached* prepare_page(std::string_view query, Outcome& error);
  void clear_cache();

  sqlite::Database database_;
  bool page_statement_ = false;
  std::string refused_;  // what the authorizer refused in the current page statement
  std::chrono::milliseconds statement_limit_{0};
  std::chrono::steady_clock::time_point deadline_{};
  bool timed_out_ = false;
  std::uint64_t last_steps_ = 0;
  std::atomic<bool> interrupted_{false};
  std::mutex interrupt_mu_;
  std::string interrupt_text_;
  std::list<Cached> cache_;
  std::unordered_map<std::string_view, std::list<Cached>::iterator> cache_index_;
};

// True when `text` holds only blanks, semicolons and comments.
bool only_filler(std::string_view text);

}  // namespace quintavo::shell::sql
