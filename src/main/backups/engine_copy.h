#pragma once
// Database copies made by the engine (the online backup API), so a copy holds
// every committed transaction, also one still in the write-ahead log.
#include <sqlite3.h>

#include <filesystem>
#include <string>

#include "backups/file_io.h"

namespace quintavo::backups {

// One SQLite connection, closed on destruction.
class Connection {
 public:
  Connection() = default;
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  ~Connection() { close(); }

  sqlite3* get() const { return db_; }
  explicit operator bool() const { return db_ != nullptr; }
  void close();

  // Runs SQL without results; answers the engine's text on failure.
  Failure exec(const char* sql);
  // The text of the connection's last failure (the system's text for an I/O failure).
  std::string error_text(int rc) const;

 private:
  friend Failure open_connection(Connection&, const std::string&, int, int);
  sqlite3* db_ = nullptr;
};

// Opens `path` with the given flags (never SQLITE_OPEN_CREATE unless asked).
Failure open_connection(Connection& conn, const std::string& path, int flags, int busy_timeout_ms);

// Opens the live database read-write without creating it.
Failure open_live_database(Connection& conn, const std::filesystem::path& live);

// Opens a chosen database read-only without leaving side files beside it: when
// it has no write-ahead log it is read as immutable, else read-only.
Failure open_chosen_database(Connection& conn, const std::filesystem::path& file);

// Copies the main database of `source` into the (empty) temporary file.
Failure engine_copy(Connection& source, const TempFile& temp);

// The live database's side files.
constexpr const char* kSideSuffixes[] = {"-wal", "-shm", "-journal"};

}  // namespace quintavo::backups
