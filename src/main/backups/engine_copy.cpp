#include "backups/engine_copy.h"

#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <thread>

namespace quintavo::backups {
namespace {

// How long a copy waits for the engine's locks (a checkpoint or recovery in another connection).
constexpr auto kLockWait = std::chrono::seconds(10);

bool is_io_failure(int extended) {
  int primary = extended & 0xFF;
  return primary == SQLITE_IOERR || primary == SQLITE_FULL || primary == SQLITE_CANTOPEN;
}

std::string file_uri(const std::filesystem::path& path, const char* query) {
  static const char* hex = "0123456789ABCDEF";
  std::string absolute = std::filesystem::absolute(path).native();
  std::string uri = "file:";
  for (unsigned char c : absolute) {
    bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '/' ||
                 c == '-' || c == '_' || c == '.' || c == '~';
    if (plain) {
      uri.push_back(static_cast<char>(c));
    } else {
      uri.push_back('%');
      uri.push_back(hex[c >> 4]);
      uri.push_back(hex[c & 15]);
    }
  }
  uri.push_back('?');
  uri.append(query);
  return uri;
}

}  // namespace

void Connection::close() {
  if (db_) sqlite3_close_v2(db_);
  db_ = nullptr;
}

Failure Connection::exec(const char* sql) {
  int rc = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return error_text(rc);
  return std::nullopt;
}

std::string Connection::error_text(int rc) const {
  if (!db_) return sqlite3_errstr(rc);
  int extended = sqlite3_extended_errcode(db_);
  int sys = sqlite3_system_errno(db_);
  if (is_io_failure(extended) && sys != 0) return system_text(sys);
  const char* msg = sqlite3_errmsg(db_);
  return msg && *msg ? msg : sqlite3_errstr(rc);
}

Failure open_connection(Connection& conn, const std::string& path, int flags, int busy_timeout_ms) {
  conn.close();
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
  conn.db_ = db;
  if (rc != SQLITE_OK) {
    std::string text = conn.error_text(rc);
    conn.close();
    return text;
  }
  sqlite3_extended_result_codes(db, 1);
  sqlite3_busy_timeout(db, busy_timeout_ms);
  return std::nullopt;
}

Failure open_live_database(Connection& conn, const std::filesystem::path& live) {
  struct stat st {};
  if (::stat(live.c_str(), &st) != 0) return system_text(errno);
  return open_connection(conn, live.native(), SQLITE_OPEN_READWRITE, 5000);
}

Failure open_chosen_database(Connection& conn, const std::filesystem::path& file) {
  struct stat st {};
  if (::stat(file.c_str(), &st) != 0) return system_text(errno);
  struct stat wal {};
  bool has_wal = ::stat((file.native() + "-wal").c_str(), &wal) == 0;
  return open_connection(conn, file_uri(file, has_wal ? "mode=ro" : "immutable=1"),
                         SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, 5000);
}

Failure engine_copy(Connection& source, const TempFile& temp) {
  Connection dest;
  if (auto failure = open_connection(dest, temp.path.native(), SQLITE_OPEN_READWRITE, 5000)) return failure;
  // The temporary file needs neither a journal nor the engine's syncs: it is
  // synced once, whole, before it takes its final name.
  if (auto failure = dest.exec("PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF;")) return failure;

  sqlite3_backup* backup = sqlite3_backup_init(dest.get(), "main", source.get(), "main");
  if (!backup) return dest.error_text(sqlite3_errcode(dest.get()));
  auto deadline = std::chrono::steady_clock::now() + kLockWait;
  int rc;
  for (;;) {
    // One step copies every page inside one read transaction of the source:
    // the copy is the content committed at that instant.
    rc = sqlite3_backup_step(backup, -1);
    if ((rc == SQLITE_BUSY || rc == SQLITE_LOCKED) && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      continue;
    }
    break;
  }
  int finish = sqlite3_backup_finish(backup);
  if (rc != SQLITE_DONE) {
    int code = (rc == SQLITE_OK) ? finish : rc;
    if ((code & 0xFF) == SQLITE_NOTADB || (code & 0xFF) == SQLITE_CORRUPT) return source.error_text(code);
    return dest.error_text(code);
  }
  if (finish != SQLITE_OK) return dest.error_text(finish);
  dest.close();
  return std::nullopt;
}

}  // namespace quintavo::backups
