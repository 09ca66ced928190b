// The restore: a chosen file replaces the live database only when it is a
// sound database of this program, and only whole.
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "backups/backups.h"
#include "backups/engine_copy.h"

namespace quintavo::backups {
namespace {

// How long the restore waits for another connection's lock before it decides
// that another process holds the database.
constexpr int kLockProbeMs = 1000;

std::string quoted_identifier(const std::string& name) {
  std::string out = "\"";
  for (char c : name) {
    if (c == '"') out.push_back('"');
    out.push_back(c);
  }
  out.push_back('"');
  return out;
}

class Statement {
 public:
  Statement(sqlite3* db, const std::string& sql) { rc_ = sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt_, nullptr); }
  ~Statement() { sqlite3_finalize(stmt_); }
  bool ok() const { return rc_ == SQLITE_OK && stmt_; }
  sqlite3_stmt* get() const { return stmt_; }

 private:
  sqlite3_stmt* stmt_ = nullptr;
  int rc_;
};

enum class Verdict { Sound, NotABackup, Newer };

Verdict judge_backup(Connection& db, const KnownMigrations& known) {
  {
    Statement check(db.get(), "PRAGMA quick_check");
    if (!check.ok()) return Verdict::NotABackup;
    int rows = 0;
    bool fine = true;
    int rc;
    while ((rc = sqlite3_step(check.get())) == SQLITE_ROW) {
      ++rows;
      const unsigned char* text = sqlite3_column_text(check.get(), 0);
      if (!text || std::strcmp(reinterpret_cast<const char*>(text), "ok") != 0) fine = false;
    }
    if (rc != SQLITE_DONE || rows != 1 || !fine) return Verdict::NotABackup;
  }
  {
    Statement table(db.get(), "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?1");
    if (!table.ok()) return Verdict::NotABackup;
    sqlite3_bind_text(table.get(), 1, known.table.c_str(), -1, SQLITE_TRANSIENT);
    if (sqlite3_step(table.get()) != SQLITE_ROW) return Verdict::NotABackup;
  }
  std::int64_t newest_known = known.checksums.empty() ? 0 : known.checksums.rbegin()->first;
  Statement rows(db.get(), "SELECT version, success, checksum FROM " + quoted_identifier(known.table));
  if (!rows.ok()) return Verdict::NotABackup;
  bool newer = false, unsound = false;
  int count = 0, rc;
  while ((rc = sqlite3_step(rows.get())) == SQLITE_ROW) {
    ++count;
    sqlite3_stmt* r = rows.get();
    if (sqlite3_column_type(r, 0) != SQLITE_INTEGER) {
      unsound = true;
      continue;
    }
    std::int64_t version = sqlite3_column_int64(r, 0);
    if (version > newest_known) {
      newer = true;
      continue;
    }
    auto it = known.checksums.find(version);
    if (it == known.checksums.end()) {
      unsound = true;
      continue;
    }
    if (sqlite3_column_type(r, 1) != SQLITE_INTEGER || sqlite3_column_int64(r, 1) == 0) unsound = true;
    const void* blob = sqlite3_column_blob(r, 2);
    int size = sqlite3_column_bytes(r, 2);
    if (sqlite3_column_type(r, 2) != SQLITE_BLOB || static_cast<std::size_t>(size) != it->second.size() ||
        std::memcmp(blob, it->second.data(), it->second.size()) != 0)
      unsound = true;
  }
  if (rc != SQLITE_DONE) return Verdict::NotABackup;
  if (newer) return Verdict::Newer;
  if (unsound || count == 0) return Verdict::NotABackup;
  // The bookkeeping alone does not make a shop: every table of the schema must be there.
  Statement table(db.get(), "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?1");
  if (!table.ok()) return Verdict::NotABackup;
  for (const auto& name : known.tables) {
    sqlite3_reset(table.get());
    sqlite3_bind_text(table.get(), 1, name.c_str(), -1, SQLITE_TRANSIENT);
    if (sqlite3_step(table.get()) != SQLITE_ROW) return Verdict::NotABackup;
  }
  return Verdict::Sound;
}

// Turns the temporary copy into a write-ahead-log database, as the SQL bridge
// keeps the live one, and makes it durable.
Failure prepare_for_install(const TempFile& temp) {
  Connection conn;
  if (auto failure = open_connection(conn, temp.path.native(), SQLITE_OPEN_READWRITE, 5000)) return failure;
  Statement mode(conn.get(), "PRAGMA journal_mode=WAL");
  if (!mode.ok() || sqlite3_step(mode.get()) != SQLITE_ROW) return conn.error_text(sqlite3_errcode(conn.get()));
  const unsigned char* text = sqlite3_column_text(mode.get(), 0);
  if (!text || std::strcmp(reinterpret_cast<const char*>(text), "wal") != 0)
    return std::string("journal_mode=WAL recusado");
  return sync_file(temp.path);
}

// Holds the live database for this process alone. In WAL mode a plain
// BEGIN EXCLUSIVE does not keep out readers of other processes; the exclusive
// locking mode does, since its first access takes the file's exclusive lock.
class LiveLock {
 public:
  enum class Result { Held, HeldElsewhere, Failed };

