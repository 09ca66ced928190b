#pragma once
// Test support: small SQLite and file helpers that work on real database files.
#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace quintavo::testing {

// An open connection for a test; fails the test on any SQL error.
class TestDb {
 public:
  // Opens (creating when asked) the file; WAL mode when `wal`.
  explicit TestDb(const std::filesystem::path& file, bool create = true, bool wal = true);
  ~TestDb();
  TestDb(const TestDb&) = delete;
  TestDb& operator=(const TestDb&) = delete;

  void exec(const std::string& sql);
  std::int64_t scalar(const std::string& sql);
  std::string text(const std::string& sql);
  std::vector<std::string> column(const std::string& sql);
  void close();
  sqlite3* get() const { return db_; }

 private:
  sqlite3* db_ = nullptr;
};

// The names in `folder` (empty when it does not exist), sorted.
std::vector<std::string> names_in(const std::filesystem::path& folder);

// Writes `bytes` to `file`.
void write_bytes(const std::filesystem::path& file, const std::string& bytes);
std::string read_bytes(const std::filesystem::path& file);

// Opens a copy alone (copied into a fresh folder, without any side file) and
// answers its integrity check ("ok" when sound).
std::string integrity_of_standalone_copy(const std::filesystem::path& file, const std::string& table_count_sql,
                                         std::int64_t* count);

}  // namespace quintavo::testing
