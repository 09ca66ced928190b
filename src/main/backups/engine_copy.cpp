#include "main/backups/engine_copy.h"

#include <fcntl.h>
#include <linux/ioprio.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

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

// Pages copied per step, and the bytes written after which the copy's file
// is handed to the disk: a backup never leaves more than twice that dirty, so
// the commits' own syncs do not wait behind the whole copy.
constexpr int kStepPages = 256;
constexpr off_t kFlushBytes = 8 << 20;

// The calling thread in the idle I/O class while this lives (the copy yields
// the disk to the shop's commits), then back in its own.
class IdleIo {
 public:
  IdleIo() : previous_(static_cast<int>(::syscall(SYS_ioprio_get, IOPRIO_WHO_PROCESS, 0))) {
    if (previous_ >= 0) ::syscall(SYS_ioprio_set, IOPRIO_WHO_PROCESS, 0, IOPRIO_PRIO_VALUE(IOPRIO_CLASS_IDLE, 0));
  }
  ~IdleIo() {
    if (previous_ >= 0) ::syscall(SYS_ioprio_set, IOPRIO_WHO_PROCESS, 0, previous_);
  }
  IdleIo(const IdleIo&) = delete;
  IdleIo& operator=(const IdleIo&) = delete;

 private:
  int previous_;
};

// Starts the writeback of every whole 8 MB the copy's file has grown by, and
// waits for the one before it. Only a hint to the kernel: the file's final
// sync reports any failure.
class ProgressiveFlush {
 public:
  explicit ProgressiveFlush(const std::filesystem::path& file) : fd_(::open(file.c_str(), O_RDONLY | O_CLOEXEC)) {}
  ~ProgressiveFlush() {
    if (fd_ >= 0) ::close(fd_);
  }
  ProgressiveFlush(const ProgressiveFlush&) = delete;
  ProgressiveFlush& operator=(const ProgressiveFlush&) = delete;

  void written() {
    struct stat st {};
    if (fd_ < 0 || ::fstat(fd_, &st) != 0) return;
    while (st.st_size - handed_ >= kFlushBytes) {
      ::sync_file_range(fd_, handed_, kFlushBytes, SYNC_FILE_RANGE_WRITE);
      if (handed_ >= kFlushBytes)
        ::sync_file_range(fd_, handed_ - kFlushBytes, kFlushBytes,
                          SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER);
      handed_ += kFlushBytes;
    }
  }

 private:
  int fd_;
  off_t handed_ = 0;  // bytes whose writeback has been started
};

// One read transaction of `db` while this lives (BEGIN alone would defer it
// to the first read).
class ReadTransaction {
 public:
  explicit ReadTransaction(Database& db) : db_(db), open_(db.exec("BEGIN; SELECT count(*) FROM sqlite_schema;").is_ok()) {}
  ~ReadTransaction() {
    if (db_.in_transaction()) (void)db_.exec("ROLLBACK");
  }
  ReadTransaction(const ReadTransaction&) = delete;
  ReadTransaction& operator=(const ReadTransaction&) = delete;
  bool open() const { return open_; }

 private:
  Database& db_;
  bool open_;
};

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

  IdleIo idle;
  // One read transaction of the source across every step: the copy is the
  // content committed at that instant, and commits made meanwhile by other
  // connections neither show in it nor restart it.
  ReadTransaction snapshot(source);
  if (!snapshot.open()) {
    // As a failed step is named: the source when it is no sound database,
    // else the copy's file (a full disk is the disk the copy goes to).
    int code = source.extended_error() & 0xFF;
    if (code == SQLITE_NOTADB || code == SQLITE_CORRUPT) return database_failure(source, source_file);
    return shell::database_file_failure(source.extended_error(), source.system_errno(), source.error_message(),
                                        temp.target);
  }
  ProgressiveFlush flush(temp.path);
  sqlite3_backup* backup = sqlite3_backup_init(dest.handle(), "main", source.handle(), "main");
  if (!backup) return database_failure(dest, temp.target);
  auto deadline = std::chrono::steady_clock::now() + kLockWait;
  int rc;
  for (;;) {
    rc = sqlite3_backup_step(backup, kStepPages);
    if (rc == SQLITE_OK) {
      flush.written();
      continue;
    }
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
  flush.written();
  return {};
}

}  // namespace quintavo::backups
