/*
 * Wraps SQLite connections and prepared statements so that failures come back as text. A
 * connection reports each failure as a Status, while a statement keeps its first error and refuses
 * to step after it. Callers can therefore chain binds, walk the rows until step() is false and
 * check error() once at the end.
 */
#include "shell/sqlite/database.h"

namespace quintavo::shell::sqlite {

Status Database::open(const std::string& path, int flags, std::chrono::milliseconds busy_timeout) {
  close();
  int rc = sqlite3_open_v2(path.c_str(), &db_, flags, nullptr);
  if (rc != SQLITE_OK) {
    // A connection that failed to open still says why; keep that once it is closed.
    open_failure_ = {db_ ? sqlite3_extended_errcode(db_) : rc, db_ ? sqlite3_system_errno(db_) : 0,
                     db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc)};
    // SQLite usually hands back a handle even when opening fails, and it must still be closed; it
    // is null only when memory ran out, which closing accepts.
    sqlite3_close_v2(db_);
    db_ = nullptr;
    return Status::failure(open_failure_.text);
  }
  // From here result codes carry their detail, so a comparison with a primary code such as
  // SQLITE_BUSY needs the low byte only (code & 0xff).
  sqlite3_extended_result_codes(db_, 1);
  sqlite3_db_config(db_, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
  sqlite3_busy_timeout(db_, static_cast<int>(busy_timeout.count()));
  return {};
}

void Database::close() {
  // After a failed open `db_` is already null, so a later close() keeps the recorded failure
  // readable; only closing a live connection resets it.
  if (db_) {
    sqlite3_close_v2(db_);
    open_failure_ = {};
  }
  db_ = nullptr;
}

Status Database::exec(const char* sql) {
  char* message = nullptr;
  int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &message);
  if (rc == SQLITE_OK) return {};
  std::string text = message ? message : sqlite3_errstr(rc);
  sqlite3_free(message);
  return Status::failure(std::move(text));
}

std::string Database::error_message() const {
  if (!db_) return open_failure_.text;
  const char* text = sqlite3_errmsg(db_);
  return text && *text ? text : sqlite3_errstr(sqlite3_errcode(db_));
}

Statement::Statement(sqlite3* db, std::string_view sql) : db_(db) {
  // The length is passed because a string_view need not end in a zero byte. Text of only blanks or
  // comments prepares without error but yields no statement, hence the separate case below.
  if (sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &stmt_, nullptr) != SQLITE_OK)
    error_ = sqlite3_errmsg(db);
  else if (!stmt_)
    error_ = "empty statement";
}

Statement& Statement::check(int rc) {
  // Only the first error is kept: after a failed prepare, binds on the null statement fail too and
  // would hide the real cause.
  if (rc != SQLITE_OK && error_.empty()) error_ = sqlite3_errmsg(db_);
  return *this;
}

Statement& Statement::bind(int position, std::int64_t value) {
  return check(sqlite3_bind_int64(stmt_, position, value));
}

Statement& Statement::bind_text(int position, std::string_view text) {
  // A string_view with a null data pointer binds NULL, not empty text.
  return check(sqlite3_bind_text64(stmt_, position, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8));
}

Statement& Statement::bind_blob(int position, std::string_view bytes) {
  return check(sqlite3_bind_blob64(stmt_, position, bytes.data(), bytes.size(), SQLITE_TRANSIENT));
}

bool Statement::step() {
  // Stop at the first false: after SQLITE_DONE, another step would run the statement again from
  // its start.
  if (!error_.empty() || !stmt_) return false;
  last_code_ = sqlite3_step(stmt_);
  if (last_code_ == SQLITE_ROW) return true;
  if (last_code_ != SQLITE_DONE) error_ = sqlite3_errmsg(db_);
  return false;
}

std::string Statement::text(int column) const {
  auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
  // The text is fetched before its size because the conversion to text can change the byte count.
  return p ? std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column))) : std::string();
}

std::string Statement::blob(int column) const {
  auto* p = static_cast<const char*>(sqlite3_column_blob(stmt_, column));
  // An empty blob also gives a null pointer, so it reads the same as NULL here; type() tells them
  // apart.
  return p ? std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column))) : std::string();
}

}  // namespace quintavo::shell::sqlite
