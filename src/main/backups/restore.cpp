// The restore: a chosen file replaces the live database only when it is a
// sound database of this program, and only whole.
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <set>
#include <system_error>

#include "shell/atomic_file/atomic_file.h"
#include "shell/digest/sha384.h"
#include "main/backups/backups.h"
#include "main/backups/engine_copy.h"
#include "main/backups/schema_shape.h"
#include "shell/file_error/file_error.h"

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

using shell::file_failure;
using shell::TempFile;
using shell::sqlite::Statement;

enum class Verdict { Sound, NotABackup, Newer };

Verdict judge_backup(Database& db, const KnownMigrations& known) {
  {
    Statement check(db, "PRAGMA quick_check");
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
  const std::string bookkeeping = shell::sql::kMigrationTable;
  {
    Statement table(db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?1");
    if (!table.ok() || !table.bind_text(1, bookkeeping).step()) return Verdict::NotABackup;
  }
  std::int64_t newest_known = known.checksums.empty() ? 0 : known.checksums.rbegin()->first;
  Statement rows(db, "SELECT version, success, checksum FROM " + quoted_identifier(bookkeeping));
  if (!rows.ok()) return Verdict::NotABackup;
  bool newer = false, unsound = false;
  std::set<std::int64_t> recorded;
  int count = 0, rc;
  while ((rc = sqlite3_step(rows.get())) == SQLITE_ROW) {
    ++count;
    sqlite3_stmt* r = rows.get();
    if (sqlite3_column_type(r, 0) != SQLITE_INTEGER) {
      unsound = true;
      continue;
    }
    std::int64_t version = sqlite3_column_int64(r, 0);
    recorded.insert(version);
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
  if (unsound || count == 0 || recorded.size() != static_cast<std::size_t>(count)) return Verdict::NotABackup;
  // The migrations run in order, so a copy of this program records the first
  // ones (an earlier version knew fewer; the bridge applies the rest after
  // the restart) and holds exactly the schema they leave.
  if (recorded.size() > known.migrations.size()) return Verdict::NotABackup;
  std::vector<shell::sql::Migration> applied(known.migrations.begin(),
                                             known.migrations.begin() + static_cast<std::ptrdiff_t>(recorded.size()));
  for (const auto& m : applied)
    if (!recorded.contains(m.version)) return Verdict::NotABackup;
  auto expected = migrated_shape(applied);
  auto actual = schema_shape(db.handle());
  if (!expected || !actual || *expected != *actual) return Verdict::NotABackup;
  return Verdict::Sound;
}

// Turns the temporary copy into a write-ahead-log database, as the SQL bridge
// keeps the live one, and makes it durable.
Status prepare_for_install(const TempFile& temp) {
  Database conn;
  if (Status opened = open_database(conn, temp.target, SQLITE_OPEN_READWRITE, temp.path.native()); !opened.is_ok())
    return opened;
  Statement mode(conn, "PRAGMA journal_mode=WAL");
  if (!mode.ok() || !mode.step()) return database_failure(conn, temp.target);
  if (mode.text(0) != "wal")
    return Status::failure("Falha ao acessar " + shell::display_path(temp.target) + ": o modo de registro não mudou",
                           "journal_mode=WAL refused");
  return shell::sync_file(temp.path);
}

// Holds the live database for this process alone. In WAL mode a plain
// BEGIN EXCLUSIVE does not keep out readers of other processes; the exclusive
// locking mode does, since its first access takes the file's exclusive lock.
class LiveLock {
 public:
  // Fails with kOtherWindowsText while another process holds the database.
  Status take(const std::filesystem::path& live) {
    if (Status opened = open_live_database(conn_, live); !opened.is_ok()) return opened;
    sqlite3_busy_timeout(conn_.handle(), kLockProbeMs);
    // The old log must not be deleted by this connection's close, which comes
    // after the new file is in place and another process may have made a log for it.
    int persist = 1;
    sqlite3_file_control(conn_.handle(), "main", SQLITE_FCNTL_PERSIST_WAL, &persist);
    if (!conn_.exec("PRAGMA locking_mode=EXCLUSIVE").is_ok()) return database_failure(conn_, live);
    int rc = sqlite3_exec(conn_.handle(), "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
    if ((rc & 0xFF) == SQLITE_BUSY || (rc & 0xFF) == SQLITE_LOCKED)
      return Status::failure(std::string(kOtherWindowsText));
    if (rc != SQLITE_OK) return database_failure(conn_, live);
    // The lock stays after the commit (exclusive locking mode). The checkpoint
    // moves committed log content into the old file, so it is whole should
    // the replacement fail after its log is removed.
    if (!conn_.exec("COMMIT; PRAGMA wal_checkpoint(TRUNCATE);").is_ok()) return database_failure(conn_, live);
    return {};
  }

  void release() { conn_.close(); }

 private:
  Database conn_;
};

}  // namespace

KnownMigrations known_migrations_of(std::vector<shell::sql::Migration> migrations) {
  std::sort(migrations.begin(), migrations.end(), [](const auto& a, const auto& b) { return a.version < b.version; });
  KnownMigrations known;
  for (const auto& m : migrations) known.checksums[m.version] = shell::sha384(m.sql);
  known.migrations = std::move(migrations);
  return known;
}

Result<Json> import_backup(const Places& places, DatabaseGate* gate, const KnownMigrations& known,
                           const std::string& src_text) {
  auto chosen = page_path(src_text);
  if (!chosen.is_ok()) return chosen.status();
  if (Status allowed = ensure_allowed_extension(src_text, kBackupEndings); !allowed.is_ok()) return allowed;
  const std::filesystem::path& src = *chosen;
  if (places.data_dir.empty()) return Status::failure(std::string(kNoDataFolderText));
  const std::filesystem::path live = places.live();
  if (is_live_or_side_file(live, src)) return Status::failure(std::string(kSameAsLiveText));
  {
    // The engine's open of a FIFO or a device would block; only a regular file goes on.
    int fd = -1;
    std::uint64_t size = 0;
    if (Status regular = open_regular_source(src, fd, size); !regular.is_ok()) return regular;
    ::close(fd);
  }

  Database source;
  if (Status opened = open_chosen_database(source, src); !opened.is_ok()) return opened;
  switch (judge_backup(source, known)) {
    case Verdict::NotABackup: return Status::failure(std::string(kNotABackupText));
    case Verdict::Newer: return Status::failure(std::string(kNewerBackupText));
    case Verdict::Sound: break;
  }

  if (Status made = make_backups_folder(places); !made.is_ok()) return made;
  // The bridge stops before the pre-restore copy, so every write it answered
  // is in that copy; from here on a failure lets it take calls again.
  if (gate && !gate->suspend()) return Status::failure(std::string(kSuspendFailedText));
  std::optional<shell::TempFile> temp;
  auto give_up = [&](const Status& failure) -> Result<Json> {
    if (temp) temp->discard();
    if (gate) gate->resume();
    return failure;
  };
  struct stat st {};
  bool live_exists = ::stat(live.c_str(), &st) == 0;
  if (live_exists) {
    auto name = std::string(kBeforeRestorePrefix) + timestamp_millis() + ".db";
    if (Status copied = snapshot_live_database(live, places.backups() / name); !copied.is_ok())
      return give_up(copied);
  }

  auto made_temp = shell::create_temp_beside(live);
  if (!made_temp.is_ok()) return give_up(made_temp.status());
  temp = *made_temp;
  Status copied = engine_copy(source, src, *temp);
  source.close();
  if (copied.is_ok()) copied = prepare_for_install(*temp);
  if (!copied.is_ok()) return give_up(copied);

  LiveLock lock;
  if (live_exists) {
    if (Status held = lock.take(live); !held.is_ok()) return give_up(held);
  }
  for (const char* suffix : kSideSuffixes) {
    std::string side = live.native() + suffix;
    if (::unlink(side.c_str()) != 0 && errno != ENOENT) return give_up(file_failure(errno, side));
  }
  if (::rename(temp->path.c_str(), live.c_str()) != 0) return give_up(file_failure(errno, live));
  lock.release();
  // The new file is in place; a failed folder sync cannot undo that, so the
  // bridge stays suspended and the page restarts the program either way.
  return shell::with_value(shell::sync_folder(places.data_dir), Json(nullptr));
}

}  // namespace quintavo::backups
