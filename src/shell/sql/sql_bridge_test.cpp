// The SQL bridge's own behaviour: loading, the one-statement rule and the
// authorizer, transactions, the pool under load, close, suspend and resume.
#include "shell/sql/sql_bridge.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <atomic>
#include <thread>

#include "shell/sql/statement.h"
#include "shell/sql/testing/sql_harness.h"

namespace quintavo::shell::sql {
namespace {

using testing::RawDb;
using testing::SqlHarness;
using namespace std::chrono_literals;

std::vector<Migration> small_schema() {
  return {
      {1, "create_items", "CREATE TABLE items (id TEXT PRIMARY KEY, name TEXT NOT NULL UNIQUE, qty REAL);"},
      {2, "create_log", "CREATE TABLE log (id INTEGER PRIMARY KEY, note TEXT);"},
  };
}

std::string error_of(const Outcome& o) { return o.is_ok() ? "(ok) " + o.value().dump() : o.error(); }

std::int64_t count(SqlHarness& h, const std::string& table) {
  Outcome o = h.select("SELECT COUNT(*) AS n FROM " + table);
  EXPECT_TRUE(o.is_ok()) << error_of(o);
  return o.is_ok() ? o.value()[0]["n"].get<std::int64_t>() : -1;
}

TEST(SqlLoad, CreatesFolderAndFileInWalModeAndAnswersTheConnectionString) {
  SqlHarness h(small_schema());
  ASSERT_FALSE(std::filesystem::exists(h.folder()));
  Outcome o = h.load();
  ASSERT_TRUE(o.is_ok()) << o.error();
  EXPECT_EQ(o.value(), "sqlite:quintavo.db");
  ASSERT_TRUE(std::filesystem::exists(h.file()));

  Outcome mode = h.select("PRAGMA journal_mode");
  ASSERT_TRUE(mode.is_ok()) << mode.error();
  EXPECT_EQ(mode.value()[0]["journal_mode"], "wal");
  Outcome fk = h.select("PRAGMA foreign_keys");
  ASSERT_TRUE(fk.is_ok());
  EXPECT_EQ(fk.value()[0]["foreign_keys"], 1);
  Outcome applied = h.select(std::string("SELECT version, description FROM ") + kMigrationTable + " ORDER BY version");
  ASSERT_TRUE(applied.is_ok()) << applied.error();
  EXPECT_EQ(applied.value(), Json::parse(R"([{"version":1,"description":"create_items"},
                                            {"version":2,"description":"create_log"}])"));
  // A second load answers at once and applies nothing again.
  Outcome again = h.load();
  ASSERT_TRUE(again.is_ok()) << again.error();
  EXPECT_EQ(again.value(), "sqlite:quintavo.db");
}

TEST(SqlLoad, AnExistingFileKeepsItsJournalMode) {
  auto folder = testing::make_temp_folder();
  {
    std::filesystem::create_directories(folder / "app");
    RawDb raw(folder / "app" / "quintavo.db");
    ASSERT_EQ(raw.exec("PRAGMA journal_mode = DELETE; CREATE TABLE t (x)"), "");
  }
  SqlHarness h({}, default_limits(), folder / "app");
  ASSERT_TRUE(h.load().is_ok());
  Outcome mode = h.select("PRAGMA journal_mode");
  ASSERT_TRUE(mode.is_ok());
  EXPECT_EQ(mode.value()[0]["journal_mode"], "delete");
  std::filesystem::remove_all(folder);
}

TEST(SqlLoad, RefusesConnectionStringsOutsideTheApplicationFolder) {
  SqlHarness h;
  for (const char* db : {"postgres:quintavo.db", "sqlite:", "sqlite:../quintavo.db", "sqlite:/tmp/x.db",
                         "sqlite:sub/x.db", "sqlite::memory:", "sqlite:x.db?mode=memory", "quintavo.db"}) {
    Outcome o = h.call("shell:sql.load", {{"db", db}});
    ASSERT_FALSE(o.is_ok()) << db;
    EXPECT_EQ(o.error(), std::string("Conexão inválida: ") + db +
                             " (use sqlite:<arquivo>, um arquivo na pasta do aplicativo)");
  }
  EXPECT_FALSE(std::filesystem::exists(h.folder()));
  Outcome missing = h.call("shell:sql.load", Json::object());
  ASSERT_FALSE(missing.is_ok());
  EXPECT_EQ(missing.error(), "Argumento inválido em shell:sql.load: db deve ser um texto");
}

TEST(SqlLoad, StatementsNeedALoadedDatabase) {
  SqlHarness h(small_schema());
  for (const char* op : {"shell:sql.execute", "shell:sql.select"}) {
    Outcome o = h.call(op, SqlHarness::statement("SELECT 1", Json::array(), ""));
    ASSERT_FALSE(o.is_ok());
    EXPECT_EQ(o.error(), "Banco de dados não carregado: sqlite:quintavo.db");
  }
  EXPECT_EQ(h.begin(), "");
}

TEST(SqlLoad, AStringWithoutMigrationsOpensItsFileAsItIs) {
  SqlHarness h(small_schema());
  Outcome o = h.call("shell:sql.load", {{"db", "sqlite:other.db"}});
  ASSERT_TRUE(o.is_ok()) << o.error();
  Outcome tables = h.call("shell:sql.select", {{"db", "sqlite:other.db"}, {"query", "SELECT name FROM sqlite_schema"}});
  ASSERT_TRUE(tables.is_ok());
  EXPECT_EQ(tables.value(), Json::array());
}

TEST(SqlStatement, OneStatementPerCall) {
  SqlHarness h(small_schema());
  ASSERT_TRUE(h.load().is_ok());
  struct Case {
    const char* query;
    bool accepted;
  };
  const Case cases[] = {
      {"INSERT INTO log (note) VALUES ('a')", true},
      {"INSERT INTO log (note) VALUES ('a');", true},
      {"INSERT INTO log (note) VALUES ('a') ;  ;\n\t", true},
      {"INSERT INTO log (note) VALUES ('a'); -- trailing comment", true},
      {"INSERT INTO log (note) VALUES ('a') /* block */ ; /* another */", true},
      {"  ;; -- lead\nINSERT INTO log (note) VALUES ('a')", true},
      {"INSERT INTO log (note) VALUES ('a'); /* open comment to the end", true},
      {"INSERT INTO log (note) VALUES ('x'); INSERT INTO log (note) VALUES ('y')", false},
      {"INSERT INTO log (note) VALUES ('x'); DELETE FROM log", false},
      {"INSERT INTO log (note) VALUES ('x') -- c\n; SELECT 1", false},
      {"INSERT INTO log (note) VALUES ('x'); /* c */ DROP TABLE items", false},
  };
  std::int64_t expected = 0;
  for (const auto& c : cases) {
    Outcome o = h.execute(c.query);
    if (c.accepted) {
      ASSERT_TRUE(o.is_ok()) << c.query << ": " << o.error();
      EXPECT_EQ(o.value()["rowsAffected"], 1) << c.query;
      ++expected;
    } else {
      ASSERT_FALSE(o.is_ok()) << c.query;
      EXPECT_EQ(o.error(), kOneStatementText) << c.query;
    }
    EXPECT_EQ(count(h, "log"), expected) << c.query;  // a refused call ran nothing
  }
  EXPECT_EQ(count(h, "items"), 0);
  Outcome only_comment = h.execute("-- nothing here");
  ASSERT_TRUE(only_comment.is_ok()) << only_comment.error();
  EXPECT_EQ(only_comment.value()["rowsAffected"], 0);
}

TEST(SqlStatement, AttachExtensionsAndTransactionControlAreRefused) {
  SqlHarness h(small_schema());
  ASSERT_TRUE(h.load().is_ok());
  auto elsewhere = h.folder().parent_path() / "elsewhere.db";
  const std::string refused[] = {
      "ATTACH DATABASE '" + elsewhere.string() + "' AS other",
      "VACUUM INTO '" + elsewhere.string() + "'",
      "BEGIN",
      "BEGIN IMMEDIATE",
      "COMMIT",
      "ROLLBACK",
      "SAVEPOINT s1",
      "RELEASE s1",
  };
  for (const auto& query : refused) {
    Outcome o = h.execute(query);
    ASSERT_FALSE(o.is_ok()) << query;
    EXPECT_EQ(o.error(), "not authorized") << query;
  }
  EXPECT_FALSE(std::filesystem::exists(elsewhere));
  Outcome ext = h.select("SELECT load_extension('/usr/lib/x86_64-linux-gnu/libsqlite3.so.0')");
  ASSERT_FALSE(ext.is_ok());
  EXPECT_EQ(ext.error(), "not authorized");
}

TEST(SqlStatement, FailuresAreTheEnginesText) {
  SqlHarness h(small_schema());
  ASSERT_TRUE(h.load().is_ok());
  ASSERT_TRUE(h.execute("INSERT INTO items (id, name) VALUES ($1, $2)", {"a", "Cerveja"}).is_ok());
  struct Case {
    const char* query;
    Json values;
    const char* error;
  };
  const Case cases[] = {
      {"INSERT INTO items (id, name) VALUES ($1, $2)", {"b", "Cerveja"}, "UNIQUE constraint failed: items.name"},
      {"INSERT INTO items (id, name) VALUES ($1, $2)", {"a", "Outra"}, "UNIQUE constraint failed: items.id"},
      {"INSERT INTO items (id) VALUES ($1)", {"c"}, "NOT NULL constraint failed: items.name"},
      {"SELEC 1", Json::array(), "near \"SELEC\": syntax error"},
      {"SELECT * FROM nowhere", Json::array(), "no such table: nowhere"},
      {"SELECT :name", Json::array(), "Marcador não suportado: :name (use $1, $2, ...)"},
  };
  for (const auto& c : cases) {
    Outcome o = h.execute(c.query, c.values);
    ASSERT_FALSE(o.is_ok()) << c.query;
    EXPECT_EQ(o.error(), c.error) << c.query;
  }
}

// Statements stay prepared on their connection between calls.
TEST(SqlStatement, APreparedStatementFollowsTheSchemaAndKeepsNothingOfItsLastCall) {
  SqlHarness h(small_schema());
  ASSERT_TRUE(h.load().is_ok());
  const std::string insert = "INSERT INTO log (note) VALUES ($1)";
  ASSERT_TRUE(h.execute(insert, {"primeira"}).is_ok());
  ASSERT_TRUE(h.execute(insert, Json::array()).is_ok());  // no value given: NULL, not the last call's
  Outcome notes = h.select("SELECT note FROM log ORDER BY id");
  ASSERT_TRUE(notes.is_ok()) << error_of(notes);
  EXPECT_EQ(notes.value(), Json::parse(R"([{"note":"primeira"},{"note":null}])"));

  const std::string all = "SELECT * FROM items WHERE id = $1";
  ASSERT_TRUE(h.execute("INSERT INTO items (id, name, qty) VALUES ('a', 'A', 1)").is_ok());
  ASSERT_TRUE(h.select(all, {"a"}).is_ok());
  {
    RawDb other(h.file());  // the schema changes under the prepared statement
    ASSERT_EQ(other.exec("ALTER TABLE items ADD COLUMN barcode TEXT"), "");
  }
  Outcome widened = h.select(all, {"a"});
  ASSERT_TRUE(widened.is_ok()) << error_of(widened);
  EXPECT_EQ(widened.value(), Json::parse(R"([{"id":"a","name":"A","qty":1.0,"barcode":null}])"));

  // More distinct statements than the cache holds: the oldest is prepared again.
  for (std::size_t i = 0; i < Connection::kCachedStatements + 10; ++i)
    ASSERT_TRUE(h.select("SELECT " + std::to_string(i) + " AS n").is_ok());
  Outcome again = h.select(all, {"a"});
  ASSERT_TRUE(again.is_ok()) << error_of(again);
  EXPECT_EQ(again.value()[0]["name"], "A");

  // A failed step leaves the statement usable, and a finished read holds no
  // snapshot: a truncating checkpoint from another connection is not blocked.
  ASSERT_FALSE(h.execute("INSERT INTO items (id, name) VALUES ($1, 'A')", {"b"}).is_ok());  // name is UNIQUE
  ASSERT_TRUE(h.execute("INSERT INTO items (id, name) VALUES ($1, $2)", {"b", "B"}).is_ok());
  ASSERT_TRUE(h.select("SELECT * FROM items").is_ok());
  RawDb raw(h.file());
  EXPECT_EQ(raw.scalar("PRAGMA wal_checkpoint(TRUNCATE)"), "0");
}

TEST(SqlTransaction, CommitKeepsAndRollbackDiscardsEveryStatement) {
  SqlHarness h(small_schema());
  ASSERT_TRUE(h.load().is_ok());
  for (bool commit : {false, true}) {
    std::string tx = h.begin();
    ASSERT_FALSE(tx.empty());
    for (int i = 0; i < 3; ++i)
      ASSERT_TRUE(h.execute("INSERT INTO log (note) VALUES ($1)", {commit ? "kept" : "dropped"}, tx).is_ok());
    Outcome inside = h.select("SELECT COUNT(*) AS n FROM log", Json::array(), tx);
    ASSERT_TRUE(inside.is_ok());
    EXPECT_EQ(inside.value()[0]["n"], 3);  // the transaction sees its own writes
    Outcome end = h.call(commit ? "shell:sql.commit" : "shell:sql.rollback", {{"tx", tx}});
    ASSERT_TRUE(end.is_ok()) << end.error();
    EXPECT_TRUE(end.value().is_null());
    EXPECT_EQ(count(h, "log"), commit ? 3 : 0);
    // The transaction is over: later calls with it fail.
    Outcome later = h.execute("INSERT INTO log (note) VALUES ('late')", Json::array(), tx);
    ASSERT_FALSE(later.is_ok());
    EXPECT_EQ(later.error(), kTransactionGoneText);
    Outcome again = h.call("shell:sql.commit", {{"tx", tx}});
    ASSERT_FALSE(again.is_ok());
    EXPECT_EQ(again.error(), kTransactionGoneText);
  }
  EXPECT_EQ(count(h, "log"), 3);
}

TEST(SqlTransaction, AFailingStatementLeavesTheTransactionToRollBack) {
  SqlHarness h(small_schema());
  ASSERT_TRUE(h.load().is_ok());
  ASSERT_TRUE(h.execute("CREATE TRIGGER no_fourth BEFORE INSERT ON log WHEN NEW.note = 'fourth' "
                        "BEGIN SELECT RAISE(ABORT, 'quarta instrução recusada'); END")
                  .is_ok());
  ASSERT_TRUE(h.execute("INSERT INTO items (id, name, qty) VALUES ('p', 'Produto', 10)").is_ok());
  std::string tx = h.begin();
  ASSERT_FALSE(tx.empty());
  ASSERT_TRUE(h.execute("UPDATE items SET qty = qty - 2 WHERE id = 'p'", Json::array(), tx).is_ok());
  ASSERT_TRUE(h.execute("INSERT INTO log (note) VALUES ('first')", Json::array(), tx).is_ok());
  ASSERT_TRUE(h.execute("INSERT INTO log (note) VALUES ('third')", Json::array(), tx).is_ok());
  Outcome fourth = h.execute("INSERT INTO log (note) VALUES ('fourth')", Json::array(), tx);
  ASSERT_FALSE(fourth.is_ok());
  EXPECT_EQ(fourth.error(), "quarta instrução recusada");
  ASSERT_TRUE(h.call("shell:sql.rollback", {{"tx", tx}}).is_ok());
  EXPECT_EQ(count(h, "log"), 0);
  Outcome qty = h.select("SELECT qty FROM items WHERE id = 'p'");
  ASSERT_TRUE(qty.is_ok());
  EXPECT_EQ(qty.value()[0]["qty"], 10.0);
}

TEST(SqlTransaction, BelongsToThePageThatBeganIt) {
  SqlHarness h(small_schema());
  ASSERT_TRUE(h.load().is_ok());
  std::string tx = h.begin("page-a");
  ASSERT_FALSE(tx.empty());
  Outcome other = h.execute("INSERT INTO log (note) VALUES ('x')", Json::array(), tx, "page-b");
  ASSERT_FALSE(other.is_ok());
  EXPECT_EQ(other.error(), kTransactionGoneText);
  Outcome unknown = h.execute("INSERT INTO log (note) VALUES ('x')", Json::array(), "not-a-transaction");
  ASSERT_FALSE(unknown.is_ok());
  EXPECT_EQ(unknown.error(), kTransactionGoneText);
  ASSERT_TRUE(h.call("shell:sql.commit", {{"tx", tx}}, "page-a").is_ok());
}

TEST(SqlTransaction, HoldsTheWriteLockUntilItEnds) {
  SqlHarness h(small_schema());
  ASSERT_TRUE(h.load().is_ok());
  std::string tx = h.begin();
  ASSERT_FALSE(tx.empty());
  ASSERT_TRUE(h.execute("INSERT INTO log (note) VALUES ('in tx')", Json::array(), tx).is_ok());
  // An auto-commit write waits for the lock; a read sees the committed state meanwhile.
  auto write = h.start("shell:sql.execute", SqlHarness::statement("INSERT INTO log (note) VALUES ('after')", {}, ""));
  EXPECT_EQ(write.wait_for(300ms), std::future_status::timeout);
  EXPECT_EQ(count(h, "log"), 0);
  ASSERT_TRUE(h.call("shell:sql.commit", {{"tx", tx}}).is_ok());
  ASSERT_EQ(write.wait_for(5s), std::future_status::ready);
  Outcome written = write.get();
  ASSERT_TRUE(written.is_ok()) << written.error();
  EXPECT_EQ(count(h, "log"), 2);
}

TEST(SqlTransaction, AnIdleTransactionIsRolledBackAndReleasesTheLock) {
  setenv("QUINTAVO_TEST_SQL_TX_IDLE_MS", "400", 1);
  SqlHarness h(small_schema());
  unsetenv("QUINTAVO_TEST_SQL_TX_IDLE_MS");
  ASSERT_TRUE(h.load().is_ok());
  std::string tx = h.begin();
  ASSERT_FALSE(tx.empty());
  ASSERT_TRUE(h.execute("INSERT INTO log (note) VALUES ('abandoned')", Json::array(), tx).is_ok());
  // Calls within the idle time keep it open.
  for (int i = 0; i < 3; ++i) {
    std::this_thread::sleep_for(250ms);
    ASSERT_TRUE(h.select("SELECT 1", Json::array(), tx).is_ok()) << i;
  }
  std::this_thread::sleep_for(900ms);
  Outcome late = h.execute("INSERT INTO log (note) VALUES ('late')", Json::array(), tx);
  ASSERT_FALSE(late.is_ok());
  EXPECT_EQ(late.error(), kTransactionGoneText);
  EXPECT_EQ(count(h, "log"), 0);
  // Another process can write at once: the lock is free.
  RawDb other(h.file());
  sqlite3_busy_timeout(other.handle(), 0);
  EXPECT_EQ(other.exec("INSERT INTO log (note) VALUES ('other process')"), "");
}

TEST(SqlTransaction, APageThatGoesAwayLosesItsTransactions) {
  SqlHarness h(small_schema());
  ASSERT_TRUE(h.load().is_ok());
  std::string mine = h.begin("page-a");
  ASSERT_FALSE(mine.empty());
  ASSERT_TRUE(h.execute("INSERT INTO log (note) VALUES ('a')", Json::array(), mine, "page-a").is_ok());
  h.bridge().page_gone("page-a");
  Outcome after = h.execute("INSERT INTO log (note) VALUES ('b')", Json::array(), mine, "page-a");
  ASSERT_FALSE(after.is_ok());
  EXPECT_EQ(after.error(), kTransactionGoneText);
  // The next page's transaction gets the write lock.
  std::string next = h.begin("page-b");
  ASSERT_FALSE(next.empty());
  ASSERT_TRUE(h.execute("INSERT INTO log (note) VALUES ('c')", Json::array(), next, "page-b").is_ok());
  ASSERT_TRUE(h.call("shell:sql.commit", {{"tx", next}}, "page-b").is_ok());
  Outcome notes = h.select("SELECT note FROM log");
  ASSERT_TRUE(notes.is_ok());
  EXPECT_EQ(notes.value(), Json::parse(R"([{"note":"c"}])"));
}

Json batch_of(std::initializer_list<std::pair<const char*, Json>> statements) {
  Json list = Json::array();
  for (auto& [query, values] : statements) list.push_back({{"query", query}, {"values", values}});
  return list;
}

Outcome run_batch(SqlHarness& h, Json statements, const std::string& tx = {}) {
  Json args = {{"db", "sqlite:quintavo.db"}, {"statements", std::move(statements)}};
  if (!tx.empty()) args["tx"] = tx;
  return h.call("shell:sql.batch", args);
}

TEST(SqlBatch, AllOrNothingInATransactionOfItsOwn) {
  SqlHarness h(small_schema());
  ASSERT_TRUE(h.load().is_ok());
  ASSERT_TRUE(h.execute("CREATE TRIGGER no_fourth BEFORE INSERT ON log WHEN NEW.note = 'fourth' "
                        "BEGIN SELECT RAISE(ABORT, 'quarta instrução recusada'); END")
                  .is_ok());
  Outcome done = run_batch(h, batch_of({{"INSERT INTO items (id, name, qty) VALUES ($1, $2, $3)", {"p", "Produto", 10}},
                                        {"UPDATE items SET qty = qty - $1 WHERE id = 'p'", {2}},
                                        {"INSERT INTO log (note) VALUES ($1)", {"first"}}}));
  ASSERT_TRUE(done.is_ok()) << error_of(done);
  ASSERT_EQ(done.value().size(), 3u);
  for (const auto& answer : done.value()) EXPECT_EQ(answer["rowsAffected"], 1);

  Outcome refused = run_batch(h, batch_of({{"UPDATE items SET qty = 0 WHERE id = 'p'", Json::array()},
                                           {"INSERT INTO log (note) VALUES ('second')", Json::array()},
                                           {"INSERT INTO log (note) VALUES ('third')", Json::array()},
                                           {"INSERT INTO log (note) VALUES ('fourth')", Json::array()},
                                           {"INSERT INTO log (note) VALUES ('fifth')", Json::array()}}));
  ASSERT_FALSE(refused.is_ok());
  EXPECT_EQ(refused.error(), "quarta instrução recusada");
  Outcome two = run_batch(h, batch_of({{"INSERT INTO log (note) VALUES ('x')", Json::array()},
                                       {"INSERT INTO log (note) VALUES ('y'); DELETE FROM log", Json::array()}}));
  ASSERT_FALSE(two.is_ok());
  EXPECT_EQ(two.error(), kOneStatementText);
  EXPECT_EQ(count(h, "log"), 1);
  Outcome qty = h.select("SELECT qty FROM items WHERE id = 'p'");
  ASSERT_TRUE(qty.is_ok());
  EXPECT_EQ(qty.value()[0]["qty"], 8.0);
  // Nothing stays locked after a refused batch.
  RawDb raw(h.file());
  EXPECT_EQ(raw.exec("INSERT INTO log (note) VALUES ('outside')"), "");
  EXPECT_EQ(run_batch(h, Json::array()).value(), Json::array());
}

TEST(SqlBatch, InsideTheCallersTransactionAFailureUndoesOnlyTheBatch) {
  SqlHarness h(small_schema());
  ASSERT_TRUE(h.load().is_ok());
  std::string tx = h.begin();
  ASSERT_FALSE(tx.empty());
  ASSERT_TRUE(h.execute("INSERT INTO log (note) VALUES ('before')", Json::array(), tx).is_ok());
  ASSERT_TRUE(run_batch(h, batch_of({{"INSERT INTO log (note) VALUES ($1)", {"a"}}, {"INSERT INTO log (note) VALUES ($1)", {"b"}}}), tx)
                  .is_ok());
  EXPECT_EQ(count(h, "log"), 0);  // not committed yet
  Outcome refused =
      run_batch(h, batch_of({{"INSERT INTO log (note) VALUES ('c')", Json::array()}, {"INSERT INTO nowhere VALUES (1)", Json::array()}}), tx);
  ASSERT_FALSE(refused.is_ok());
  EXPECT_EQ(refused.error(), "no such table: nowhere");
  Outcome inside = h.select("SELECT note FROM log ORDER BY id", Json::array(), tx);
  ASSERT_TRUE(inside.is_ok());
  EXPECT_EQ(inside.value(), Json::parse(R"([{"note":"before"},{"note":"a"},{"note":"b"}])"));
  ASSERT_TRUE(h.call("shell:sql.commit", {{"tx", tx}}).is_ok());
  EXPECT_EQ(count(h, "log"), 3);

  // A batch of an ended transaction runs nothing.
  Outcome late = run_batch(h, batch_of({{"INSERT INTO log (note) VALUES ('late')", Json::array()}}), tx);
  ASSERT_FALSE(late.is_ok());
  EXPECT_EQ(late.error(), kTransactionGoneText);
  EXPECT_EQ(count(h, "log"), 3);
}

TEST(SqlBatch, MalformedListsAreRefusedBeforeAnyStatement) {
  SqlHarness h(small_schema());
  ASSERT_TRUE(h.load().is_ok());
  const std::string refusal =
      "Argumento inválido em shell:sql.batch: statements deve ser uma lista de instruções {query, values}";
  for (Json statements : {Json(), Json("INSERT INTO log (note) VALUES ('x')"), Json::parse(R"([{"values":[]}])"),
                          Json::parse(R"J([{"query":"INSERT INTO log (note) VALUES ('x')"},{"query":1}])J"),
                          Json::parse(R"J([{"query":"INSERT INTO log (note) VALUES ($1)","values":"x"}])J")}) {
    Json args = {{"db", "sqlite:quintavo.db"}};
    if (!statements.is_null()) args["statements"] = statements;
    Outcome o = h.call("shell:sql.batch", args);
    ASSERT_FALSE(o.is_ok()) << statements.dump();
    EXPECT_EQ(o.error(), refusal) << statements.dump();
  }
  EXPECT_EQ(count(h, "log"), 0);
}

// Calls made from threads other than the main one run on the caller's thread
// when their connection is free; transactions and queued calls still hold.
TEST(SqlPool, CallsRunOnTheirOwnThreadsKeepEveryTransactionWhole) {
  SqlHarness h(small_schema());
  ASSERT_TRUE(h.load().is_ok());
  constexpr int kThreads = 8, kSales = 20;
  std::atomic<int> failures{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < kSales; ++i) {
        std::string page = "page-" + std::to_string(t);
        std::string tx = h.begin(page);
        bool ok = !tx.empty();
        for (int k = 0; ok && k < 3; ++k)
          ok = h.execute("INSERT INTO log (note) VALUES ($1)", {page}, tx, page).is_ok();
        ok = ok && h.select("SELECT COUNT(*) AS n FROM log", Json::array(), {}, page).is_ok();
        ok = ok && h.call("shell:sql.commit", {{"tx", tx}}, page).is_ok();
        if (!ok) ++failures;
      }
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(failures, 0);
  EXPECT_EQ(count(h, "log"), kThreads * kSales * 3);
}

TEST(SqlPool, AFullQueueNeverBlocksTheCallerAndEveryCallIsAnswered) {
  Limits limits = default_limits();
  limits.max_connections = 2;
  limits.queue_capacity = 2;
  SqlHarness h(small_schema(), limits);
  ASSERT_TRUE(h.load().is_ok());
  // Two slow statements occupy both connections.
  const std::string slow = "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 3000000) "
                           "SELECT COUNT(*) AS n FROM c";
  std::vector<std::future<Outcome>> calls;
  calls.push_back(h.start("shell:sql.select", SqlHarness::statement(slow, {}, "")));
  calls.push_back(h.start("shell:sql.select", SqlHarness::statement(slow, {}, "")));
  auto t0 = std::chrono::steady_clock::now();
  for (int i = 0; i < 200; ++i)
    calls.push_back(h.start("shell:sql.execute", SqlHarness::statement("INSERT INTO log (note) VALUES ($1)", {i}, "")));
  auto dispatch_time = std::chrono::steady_clock::now() - t0;
  EXPECT_LT(dispatch_time, 100ms);
  for (auto& f : calls) {
    ASSERT_EQ(f.wait_for(30s), std::future_status::ready);
    Outcome o = f.get();
    ASSERT_TRUE(o.is_ok()) << o.error();
  }
  EXPECT_EQ(count(h, "log"), 200);
}

TEST(SqlPool, AQuickReadDoesNotWaitBehindASlowOne) {
  SqlHarness h(small_schema());
  ASSERT_TRUE(h.load().is_ok());
  const std::string slow = "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 3000000) "
                           "SELECT COUNT(*) AS n FROM c";
  auto long_read = h.start("shell:sql.select", SqlHarness::statement(slow, {}, ""));
  std::this_thread::sleep_for(20ms);
  Outcome quick = h.select("SELECT 7 AS v");
  ASSERT_TRUE(quick.is_ok()) << quick.error();
  EXPECT_EQ(long_read.wait_for(0s), std::future_status::timeout) << "the quick read waited for the slow one";
  Outcome slow_answer = long_read.get();
  ASSERT_TRUE(slow_answer.is_ok());
  EXPECT_EQ(slow_answer.value()[0]["n"], 3000000);
}

TEST(SqlClose, ClosesTheConnectionsAndNeedsANewLoad) {
  SqlHarness h(small_schema());
  ASSERT_TRUE(h.load().is_ok());
  ASSERT_TRUE(h.execute("INSERT INTO log (note) VALUES ('committed')").is_ok());
  std::string tx = h.begin();
  ASSERT_TRUE(h.execute("INSERT INTO log (note) VALUES ('open tx')", Json::array(), tx).is_ok());
  Outcome closed = h.call("shell:sql.close", {{"db", "sqlite:quintavo.db"}});
  ASSERT_TRUE(closed.is_ok()) << closed.error();
  // Closed: the last connection checkpointed and removed the log.
  EXPECT_FALSE(std::filesystem::exists(h.file().string() + "-wal"));
  Outcome o = h.select("SELECT 1");
  ASSERT_FALSE(o.is_ok());
  EXPECT_EQ(o.error(), "Banco de dados não carregado: sqlite:quintavo.db");
  ASSERT_TRUE(h.load().is_ok());
  Outcome notes = h.select("SELECT note FROM log");
  ASSERT_TRUE(notes.is_ok());
  EXPECT_EQ(notes.value(), Json::parse(R"([{"note":"committed"}])"));
  EXPECT_TRUE(h.call("shell:sql.close", Json::object()).is_ok());
}

TEST(SqlSuspend, RollsBackClosesRefusesAndResumes) {
  SqlHarness h(small_schema());
  ASSERT_TRUE(h.load().is_ok());
  ASSERT_TRUE(h.execute("INSERT INTO log (note) VALUES ('before')").is_ok());
  std::string tx = h.begin();
  ASSERT_TRUE(h.execute("INSERT INTO log (note) VALUES ('uncommitted')", Json::array(), tx).is_ok());
  // Calls already queued when the restore starts still finish.
  std::vector<std::future<Outcome>> queued;
  for (int i = 0; i < 20; ++i)
    queued.push_back(h.start("shell:sql.execute", SqlHarness::statement("INSERT INTO log (note) VALUES ('q')", {}, "")));
  h.service().suspend();
  for (auto& f : queued) {
    ASSERT_EQ(f.wait_for(0s), std::future_status::ready);
    Outcome o = f.get();
    ASSERT_TRUE(o.is_ok()) << o.error();
  }
  EXPECT_FALSE(std::filesystem::exists(h.file().string() + "-wal"));
  {
    RawDb raw(h.file());  // the file is free for the restore
    sqlite3_busy_timeout(raw.handle(), 0);
    EXPECT_EQ(raw.scalar("SELECT COUNT(*) FROM log"), "21");
    EXPECT_EQ(raw.exec("BEGIN EXCLUSIVE; COMMIT"), "");
  }
  for (const char* op : {"shell:sql.load", "shell:sql.execute", "shell:sql.select", "shell:sql.begin"}) {
    Outcome o = h.call(op, SqlHarness::statement("SELECT 1", {}, ""));
    ASSERT_FALSE(o.is_ok()) << op;
    EXPECT_EQ(o.error(), kSuspendedText) << op;
  }
  Outcome commit = h.call("shell:sql.commit", {{"tx", tx}});
  ASSERT_FALSE(commit.is_ok());
  EXPECT_EQ(commit.error(), kSuspendedText);

  h.service().resume();
  EXPECT_EQ(count(h, "log"), 21);
  Outcome gone = h.call("shell:sql.commit", {{"tx", tx}});
  ASSERT_FALSE(gone.is_ok());
  EXPECT_EQ(gone.error(), kTransactionGoneText);
  std::string next = h.begin();
  ASSERT_FALSE(next.empty());
  ASSERT_TRUE(h.call("shell:sql.rollback", {{"tx", next}}).is_ok());
}

TEST(SqlArguments, MalformedCallsAreRefusedWithTheirArgument) {
  SqlHarness h(small_schema());
  ASSERT_TRUE(h.load().is_ok());
  struct Case {
    const char* op;
    Json args;
    const char* error;
  };
  const Case cases[] = {
      {"shell:sql.execute", {{"db", "sqlite:quintavo.db"}}, "Argumento inválido em shell:sql.execute: query deve ser um texto"},
      {"shell:sql.select", {{"db", 3}, {"query", "SELECT 1"}}, "Argumento inválido em shell:sql.select: db deve ser um texto"},
      {"shell:sql.select", {{"db", "sqlite:quintavo.db"}, {"query", "SELECT 1"}, {"values", "x"}},
       "Argumento inválido em shell:sql.select: values deve ser uma lista"},
      {"shell:sql.select", {{"db", "sqlite:quintavo.db"}, {"query", "SELECT 1"}, {"tx", 5}},
       "Argumento inválido em shell:sql.select: tx deve ser um texto"},
      {"shell:sql.commit", Json::object(), "Argumento inválido em shell:sql.commit: tx deve ser um texto"},
      {"shell:sql.close", {{"db", false}}, "Argumento inválido em shell:sql.close: db deve ser um texto"},
  };
  for (const auto& c : cases) {
    Outcome o = h.call(c.op, c.args);
    ASSERT_FALSE(o.is_ok()) << c.op << " " << c.args.dump();
    EXPECT_EQ(o.error(), c.error);
  }
  Outcome no_values = h.call("shell:sql.select", {{"db", "sqlite:quintavo.db"}, {"query", "SELECT 2 AS v"}});
  ASSERT_TRUE(no_values.is_ok()) << no_values.error();
  EXPECT_EQ(no_values.value(), Json::parse(R"([{"v":2}])"));
}

}  // namespace
}  // namespace quintavo::shell::sql
