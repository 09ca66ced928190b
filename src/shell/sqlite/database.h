#pragma once
// The one thin wrapper of the database engine's C interface: a connection
// closed on destruction, and a prepared statement finalized on destruction.
// The SQL bridge, the migrator and the backups build on these.
#include <sqlite3.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

#include "shell/status.h"

namespace quintavo::shell::sqlite {

class Database {
 public:
  Database() = default;
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;
  ~Database() { close(); }

  // Opens `path` (a file name, or a file: URI when `flags` has
  // SQLITE_OPEN_URI) with extended result codes, extension loading off and
  // the busy timeout. A failure's message is the engine's text.
  Status open(const std::string& path, int flags, std::chrono::milliseconds busy_timeout);
  void close();

  sqlite3* handle() const { return db_; }
  explicit operator bool() const { return db_ != nullptr; }
  bool in_transaction() const { return db_ && !sqlite3_get_autocommit(db_); }

  // Runs statements that answer no rows.
  Status exec(const char* sql);

  // The engine's text of the last failure, its extended code and the
  // operating system's errno it saw (0 when none).
  std::string error_message() const;
  int extended_error() const { return db_ ? sqlite3_extended_errcode(db_) : open_failure_.code; }
  int system_errno() const { return db_ ? sqlite3_system_errno(db_) : open_failure_.system_errno; }

 private:
  struct OpenFailure {
    int code = SQLITE_MISUSE;
    int system_errno = 0;
    std::string text = "not open";
  };
  sqlite3* db_ = nullptr;
  OpenFailure open_failure_;
};

class Statement {
 public:
  // Prepares the first statement of `sql`; a failure sets error().
  Statement(sqlite3* db, std::string_view sql);
  Statement(const Database& db, std::string_view sql) : Statement(db.handle(), sql) {}
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  ~Statement() { sqlite3_finalize(stmt_); }

  bool ok() const { return stmt_ && error_.empty(); }
  const std::string& error() const { return error_; }
  sqlite3_stmt* get() const { return stmt_; }

  Statement& bind(int position, std::int64_t value);
  Statement& bind_text(int position, std::string_view text);  // copied
  Statement& bind_blob(int position, std::string_view bytes);  // copied

  // True while a row is there; a failure ends the walk and sets error().
  bool step();
  // The code of the last step (SQLITE_ROW, SQLITE_DONE or a failure).
  int last_code() const { return last_code_; }

  int type(int column) const { return sqlite3_column_type(stmt_, column); }
  std::int64_t integer(int column) const { return sqlite3_column_int64(stmt_, column); }
  std::string text(int column) const;
  std::string blob(int column) const;

 private:
  Statement& check(int rc);
  sqlite3* db_;
  sqlite3_stmt* stmt_ = nullptr;
  std::string error_;
  int last_code_ = SQLITE_OK;
};

}  // namespace quintavo::shell::sqlite
