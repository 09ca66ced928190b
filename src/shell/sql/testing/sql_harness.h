/*
 * Drives SQL service calls the way a page would, without any transport: a name and JSON arguments
 * become a Call on the bridge, whose responder fulfils a promise the test waits on. The shorthand
 * methods build the arguments and go through that same path, so each returns the service's own
 * outcome. A second, plain SQLite connection to the same file lets a test look at or change the
 * data from outside the service.
 */
#pragma once
// Test support: the real SQL bridge service on a real Bridge, with its
// databases in a temporary folder of the test's own.
#include <sqlite3.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "shell/bridge.h"
#include "shell/sql/sql_bridge.h"

namespace quintavo::shell::sql::testing {

inline std::filesystem::path make_temp_folder() {
  // mkdtemp overwrites the six X characters in place, so the pattern must be a writable string;
  // the same string then holds the created path.
  std::string pattern = (std::filesystem::temp_directory_path() / "quintavo-sql-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  return pattern;
}

class SqlHarness {
 public:
  // Without a `folder` the databases go in "app" below a fresh temporary folder, which the
  // destructor removes. A folder passed in is left on disk, so a later harness can open the same
  // files. The argument is copied, not moved, because `owns_folder_` still tests it afterwards.
  explicit SqlHarness(std::vector<Migration> migrations = {}, Limits limits = default_limits(),
                      std::filesystem::path folder = {})
      : folder_(folder.empty() ? make_temp_folder() / "app" : folder), owns_folder_(folder.empty()) {
    service_ = std::make_shared<SqlService>(std::move(migrations), "sqlite:quintavo.db", limits);
    service_->attach(bridge_, folder_);
  }
  ~SqlHarness() {
    // Databases are closed before their files go. The parent is removed because `folder_` is only
    // the "app" child of the temporary folder, and the error_code overload keeps a failed removal
    // from throwing out of the destructor.
    service_->close_all();
    std::error_code ec;
    if (owns_folder_) std::filesystem::remove_all(folder_.parent_path(), ec);
  }

  const std::filesystem::path& folder() const { return folder_; }
  std::filesystem::path file() const { return folder_ / "quintavo.db"; }
  Bridge& bridge() { return bridge_; }
  SqlService& service() { return *service_; }

  // Starts one call as the page `page` would; the future holds its outcome.
  std::future<Outcome> start(const std::string& name, Json args, const std::string& page = "page-1") {
    // The responder shares ownership of the promise, since the answer may come after this method
    // has returned or the caller has stopped waiting. A call must be answered once only: a second
    // set_value throws.
    auto done = std::make_shared<std::promise<Outcome>>();
    auto future = done->get_future();
    Call call;
    call.name = name;
    call.args = std::move(args);
    call.page = page;
    call.responder = Responder([done](const Outcome& o) { done->set_value(o); });
    bridge_.dispatch(std::move(call));
    return future;
  }

  Outcome call(const std::string& name, Json args, const std::string& page = "page-1") {
    auto future = start(name, std::move(args), page);
    // The wait is bounded so that a lost answer fails the test instead of hanging it.
    if (future.wait_for(std::chrono::seconds(60)) != std::future_status::ready)
      throw std::runtime_error(name + " did not answer");
    return future.get();
  }

  Outcome load() { return call("shell:sql.load", {{"db", "sqlite:quintavo.db"}}); }
  Outcome execute(const std::string& query, Json values = Json::array(), const std::string& tx = {},
                  const std::string& page = "page-1") {
    return call("shell:sql.execute", statement(query, std::move(values), tx), page);
  }
  Outcome select(const std::string& query, Json values = Json::array(), const std::string& tx = {},
                 const std::string& page = "page-1") {
    return call("shell:sql.select", statement(query, std::move(values), tx), page);
  }
  // The transaction id of a successful begin; empty when it failed.
  std::string begin(const std::string& page = "page-1") {
    Outcome o = call("shell:sql.begin", {{"db", "sqlite:quintavo.db"}}, page);
    return o.is_ok() ? o.value()["tx"].get<std::string>() : std::string();
  }

  static Json statement(const std::string& query, Json values, const std::string& tx) {
    Json args = {{"db", "sqlite:quintavo.db"}, {"query", query}, {"values", std::move(values)}};
    // An empty id leaves "tx" out altogether, so the result of a failed begin() passed on here
    // sends the statement as one outside any transaction.
    if (!tx.empty()) args["tx"] = tx;
    return args;
  }

 private:
  std::filesystem::path folder_;
  bool owns_folder_;
  Bridge bridge_;
  std::shared_ptr<SqlService> service_;
};

// A plain connection of the test's own to the same file (another process's view).
class RawDb {
 public:
  explicit RawDb(const std::filesystem::path& file) {
    // sqlite3_open creates a missing file, so a wrong path shows up as a database without tables,
    // not as an error here.
    if (sqlite3_open(file.c_str(), &db_) != SQLITE_OK) throw std::runtime_error(sqlite3_errmsg(db_));
    sqlite3_busy_timeout(db_, 5000);
  }
  ~RawDb() { sqlite3_close_v2(db_); }
  RawDb(const RawDb&) = delete;
  RawDb& operator=(const RawDb&) = delete;

  // Runs a script; answers the error text, empty on success.
  std::string exec(const std::string& sql) {
    char* message = nullptr;
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &message) == SQLITE_OK) return {};
    // The message is the engine's allocation: it is copied first, then released with sqlite3_free.
    std::string error = message ? message : "error";
    sqlite3_free(message);
    return error;
  }
  // The first column of the first row, as text ("" when NULL or no row).
  std::string scalar(const std::string& sql) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) throw std::runtime_error(sqlite3_errmsg(db_));
    std::string value;
    // The column's text belongs to the statement, so it is copied into `value` before the finalize
    // below.
    if (sqlite3_step(stmt) == SQLITE_ROW && sqlite3_column_type(stmt, 0) != SQLITE_NULL)
      value = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    sqlite3_finalize(stmt);
    return value;
  }
  sqlite3* handle() { return db_; }

 private:
  sqlite3* db_ = nullptr;
};

}  // namespace quintavo::shell::sql::testing
