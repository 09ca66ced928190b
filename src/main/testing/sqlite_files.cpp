/*
 * Wraps a SQLite connection that reports SQL errors as test failures, and reads, writes and lists
 * files beside it. Single values take the same path as whole columns: `scalar` and `text` run
 * `column` and use its first row. The integrity check joins both halves, copying a database into a
 * temporary folder and querying it there.
 */
#include "main/testing/sqlite_files.h"

#include "main/testing/host_process.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace quintavo::testing {

TestDb::TestDb(const std::filesystem::path& file, bool create, bool wal) {
  int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0);
  if (sqlite3_open_v2(file.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
    ADD_FAILURE() << "cannot open " << file << ": " << sqlite3_errmsg(db_);
    return;
  }
  // Set before the switch to WAL, which needs a lock: a lock held by another connection is waited
  // on for up to 5 seconds.
  sqlite3_busy_timeout(db_, 5000);
  if (wal) exec("PRAGMA journal_mode=WAL");
}

TestDb::~TestDb() { close(); }

void TestDb::close() {
  // Nulling the handle lets a test close early and the destructor close again without effect.
  if (db_) sqlite3_close_v2(db_);
  db_ = nullptr;
}

void TestDb::exec(const std::string& sql) {
  char* err = nullptr;
  if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
    ADD_FAILURE() << sql << ": " << (err ? err : "?");
    sqlite3_free(err);
  }
}

std::vector<std::string> TestDb::column(const std::string& sql) {
  std::vector<std::string> out;
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
    ADD_FAILURE() << sql << ": " << sqlite3_errmsg(db_);
    return out;
  }
  while (sqlite3_step(stmt) == SQLITE_ROW) {
    auto* t = sqlite3_column_text(stmt, 0);
    // An SQL NULL comes out as an empty string, the same as empty text.
    out.emplace_back(t ? reinterpret_cast<const char*>(t) : "");
  }
  sqlite3_finalize(stmt);
  return out;
}

std::int64_t TestDb::scalar(const std::string& sql) {
  auto values = column(sql);
  // No row, or a query that fails to prepare, gives -1; text that does not start with a number
  // makes stoll throw.
  return values.empty() ? -1 : std::stoll(values.front());
}

std::string TestDb::text(const std::string& sql) {
  auto values = column(sql);
  return values.empty() ? std::string() : values.front();
}

std::vector<std::string> names_in(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  // A missing folder sets `ec` instead of throwing, which ends the loop with no names.
  for (auto it = std::filesystem::directory_iterator(folder, ec); !ec && it != std::filesystem::directory_iterator();
       it.increment(ec))
    names.push_back(it->path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

void write_bytes(const std::filesystem::path& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  ASSERT_TRUE(out.good()) << file;
}

std::string read_bytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::string integrity_of_standalone_copy(const std::filesystem::path& file, const std::string& table_count_sql,
                                         std::int64_t* count) {
  TempDir alone;
  auto copy = alone.path() / "alone.db";
  std::filesystem::copy_file(file, copy);
  // Rows still in the source's -wal file are absent from the copy, so the verdict and the count
  // cover the main file alone.
  TestDb db(copy, false, false);
  std::string verdict = db.text("PRAGMA integrity_check");
  if (count) *count = db.scalar(table_count_sql);
  return verdict;
}

}  // namespace quintavo::testing