  Result take(const std::filesystem::path& live, std::string& error) {
    if (auto failure = open_live_database(conn_, live)) {
      error = *failure;
      return Result::Failed;
    }
    sqlite3_busy_timeout(conn_.get(), kLockProbeMs);
    // The old log must not be deleted by this connection's close, which comes
    // after the new file is in place and another process may have made a log for it.
    int persist = 1;
    sqlite3_file_control(conn_.get(), "main", SQLITE_FCNTL_PERSIST_WAL, &persist);
    if (auto failure = conn_.exec("PRAGMA locking_mode=EXCLUSIVE")) {
      error = *failure;
      return Result::Failed;
    }
    int rc = sqlite3_exec(conn_.get(), "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
    if ((rc & 0xFF) == SQLITE_BUSY || (rc & 0xFF) == SQLITE_LOCKED) return Result::HeldElsewhere;
    if (rc != SQLITE_OK) {
      error = conn_.error_text(rc);
      return Result::Failed;
    }
    // The lock stays after the commit (exclusive locking mode). The checkpoint
    // moves committed log content into the old file, so it is whole should
    // the replacement fail after its log is removed.
    if (auto failure = conn_.exec("COMMIT; PRAGMA wal_checkpoint(TRUNCATE);")) {
      error = *failure;
      return Result::Failed;
    }
    return Result::Held;
  }

  void release() { conn_.close(); }

 private:
  Connection conn_;
};

}  // namespace

Outcome import_backup(const Places& places, DatabaseGate* gate, const KnownMigrations& known,
                      const std::string& src) {
  if (auto failure = check_path_text(src)) return Outcome::fail(*failure);
  if (auto failure = ensure_allowed_extension(src, kBackupEndings)) return Outcome::fail(*failure);
  if (places.data_dir.empty()) return Outcome::fail(std::string(kNoDataFolderText));
  const std::filesystem::path live = places.live();
  if (is_live_or_side_file(live, src)) return Outcome::fail(std::string(kSameAsLiveText));
  {
    // The engine's open of a FIFO or a device would block; only a regular file goes on.
    int fd = -1;
    std::uint64_t size = 0;
    if (auto failure = open_regular_source(src, fd, size)) return Outcome::fail(*failure);
    ::close(fd);
  }

  Connection source;
  if (auto failure = open_chosen_database(source, src)) return Outcome::fail(*failure);
  switch (judge_backup(source, known)) {
    case Verdict::NotABackup: return Outcome::fail(std::string(kNotABackupText));
    case Verdict::Newer: return Outcome::fail(std::string(kNewerBackupText));
    case Verdict::Sound: break;
  }

  {
    std::error_code ec;
    std::filesystem::create_directories(places.backups(), ec);
    if (ec) return Outcome::fail(ec.message());
  }
  // The bridge stops before the pre-restore copy, so every write it answered
  // is in that copy; from here on a failure lets it take calls again.
  if (gate && !gate->suspend()) return Outcome::fail(std::string(kSuspendFailedText));
  std::optional<TempFile> temp;
  auto give_up = [&](std::string text) {
    if (temp) temp->discard();
    if (gate) gate->resume();
    return Outcome::fail(std::move(text));
  };
  struct stat st {};
  bool live_exists = ::stat(live.c_str(), &st) == 0;
  if (live_exists) {
    auto name = std::string(kBeforeRestorePrefix) + timestamp_millis() + ".db";
    if (auto failure = snapshot_live_database(live, places.backups() / name)) return give_up(*failure);
  }

  std::string error;
  temp = create_temp_beside(places.data_dir, kLiveDatabaseName, error);
  if (!temp) return give_up(error);
  Failure failure = engine_copy(source, *temp);
  source.close();
  if (!failure) failure = prepare_for_install(*temp);
  if (failure) return give_up(*failure);

  LiveLock lock;
  if (live_exists) {
    switch (lock.take(live, error)) {
      case LiveLock::Result::HeldElsewhere: return give_up(std::string(kOtherWindowsText));
      case LiveLock::Result::Failed: return give_up(error);
      case LiveLock::Result::Held: break;
    }
  }
  for (const char* suffix : kSideSuffixes) {
    std::string side = live.native() + suffix;
    if (::unlink(side.c_str()) != 0 && errno != ENOENT) return give_up(system_text(errno));
  }
  if (::rename(temp->path.c_str(), live.c_str()) != 0) return give_up(system_text(errno));
  lock.release();
  // The new file is in place; a failed folder sync cannot undo that, so the
  // bridge stays suspended and the page restarts the program either way.
  if (auto sync_failure = sync_folder(places.data_dir)) return Outcome::fail(*sync_failure);
  return Outcome::ok(nullptr);
}

}  // namespace quintavo::backups
