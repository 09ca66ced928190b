#include "main/backups/engine_copy.h"

#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include "shell/file_error/file_error.h"
#include "shell/text/hex.h"

namespace quintavo::backups {
namespace {

// How long a copy waits for the engine's locks (a checkpoint or recovery in another connection).
constexpr auto kLockWait = std::chrono::seconds(10);
constexpr auto kBusyTimeout = std::chrono::milliseconds(5000);

std::string file_uri(const std::filesystem::path& path, const char* query) {
  std::string absolute = std::filesystem::absolute(path).native();
  std::string uri = "file:";
  for (unsigned char c : absolute) {
    bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '/' ||
                 c == '-' || c == '_' || c == '.' || c == '~';
    if (plain) uri.push_back(static_cast<char>(c));
    else shell::append_percent_escape(uri, c);
  }
  uri.push_back('?');
  uri.append(query);
  return uri;
}

}  // namespace

Status database_failure(const Database& db, const std::filesystem::path& file) {
  return shell::database_file_failure(db.extended_error(), db.system_errno(), db.error_message(), file);
}

Status open_database(Database& db, const std::filesystem::path& file, int flags, const std::string& uri) {
  if (!db.open(uri.empty() ? file.native() : uri, flags, kBusyTimeout).is_ok()) return database_failure(db, file);
  return {};
}

Status open_live_database(Database& db, const std::filesystem::path& live) {
  struct stat st {};
  if (::stat(live.c_str(), &st) != 0) return shell::file_failure(errno, live);
  return open_database(db, live, SQLITE_OPEN_READWRITE);
}

Status open_chosen_database(Database& db, const std::filesystem::path& file) {
  struct stat st {};
  if (::stat(file.c_str(), &st) != 0) return shell::file_failure(errno, file);
  struct stat wal {};
  bool has_wal = ::stat((file.native() + "-wal").c_str(), &wal) == 0;
  return open_database(db, file, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI,
                       file_uri(file, has_wal ? "mode=ro" : "immutable=1"));
}

Status engine_copy(Database& source, const std::filesystem::path& source_file, const shell::TempFile& temp) {
  Database dest;
  // Failures of the copy's own file name the file it will become.
  if (!dest.open(temp.path.native(), SQLITE_OPEN_READWRITE, kBusyTimeout).is_ok())
    return database_failure(dest, temp.target);
  // The temporary file needs neither a journal nor the engine's syncs: it is
  // synced once, whole, before it takes its final name.
  if (!dest.exec("PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF;").is_ok()) return database_failure(dest, temp.target);

  sqlite3_backup* backup = sqlite3_backup_init(dest.handle(), "main", source.handle(), "main");
  if (!backup) return database_failure(dest, temp.target);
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
    if ((code & 0xFF) == SQLITE_NOTADB || (code & 0xFF) == SQLITE_CORRUPT) return database_failure(source, source_file);
    return database_failure(dest, temp.target);
  }
  if (finish != SQLITE_OK) return database_failure(dest, temp.target);
  dest.close();
  return {};
}

}  // namespace quintavo::backups
