#pragma once
// The SQL bridge: the page's only road to its SQLite databases, offered as the
// shell operations shell:sql.load, .execute, .select, .batch, .close, .begin,
// .commit and .rollback. A batch runs a list of statements in one call, all or
// none: inside the caller's transaction, or in one transaction of its own. Each loaded database has a pool of connections, each served
// by a worker thread fed by a bounded queue, so no statement runs on the
// main thread. The migrations registered for a connection string are applied
// by its first successful load. A load and a close are the calling page's:
// a page that closed a database is refused until it loads it again, while the
// other pages go on; the connections close with the last page's close.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "shell/application.h"
#include "shell/bridge.h"

namespace quintavo::shell::sql {

// One forward schema migration: its SQL text may hold several statements.
struct Migration {
  std::int64_t version = 0;
  std::string description;
  std::string sql;
};

// The table inside each migrated file that records the applied migrations.
inline constexpr const char* kMigrationTable = "applied_migrations";

// Refusal of every call while a restore replaces the database file.
inline constexpr const char* kSuspendedText = "Banco de dados em restauração; reinicie o Quintavo";

// Refusal of a call carrying a second statement (nothing of it runs).
inline constexpr const char* kOneStatementText =
    "Apenas uma instrução SQL por chamada: a consulta traz uma segunda instrução e nada foi executado";

// Refusal of a call whose transaction has ended (committed, rolled back, idle
// too long, its page gone) or belongs to another page.
inline constexpr const char* kTransactionGoneText =
    "A transação não está mais aberta (foi concluída, desfeita ou expirou)";

// Refusal of a call in a transaction that lived past its time limit, or was
// left unused past its idle time, and was rolled back.
inline constexpr const char* kTransactionExpiredText = "A operação demorou demais e foi desfeita. Nada foi alterado.";

// Answer of a statement that waited the busy time for another connection's
// write lock (another window, or another program on the file); the engine's
// text goes to standard error.
inline constexpr const char* kBusyText = "Outra janela do Quintavo está gravando. Tente de novo em instantes.";

struct Limits {
  std::size_t max_connections = 10;
  std::size_t queue_capacity = 32;                    // calls waiting per connection
  std::chrono::milliseconds busy_timeout{5000};       // wait on another connection's lock
  std::chrono::milliseconds transaction_idle{10000};  // an open transaction left unused is rolled back
  std::chrono::milliseconds transaction_limit{60000}; // a transaction is rolled back this long after its begin
  std::chrono::milliseconds statement_limit{60000};   // a page statement running longer is stopped
};

// The build's limits, with QUINTAVO_TEST_SQL_TX_IDLE_MS,
// QUINTAVO_TEST_SQL_TX_LIMIT_MS and QUINTAVO_TEST_SQL_STATEMENT_LIMIT_MS
// applied when set.
Limits default_limits();

// Work on a database file once its migrations are applied: called by the
// file's first successful load, on the loading thread, before that load
// answers (so what takes long belongs on another thread).
using Migrated = std::function<void(const std::filesystem::path& file)>;

class SqlService final : public Service {
 public:
  SqlService(std::vector<Migration> migrations, std::string connection_string, Limits limits = default_limits(),
             Migrated migrated = {});
  ~SqlService() override;

  void install(AppHandle& app) override;
  void on_exit() override;

  // Registers the operations on `bridge`, with databases under `folder`
  // (install does this with the application's bridge and folder).
  void attach(Bridge& bridge, std::filesystem::path folder);

  // For a restore: rolls back every open transaction, lets the queued calls
  // finish, closes every connection and refuses later calls with
  // kSuspendedText. Blocks until the connections are closed; any thread.
  void suspend();
  // Accepts calls again; loaded databases reopen their connections on demand.
  void resume();

  // Closes every database, waiting for queued calls (what on_exit does).
  void close_all();

  struct Impl;

 private:
  std::shared_ptr<Impl> impl_;
};

}  // namespace quintavo::shell::sql

namespace quintavo::shell {

// The SQL bridge service with `migrations` registered for `connection_string`,
// and `migrated` called once they are applied (see sql::Migrated).
std::shared_ptr<Service> make_sql_service(std::vector<sql::Migration> migrations, std::string connection_string,
                                          sql::Migrated migrated = {});

}  // namespace quintavo::shell
