// The SQL bridge's own behaviour: loading, the one-statement rule and the
// authorizer, transactions, the pool under load, close, suspend and resume.
#include "shell/sql/sql_bridge.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <atomic>
#include <functional>
#include <thread>

#include "shell/sql/statement.h"
#include "shell/sql/testing/sql_harness.h"

namespace quintavo::shell::sql {
namespace {

using testing::RawDb;
using testing::SqlHarness;
using namespace std::chrono_literals;

// Two migrations whose constraints the tests lean on: items.name is UNIQUE and NOT NULL, which
// gives the engine's failure texts something to report, and log.id numbers rows as they are
// inserted, so ORDER BY id is insertion order. log.note may be NULL.
std::vector<Migration> small_schema() {
  return {
      {1, "create_items", "CREATE TABLE items (id TEXT PRIMARY KEY, name TEXT NOT NULL UNIQUE, qty REAL);"},
      {2, "create_log", "CREATE TABLE log (id INTEGER PRIMARY KEY, note TEXT);"},
  };
}

// A statement that runs until it is stopped.
const std::string kEndless = "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) SELECT COUNT(*) FROM c";

// Gives a text for either result. A success starts with "(ok) " and its answer, so a comparison
// with an expected refusal fails and shows what came back instead.
std::string error_of(const Outcome& o) { return o.is_ok() ? "(ok) " + o.value().dump() : o.error(); }

// Reads outside a transaction, so it sees committed rows only; several tests rely on this to look
// past an open transaction. A failed read is reported and gives -1, which matches no real count.
std::int64_t count(SqlHarness& h, const std::string& table) {
  Outcome o = h.select("SELECT COUNT(*) AS n FROM " + table);
  EXPECT_TRUE(o.is_ok()) << error_of(o);
  return o.is_ok() ? o.value()[0]["n"].get<std::int64_t>() : -1;
}

TEST(SqlLoad, CreatesFolderAndFileInWalModeAndAnswersTheConnectionString) {
  SqlHarness h(small_schema());
  // The folder must not exist yet, or the checks after the load could not show that the load
  // created it.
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
  // foreign_keys is a setting of each connection and is not kept in the file, so it has to be read
  // through the bridge and not from a raw connection.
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
    // The file is made before the harness, with a journal mode of its own, and the inner scope
    // drops the raw connection before the bridge opens the file.
    std::filesystem::create_directories(folder / "app");
    RawDb raw(folder / "app" / "quintavo.db");
    ASSERT_EQ(raw.exec("PRAGMA journal_mode = DELETE; CREATE TABLE t (x)"), "");
  }
  // No migrations and an existing folder: the load finds a file already there and must not switch
  // it to WAL as it does a new one.
  SqlHarness h({}, default_limits(), folder / "app");
  ASSERT_TRUE(h.load().is_ok());
  Outcome mode = h.select("PRAGMA journal_mode");
  ASSERT_TRUE(mode.is_ok());
  EXPECT_EQ(mode.value()[0]["journal_mode"], "delete");
  std::filesystem::remove_all(folder);
}

TEST(SqlLoad, RefusesConnectionStringsOutsideTheApplicationFolder) {
  SqlHarness h;
  // Each string breaks a rule of file_name_of: the wrong scheme or none, an empty name, a slash, a
  // leading colon (":memory:"), a question mark, or a side-file ending. The last one repeats
  // "-wal" in capitals, since the ending is compared in lower case.
  for (const char* db : {"postgres:quintavo.db", "sqlite:", "sqlite:../quintavo.db", "sqlite:/tmp/x.db",
                         "sqlite:sub/x.db", "sqlite::memory:", "sqlite:x.db?mode=memory", "quintavo.db",
                         "sqlite:quintavo.db-wal", "sqlite:quintavo.db-shm", "sqlite:quintavo.db-journal",
                         "sqlite:quintavo.db-WAL"}) {
    Outcome o = h.call("shell:sql.load", {{"db", db}});
    ASSERT_FALSE(o.is_ok()) << db;
    EXPECT_EQ(o.error(), std::string("Conexão inválida: ") + db +
                             " (use sqlite:<arquivo>, um arquivo na pasta do aplicativo)");
  }
  // The names are refused while the arguments are checked, before a load is started, so not even
  // the folder was made.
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
  // The migrations are registered for sqlite:quintavo.db only, so this entry has nothing pending
  // and its load skips that step.
  Outcome o = h.call("shell:sql.load", {{"db", "sqlite:other.db"}});
  ASSERT_TRUE(o.is_ok()) << o.error();
  Outcome tables = h.call("shell:sql.select", {{"db", "sqlite:other.db"}, {"query", "SELECT name FROM sqlite_schema"}});
  ASSERT_TRUE(tables.is_ok());
  // Not even the applied_migrations table is there: the file stays empty.
  EXPECT_EQ(tables.value(), Json::array());
}

TEST(SqlStatement, OneStatementPerCall) {
  SqlHarness h(small_schema());
  ASSERT_TRUE(h.load().is_ok());
  struct Case {
    const char* query;
    bool accepted;
  };
  // The accepted forms have one statement with only blanks, semicolons or comments around it, an
  // unclosed block comment included. The refused ones have a second statement, and in the third of
  // them the semicolon that separates the two comes after a line comment and a newline.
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
  // Rises with each accepted insert and ends at 7. The count after each case shows that a refused
  // call ran neither its second statement nor its valid first one.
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
  // The last refused case held DROP TABLE items; the count can be 0 only while the table is still
  // there, as a missing one would give -1.
  EXPECT_EQ(count(h, "items"), 0);
  // A query with no statement at all is a success that changed nothing, not an error.
  Outcome only_comment = h.execute("-- nothing here");
  ASSERT_TRUE(only_comment.is_ok()) << only_comment.error();
  EXPECT_EQ(only_comment.value()["rowsAffected"], 0);
}

TEST(SqlStatement, OnlyTheDataLayersStatementsRun) {
  SqlHarness h(small_schema());
  ASSERT_TRUE(h.load().is_ok());
  // Lies beside the bridge's folder. ATTACH and VACUUM INTO would create it if they ran, so its
  // absence at the end shows that they did not.
  auto elsewhere = h.folder().parent_path() / "elsewhere.db";
  struct Case {
    std::string query;
    std::string refused;  // empty: the statement runs
  };
  // The order matters: the first inserts put in the rows that later cases update and read. Reading
  // journal_mode, foreign_keys or user_version is allowed while setting them is refused;
  // writable_schema is refused even when only read. ANALYZE is refused by the table it would
  // write, so its text names sqlite_stat1.
  const Case cases[] = {
      // What the data layer sends: reads and writes of the schema's tables,
      // core, date, aggregate, window and JSON functions, a few reading pragmas.
      {"INSERT INTO items (id, name, qty) VALUES ('a', 'Cerveja', 2)", ""},
      {"UPDATE items SET qty = round(qty * 1.5, 2), name = trim(upper(name)) WHERE id = 'a'", ""},
      {"INSERT INTO log (note) VALUES (json_object('k', 1))", ""},
      {"SELECT COUNT(*) AS n, total(qty) AS t, group_concat(name) AS g, max(qty), coalesce(NULL, 1) FROM items", ""},
      {"SELECT date('now') AS d, strftime('%Y', 'now') AS y, julianday('now') - 1 AS j, random() AS r", ""},
      {"SELECT json_extract('{\"a\":1}', '$.a') AS a, '{\"b\":2}' ->> '$.b' AS b, json_array_length('[1,2]') AS n", ""},
      {"SELECT value FROM json_each('[1,2,3]')", ""},
      {"SELECT row_number() OVER (ORDER BY id) AS n FROM items", ""},
      {"SELECT note FROM log WHERE note LIKE '%k%' AND instr(note, 'k') > 0", ""},
      {"WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 5) SELECT SUM(x) FROM c", ""},
      {"SELECT name FROM sqlite_schema WHERE type = 'table'", ""},
      {"PRAGMA table_info(items)", ""},
      {"SELECT name FROM pragma_table_xinfo('items')", ""},
      {"PRAGMA index_list(items)", ""},
      {"PRAGMA foreign_key_list(items)", ""},
      {"PRAGMA integrity_check", ""},
      {"PRAGMA quick_check", ""},
      {"PRAGMA user_version", ""},
      {"PRAGMA journal_mode", ""},
      {"PRAGMA foreign_keys", ""},
      {"DELETE FROM log WHERE id < 0", ""},
      // Everything else.
      {"SELECT fts3_tokenizer('simple', x'0000000000000000')", "fts3_tokenizer()"},
      {"SELECT hex(fts3_tokenizer('simple')) AS p", "fts3_tokenizer()"},
      {"SELECT load_extension('/usr/lib/x86_64-linux-gnu/libsqlite3.so.0')", "load_extension()"},
      {"PRAGMA writable_schema=1", "PRAGMA writable_schema=1"},
      {"PRAGMA writable_schema", "PRAGMA writable_schema"},
      {"PRAGMA journal_mode=DELETE", "PRAGMA journal_mode=DELETE"},
      {"PRAGMA foreign_keys=OFF", "PRAGMA foreign_keys=OFF"},
      {"PRAGMA hard_heap_limit=100000", "PRAGMA hard_heap_limit=100000"},
      {"PRAGMA soft_heap_limit=100000", "PRAGMA soft_heap_limit=100000"},
      {"PRAGMA synchronous=OFF", "PRAGMA synchronous=OFF"},
      {"PRAGMA locking_mode=EXCLUSIVE", "PRAGMA locking_mode=EXCLUSIVE"},
      {"PRAGMA user_version=7", "PRAGMA user_version=7"},
      {"PRAGMA case_sensitive_like=1", "PRAGMA case_sensitive_like=1"},
      {"PRAGMA recursive_triggers=1", "PRAGMA recursive_triggers=1"},
      {"CREATE TEMP TABLE t (x)", "CREATE TEMP TABLE"},
      {"CREATE TABLE temp.t (x)", "CREATE TEMP TABLE"},
      {"CREATE TEMP VIEW v AS SELECT 1", "CREATE TEMP VIEW"},
      {"CREATE VIEW temp.v AS SELECT 1", "CREATE TEMP VIEW"},
      {"CREATE TEMP TRIGGER tr BEFORE INSERT ON log BEGIN SELECT RAISE(ABORT, 'x'); END", "CREATE TEMP TRIGGER"},
      {"CREATE VIRTUAL TABLE f USING fts4(x)", "CREATE VIRTUAL TABLE"},
      {"ATTACH DATABASE '" + elsewhere.string() + "' AS other", "ATTACH"},
      {"VACUUM INTO '" + elsewhere.string() + "'", "VACUUM"},
      {"/* first */ vacuum", "VACUUM"},
      {"ANALYZE", "alteração de sqlite_stat1"},
      {"REINDEX", "REINDEX"},
      {"EXPLAIN SELECT 1", "EXPLAIN"},
      {"BEGIN", "BEGIN"},
      {"BEGIN IMMEDIATE", "BEGIN"},
      {"COMMIT", "COMMIT"},
      {"ROLLBACK", "ROLLBACK"},
      {"SAVEPOINT s1", "SAVEPOINT"},
      {"RELEASE s1", "RELEASE"},
  };
  for (const auto& c : cases) {
    Outcome o = h.select(c.query);
    if (c.refused.empty()) {
      EXPECT_TRUE(o.is_ok()) << c.query << ": " << error_of(o);
    } else {
      ASSERT_FALSE(o.is_ok()) << c.query;
      EXPECT_EQ(o.error(), "Instrução não permitida pelo Quintavo: " + c.refused) << c.query;
    }
  }
  EXPECT_FALSE(std::filesystem::exists(elsewhere));

  // The connections behave as before: nothing of the refused statements stayed.
  Outcome state = h.select(
      "SELECT (SELECT journal_mode FROM pragma_journal_mode) AS mode, (SELECT foreign_keys FROM pragma_foreign_keys) "
      "AS fk, (SELECT user_version FROM pragma_user_version) AS uv, (SELECT COUNT(*) FROM sqlite_temp_schema) AS temp");
  ASSERT_TRUE(state.is_ok()) << state.error();
  EXPECT_EQ(state.value(), Json::parse(R"([{"mode":"wal","fk":1,"uv":0,"temp":0}])"));
  Outcome applied = h.select(std::string("SELECT COUNT(*) AS n FROM ") + kMigrationTable);
  ASSERT_TRUE(applied.is_ok());
  EXPECT_EQ(applied.value()[0]["n"], 2);
  {
    RawDb raw(h.file());
    EXPECT_EQ(raw.scalar("SELECT COUNT(*) FROM sqlite_schema WHERE name IN ('t', 'v', 'tr', 'f')"), "0");
  }
}

// The schema belongs to the migrations: no page statement creates, drops or
// alters anything, in any spelling, TEMP or not, and nothing of it runs.
TEST(SqlStatement, SchemaChangesAreRefusedBeforeAnythingRuns) {
  SqlHarness h(small_schema());
  ASSERT_TRUE(h.load().is_ok());
  {
    RawDb setup(h.file());  // objects of the schema that a page might try to drop
    // The raw connection is a plain SQLite one without the bridge's authorizer, so it can create
    // what a page may not. keep_log is needed both by the IF NOT EXISTS case and by the DROP
    // TRIGGER case below.
    ASSERT_EQ(setup.exec("CREATE INDEX idx_log_note ON log (note); CREATE VIEW item_names AS SELECT name FROM items; "
                         "CREATE TRIGGER keep_log AFTER INSERT ON log BEGIN SELECT 1; END"),
              "");
  }
  // Dumps the schema as one text, a line per object, such as
  // index|sqlite_autoindex_items_1|items|NULL: an index the engine makes for a key has no SQL of
  // its own. The order by type and name lets two dumps be compared with a plain equality.
  auto schema = [&] {
    RawDb raw(h.file());
    std::string out;
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(raw.handle(), "SELECT type, name, tbl_name, sql FROM sqlite_schema ORDER BY type, name", -1, &stmt,
                       nullptr);
    while (sqlite3_step(stmt) == SQLITE_ROW)
      for (int i = 0; i < 4; ++i) {
        const unsigned char* t = sqlite3_column_text(stmt, i);
        out += t ? reinterpret_cast<const char*>(t) : "NULL";
        out += i == 3 ? "\n" : "|";
      }
    sqlite3_finalize(stmt);
    return out;
  };
  const std::string before = schema();
  // A trigger that would halve every stored quantity, in each spelling.
  const std::string halve = " AFTER INSERT ON items BEGIN UPDATE items SET qty = qty / 2 WHERE id = NEW.id; END";
  struct Case {
    std::string query;
    std::string what;
  };
  // A statement that would do nothing is refused as well, with a shorter text: creating the
  // existing keep_log with IF NOT EXISTS gives CREATE, and dropping the absent nothing_here with
  // IF EXISTS gives DROP. CREATE TABLE IF NOT EXISTS items is still named as CREATE TABLE.
  const Case cases[] = {
      {"CREATE TEMP TRIGGER t1" + halve, "CREATE TEMP TRIGGER"},
      {"CREATE TEMPORARY TRIGGER t2" + halve, "CREATE TEMP TRIGGER"},
      // A qualified TEMP name on a main table: the engine files it as a trigger of the table's schema.
      {"CREATE TRIGGER TEMP.t3" + halve, "CREATE TRIGGER"},
      {"CREATE TRIGGER temp.t4" + halve, "CREATE TRIGGER"},
      {"CREATE TRIGGER \"temp\".t5" + halve, "CREATE TRIGGER"},
      {"CREATE TRIGGER [TeMp].t6" + halve, "CREATE TRIGGER"},
      {"CREATE TRIGGER main.t7" + halve, "CREATE TRIGGER"},
      {"CREATE TRIGGER t8" + halve, "CREATE TRIGGER"},
      {"CREATE TRIGGER IF NOT EXISTS keep_log AFTER INSERT ON log BEGIN SELECT 1; END", "CREATE"},
      {"CREATE TABLE \"TEMP\".scratch (x)", "CREATE TEMP TABLE"},
      {"CREATE TEMP TABLE scratch (x)", "CREATE TEMP TABLE"},
      {"CREATE TEMP VIEW v AS SELECT 1", "CREATE TEMP VIEW"},
      {"CREATE TABLE scratch (x)", "CREATE TABLE"},
      {"CREATE TABLE IF NOT EXISTS items (x)", "CREATE TABLE"},
      {"CREATE TABLE copy AS SELECT * FROM items", "CREATE TABLE"},
      {"  /* a comment */ create\ntable scratch (x)", "CREATE TABLE"},
      {"CREATE INDEX idx_items_qty ON items (qty)", "CREATE INDEX"},
      {"CREATE UNIQUE INDEX IF NOT EXISTS idx_items_qty ON items (qty)", "CREATE INDEX"},
      {"CREATE VIEW v AS SELECT * FROM items", "CREATE VIEW"},
      {"CREATE VIRTUAL TABLE f USING fts5(x)", "CREATE VIRTUAL TABLE"},
      {"DROP TABLE log", "DROP TABLE"},
      {"DROP TABLE IF EXISTS log", "DROP TABLE"},
      {"DROP TABLE IF EXISTS nothing_here", "DROP"},
      {"DROP INDEX idx_log_note", "DROP INDEX"},
      {"DROP VIEW item_names", "DROP VIEW"},
      {"DROP TRIGGER keep_log", "DROP TRIGGER"},
      {"DROP TRIGGER IF EXISTS nothing_here", "DROP"},
      {"ALTER TABLE items ADD COLUMN barcode TEXT", "ALTER TABLE"},
      {"ALTER TABLE items DROP COLUMN qty", "ALTER TABLE"},
      {"ALTER TABLE items RENAME TO goods", "ALTER TABLE"},
      {"ALTER TABLE items RENAME COLUMN qty TO amount", "ALTER TABLE"},
  };
  for (const auto& c : cases) {
    for (const char* operation : {"shell:sql.execute", "shell:sql.select"}) {
      Outcome o = h.call(operation, SqlHarness::statement(c.query, Json::array(), ""));
      ASSERT_FALSE(o.is_ok()) << operation << " " << c.query;
      EXPECT_EQ(o.error(), "Instrução não permitida pelo Quintavo: " + c.what) << c.query;
    }
  }
  // In a batch the refusal undoes the statements before it.
  Outcome batch = h.call("shell:sql.batch",
                         {{"db", "sqlite:quintavo.db"},
                          {"statements", Json::array({{{"query", "INSERT INTO log (note) VALUES ('antes')"}},
                                                      {{"query", "CREATE TEMP TRIGGER t9" + halve}}})}});
  ASSERT_FALSE(batch.is_ok());
  EXPECT_EQ(batch.error(), "Instrução não permitida pelo Quintavo: CREATE TEMP TRIGGER");
  // The insert of 'antes' ran first, inside the batch's own transaction, and was undone with the
  // refusal.
  EXPECT_EQ(count(h, "log"), 0);

  EXPECT_EQ(schema(), before);
  // Rows are written as before, on every connection of the pool.
  std::vector<std::future<Outcome>> writes;
  // Eight writes are started without waiting, so that several connections can take part. A TEMP
  // trigger lives on one connection only: had one stayed, the rows written there would hold 10 / 2
  // = 5.
  for (int i = 0; i < 8; ++i)
    writes.push_back(h.start("shell:sql.execute",
                             SqlHarness::statement("INSERT INTO items (id, name, qty) VALUES ($1, $2, 10)",
                                                   {"p" + std::to_string(i), "Produto " + std::to_string(i)}, "")));
  for (auto& w : writes) {
    Outcome o = w.get();
    ASSERT_TRUE(o.is_ok()) << error_of(o);
    EXPECT_EQ(o.value()["rowsAffected"], 1);
  }
  Outcome stored = h.select("SELECT COUNT(*) AS n, MIN(qty) AS low, MAX(qty) AS high FROM items");
  ASSERT_TRUE(stored.is_ok()) << error_of(stored);
  // The lowest and the highest quantity are both 10, so none of the eight rows was halved.
  EXPECT_EQ(stored.value(), Json::parse(R"([{"n":8,"low":10.0,"high":10.0}])"));
  Outcome temp = h.select("SELECT COUNT(*) AS n FROM sqlite_temp_schema");
  ASSERT_TRUE(temp.is_ok()) << error_of(temp);
  // This sees the TEMP schema of the one connection that serves the read, which is why the eight
  // writes are checked as well.
  EXPECT_EQ(temp.value()[0]["n"], 0);
}

// Test builds only: the fixtures' own way to change the schema, seen by
// every connection of the pool at once.
#if QUINTAVO_TEST_FIXTURES
// The work of one read, counted by the engine: a lookup by key against a
// walk over every row, with its values bound as a page statement's are.
TEST(SqlFixture, CountsTheStepsOfOneRead) {
  SqlHarness h(small_schema());
  ASSERT_TRUE(h.load().is_ok());
  // A single statement fills log with ids 1 to 1000 and notes 'nota 1' to 'nota 1000', enough rows
  // for a full walk to stand out from a key lookup.
  ASSERT_TRUE(h.execute("INSERT INTO log (id, note) WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000) "
                        "SELECT i, 'nota ' || i FROM n").is_ok());
  // The values key makes the fixture run the query as one page statement and answer with rows and
  // steps; without it the query would be run as a script and answer null.
  auto work = [&](const char* query, Json values) {
    Outcome o = h.call("shell:sql.fixture", {{"db", "sqlite:quintavo.db"}, {"query", query}, {"values", values}});
    EXPECT_TRUE(o.is_ok()) << error_of(o);
    return o.is_ok() ? o.value() : Json();
  };
  Json lookup = work("SELECT * FROM log WHERE id = $1", {500});
  Json walk = work("SELECT * FROM log WHERE note = $1", {"nota 500"});
  EXPECT_EQ(lookup["rows"], 1);
  EXPECT_EQ(walk["rows"], 1);
  // id is the primary key and note has no index, so the first query goes straight to its row and
  // the second tests all 1000. The walk must cost over 100 times the steps; a ratio is used
  // because exact counts depend on the engine.
  EXPECT_LT(lookup["steps"].get<std::uint64_t>() * 100, walk["steps"].get<std::uint64_t>()) << lookup << walk;
  EXPECT_EQ(work("SELECT * FROM log WHERE id > $1", {990})["rows"], 10);
  // values is the text "1" here and not a list, so the call is refused before the query runs.
  Outcome refused = h.call("shell:sql.fixture", {{"db", "sqlite:quintavo.db"}, {"query", "SELECT 1"}, {"values", "1"}});
  EXPECT_EQ(error_of(refused), "Argumento inválido em shell:sql.fixture: values deve ser uma lista");
}
#endif

TEST(SqlFixture, ChangesTheSchemaOnlyInTestBuilds) {
  SqlHarness h(small_schema());
  // The trigger refuses one note only and carries its own message, which then comes back to the
  // page as the error.
  const std::string trigger =
      "CREATE TRIGGER refuse_fourth BEFORE INSERT ON log WHEN NEW.note = 'fourth' "
      "BEGIN SELECT RAISE(ABORT, 'quarta recusada'); END";
  Json args = {{"db", "sqlite:quintavo.db"}, {"query", trigger}};
#if QUINTAVO_TEST_FIXTURES
  Outcome unloaded = h.call("shell:sql.fixture", args);
  ASSERT_FALSE(unloaded.is_ok());
  EXPECT_EQ(unloaded.error(), "Banco de dados não carregado: sqlite:quintavo.db");
  ASSERT_TRUE(h.load().is_ok());
  ASSERT_TRUE(h.execute("INSERT INTO log (note) VALUES ('first')").is_ok());  // a connection of the pool is open
  Outcome made = h.call("shell:sql.fixture", args);
  ASSERT_TRUE(made.is_ok()) << error_of(made);
  EXPECT_TRUE(made.value().is_null());
  std::vector<std::future<Outcome>> writes;
  // Four inserts are started together, so more than one pool connection may serve them; each must
  // see a trigger that a separate connection has just made.
  for (int i = 0; i < 4; ++i)
    writes.push_back(h.start("shell:sql.execute", SqlHarness::statement("INSERT INTO log (note) VALUES ('fourth')", {}, "")));
  for (auto& w : writes) EXPECT_EQ(error_of(w.get()), "quarta recusada");
  Outcome again = h.call("shell:sql.fixture", args);
  ASSERT_FALSE(again.is_ok());
  EXPECT_EQ(again.error(), "trigger refuse_fourth already exists");
  ASSERT_TRUE(h.call("shell:sql.fixture", {{"db", "sqlite:quintavo.db"}, {"query", "DROP TRIGGER refuse_fourth"}}).is_ok());
  EXPECT_TRUE(h.execute("INSERT INTO log (note) VALUES ('fourth')").is_ok());
  // These are 'first' and the last 'fourth', inserted after the trigger was dropped; the four
  // refused ones left nothing.
  EXPECT_EQ(count(h, "log"), 2);
#else
  // Without the fixtures the name is not granted, so the call is refused even with the database
  // loaded, and the raw read shows that no trigger was made.
  EXPECT_FALSE(is_granted_operation("shell:sql.fixture"));
  ASSERT_TRUE(h.load().is_ok());
  Outcome refused = h.call("shell:sql.fixture", args);
  ASSERT_FALSE(refused.is_ok());
  EXPECT_EQ(refused.error(), "Operação não permitida: shell:sql.fixture");
  RawDb raw(h.file());
  EXPECT_EQ(raw.scalar("SELECT COUNT(*) FROM sqlite_schema WHERE type = 'trigger'"), "0");
#endif
}

TEST(SqlStatement, ConnectionsAreDefensiveAndKeepTheirTokenizers) {
  // Even our own statements (exempt from the authorizer) cannot replace a
  // tokenizer or write the schema table on a bridge connection.
  auto folder = testing::make_temp_folder();
  Connection c;
  ASSERT_TRUE(c.open(folder / "x.db", std::chrono::milliseconds(100), true).is_ok());
  EXPECT_FALSE(c.exec("SELECT fts3_tokenizer('simple', x'0000000000000000')").is_ok());
  // Defensive mode keeps sqlite_schema read-only even with writable_schema=1 asked for, so the
  // script fails at its UPDATE.
  EXPECT_FALSE(c.exec("PRAGMA writable_schema=1; UPDATE sqlite_schema SET sql = 'x'").is_ok());
  // Each starts at the opposite of the value expected below, so a call that wrote nothing would
  // fail the test. Passing -1 reads the setting without changing it.
  int defensive = 0, tokenizer = 1;
  sqlite3_db_config(c.handle(), SQLITE_DBCONFIG_DEFENSIVE, -1, &defensive);
  sqlite3_db_config(c.handle(), SQLITE_DBCONFIG_ENABLE_FTS3_TOKENIZER, -1, &tokenizer);
  EXPECT_EQ(defensive, 1);
  EXPECT_EQ(tokenizer, 0);
  c.close();
  std::filesystem::remove_all(folder);
}

TEST(SqlStatement, FailuresAreTheEnginesText) {
  SqlHarness h(small_schema());
  ASSERT_TRUE(h.load().is_ok());
  // The row that the first two cases collide with, once by name and once by id.
  ASSERT_TRUE(h.execute("INSERT INTO items (id, name) VALUES ($1, $2)", {"a", "Cerveja"}).is_ok());
  struct Case {
    const char* query;
    Json values;
    const char* error;
  };
  // The first five texts are the engine's own and pass through unchanged. The last is the
  // bridge's: a named marker such as :name is refused with a hint to use $1, $2.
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
  // Both calls use the same text, so the second can meet the statement that the first left
  // prepared.
  const std::string insert = "INSERT INTO log (note) VALUES ($1)";
  ASSERT_TRUE(h.execute(insert, {"primeira"}).is_ok());
  ASSERT_TRUE(h.execute(insert, Json::array()).is_ok());  // no value given: NULL, not the last call's
  Outcome notes = h.select("SELECT note FROM log ORDER BY id");
  ASSERT_TRUE(notes.is_ok()) << error_of(notes);
  // The second row is null: the binding of 'primeira' did not stay on the statement.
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
  // SELECT * has grown the new barcode column, which shows that the statement was prepared again
  // for the changed schema. qty was given as 1 and comes back as 1.0 because the column is REAL.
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
  // The first column of wal_checkpoint's answer is its busy flag; 0 means that no reader or writer
  // stood in the way.
  EXPECT_EQ(raw.scalar("PRAGMA wal_checkpoint(TRUNCATE)"), "0");
}

TEST(SqlTransaction, CommitKeepsAndRollbackDiscardsEveryStatement) {
  SqlHarness h(small_schema());
  ASSERT_TRUE(h.load().is_ok());
  // Rolls back first and commits second on the same table. The rolled-back round leaves nothing,
  // so both rounds see 3 rows inside, and the totals after them are 0 and 3.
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
    // A late insert must be refused and not run as an auto-commit write, or the final count would
    // pass 3.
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
  {
    RawDb fixture(h.file());
    ASSERT_EQ(fixture.exec("CREATE TRIGGER no_fourth BEFORE INSERT ON log WHEN NEW.note = 'fourth' "
                           "BEGIN SELECT RAISE(ABORT, 'quarta instrução recusada'); END"),
              "");
  }
  ASSERT_TRUE(h.execute("INSERT INTO items (id, name, qty) VALUES ('p', 'Produto', 10)").is_ok());
  std::string tx = h.begin();
  ASSERT_FALSE(tx.empty());
  ASSERT_TRUE(h.execute("UPDATE items SET qty = qty - 2 WHERE id = 'p'", Json::array(), tx).is_ok());
  ASSERT_TRUE(h.execute("INSERT INTO log (note) VALUES ('first')", Json::array(), tx).is_ok());
  ASSERT_TRUE(h.execute("INSERT INTO log (note) VALUES ('third')", Json::array(), tx).is_ok());
  Outcome fourth = h.execute("INSERT INTO log (note) VALUES ('fourth')", Json::array(), tx);
  ASSERT_FALSE(fourth.is_ok());
  EXPECT_EQ(fourth.error(), "quarta instrução recusada");
  // RAISE(ABORT) undoes the failing insert only and leaves the transaction open, so the rollback
  // still has a transaction to end and is answered as a success.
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
  // The text is the same as for an id that never existed, so a page learns nothing about another
  // page's transactions.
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
  // 300 ms is well inside the default busy time of 5000 ms, so the write is still waiting and has
  // not failed.
  EXPECT_EQ(write.wait_for(300ms), std::future_status::timeout);
  EXPECT_EQ(count(h, "log"), 0);
  ASSERT_TRUE(h.call("shell:sql.commit", {{"tx", tx}}).is_ok());
  ASSERT_EQ(write.wait_for(5s), std::future_status::ready);
  Outcome written = write.get();
  ASSERT_TRUE(written.is_ok()) << written.error();
  // These are 'in tx' from the commit and 'after' from the write that was waiting for it.
  EXPECT_EQ(count(h, "log"), 2);
}

TEST(SqlTransaction, AnIdleTransactionIsRolledBackAndReleasesTheLock) {
  // The limits are read from the environment when the harness is built, so the variable is set
  // just around that line and does not reach later tests.
  setenv("QUINTAVO_TEST_SQL_TX_IDLE_MS", "400", 1);
  SqlHarness h(small_schema());
  unsetenv("QUINTAVO_TEST_SQL_TX_IDLE_MS");
  ASSERT_TRUE(h.load().is_ok());
  std::string tx = h.begin();
  ASSERT_FALSE(tx.empty());
  ASSERT_TRUE(h.execute("INSERT INTO log (note) VALUES ('abandoned')", Json::array(), tx).is_ok());
  // Calls within the idle time keep it open.
  for (int i = 0; i < 3; ++i) {
    // Three waits of 250 ms add up to 750 ms, past the 400 ms limit, while each alone is within
    // it: a call in the transaction starts the idle time again.
    std::this_thread::sleep_for(250ms);
    ASSERT_TRUE(h.select("SELECT 1", Json::array(), tx).is_ok()) << i;
  }
  // Now well over 400 ms pass with no call, so the transaction ends without the page asking.
  std::this_thread::sleep_for(900ms);
  Outcome late = h.execute("INSERT INTO log (note) VALUES ('late')", Json::array(), tx);
  ASSERT_FALSE(late.is_ok());
  // The id is still known as expired, and is answered with a text other than the one for an
  // unknown id.
  EXPECT_EQ(late.error(), kTransactionExpiredText);
  EXPECT_EQ(count(h, "log"), 0);
  // Another process can write at once: the lock is free.
  RawDb other(h.file());
  // With no busy time the write fails at once if a lock is still held, so it cannot pass by
  // waiting.
  sqlite3_busy_timeout(other.handle(), 0);
  EXPECT_EQ(other.exec("INSERT INTO log (note) VALUES ('other process')"), "");
}

// A transaction kept busy (a page that reads every so often) still ends at
// its time limit: rolled back, the lock released, its page told why.
TEST(SqlTransaction, ATransactionKeptBusyIsRolledBackAtItsTimeLimit) {
  setenv("QUINTAVO_TEST_SQL_TX_LIMIT_MS", "800", 1);
  SqlHarness h(small_schema());
  unsetenv("QUINTAVO_TEST_SQL_TX_LIMIT_MS");
  ASSERT_TRUE(h.load().is_ok());
  // Taken before the begin, so the time checked below cannot come out shorter than the
  // transaction's life.
  auto t0 = std::chrono::steady_clock::now();
  std::string tx = h.begin();
  ASSERT_FALSE(tx.empty());
  ASSERT_TRUE(h.execute("INSERT INTO log (note) VALUES ('held')", Json::array(), tx).is_ok());
  Outcome refused = Outcome::ok();
  // The 30 s bound ends the loop if the limit does not take effect; the check after it then fails
  // instead of the test hanging.
  while (refused.is_ok() && std::chrono::steady_clock::now() - t0 < 30s) {
    std::this_thread::sleep_for(100ms);  // well within the idle time
    refused = h.select("SELECT 1", Json::array(), tx);
  }
  ASSERT_FALSE(refused.is_ok());
  EXPECT_EQ(refused.error(), kTransactionExpiredText);
  EXPECT_GE(std::chrono::steady_clock::now() - t0, 800ms);
  struct Late {
    const char* op;
    Json args;
  };
  // A write, a batch and a commit with the ended id get the same answer by two routes: the first
  // two look the pool up by database, the commit by transaction id.
  const Late late[] = {
      {"shell:sql.execute", SqlHarness::statement("INSERT INTO log (note) VALUES ('late')", {}, tx)},
      {"shell:sql.batch", {{"db", "sqlite:quintavo.db"}, {"tx", tx}, {"statements", Json::parse(R"([{"query":"SELECT 1"}])")}}},
      {"shell:sql.commit", {{"tx", tx}}},
  };
  for (const auto& c : late) {
    Outcome o = h.call(c.op, c.args);
    ASSERT_FALSE(o.is_ok()) << c.op;
    EXPECT_EQ(o.error(), kTransactionExpiredText) << c.op;
  }
  EXPECT_EQ(count(h, "log"), 0);
  // Another page, and another process, write at once.
  std::string next = h.begin("page-2");
  // A begin takes the write lock, so its success shows that the lock was released.
  ASSERT_FALSE(next.empty());
  ASSERT_TRUE(h.call("shell:sql.rollback", {{"tx", next}}, "page-2").is_ok());
  RawDb other(h.file());
  EXPECT_EQ(other.exec("INSERT INTO log (note) VALUES ('other process')"), "");
}

// A statement still running in a transaction when its time limit comes is stopped there.
TEST(SqlTransaction, AStatementRunningAtTheTimeLimitIsStopped) {
  Limits limits = default_limits();
  // Shorter than the statement limit, which stays at its default, so the transaction's limit is
  // the one that stops the query.
  limits.transaction_limit = 500ms;
  SqlHarness h(small_schema(), limits);
  ASSERT_TRUE(h.load().is_ok());
  std::string tx = h.begin();
  ASSERT_FALSE(tx.empty());
  auto t0 = std::chrono::steady_clock::now();
  Outcome endless = h.select(kEndless, Json::array(), tx);
  ASSERT_FALSE(endless.is_ok());
  // The text tells the two limits apart: a statement stopped by its own limit answers
  // kTooLongText.
  EXPECT_EQ(endless.error(), kTransactionExpiredText);
  EXPECT_LT(std::chrono::steady_clock::now() - t0, limits.statement_limit);
  Outcome commit = h.call("shell:sql.commit", {{"tx", tx}});
  ASSERT_FALSE(commit.is_ok());
  EXPECT_EQ(commit.error(), kTransactionExpiredText);
}

// A write that waits out the busy time for another connection's lock says
// so in Portuguese; the engine's text goes to standard error.
TEST(SqlBusy, AWriteBlockedByAnotherWriterAnswersThePortugueseText) {
  Limits limits = default_limits();
  // Kept short because each of the three cases waits it out before it is answered.
  limits.busy_timeout = 200ms;
  SqlHarness h(small_schema(), limits);
  ASSERT_TRUE(h.load().is_ok());
  RawDb other(h.file());  // another window's transaction, or another program
  // BEGIN IMMEDIATE takes the write lock at once, and the open transaction holds it through all
  // three cases.
  ASSERT_EQ(other.exec("BEGIN IMMEDIATE; INSERT INTO log (note) VALUES ('other')"), "");
  struct Case {
    const char* what;
    std::function<Outcome()> call;
  };
  // The begin is here because it asks for the write lock itself, so a page learns of the other
  // writer before its first statement. The raw text has the delimiter j, since the SQL inside it
  // contains )" and would end a plain one.
  const Case cases[] = {
      {"an auto-commit write", [&] { return h.execute("INSERT INTO log (note) VALUES ('mine')"); }},
      {"a batch", [&] { return h.call("shell:sql.batch", {{"db", "sqlite:quintavo.db"}, {"statements", Json::parse(R"j([{"query":"INSERT INTO log (note) VALUES ('b')"}])j")}}); }},
      {"a begin", [&] { return h.call("shell:sql.begin", {{"db", "sqlite:quintavo.db"}}); }},
  };
  for (const auto& c : cases) {
    ::testing::internal::CaptureStderr();
    // Standard error is captured around each call, so each must write the engine's text for
    // itself, while the page gets the Portuguese one.
    Outcome o = c.call();
    std::string standard_error = ::testing::internal::GetCapturedStderr();
    ASSERT_FALSE(o.is_ok()) << c.what;
    EXPECT_EQ(o.error(), kBusyText) << c.what;
    EXPECT_NE(standard_error.find("database is locked"), std::string::npos) << c.what << ": " << standard_error;
  }
  // Reads go on meanwhile, and once the other writer is done, writes too.
  EXPECT_EQ(count(h, "log"), 0);
  ASSERT_EQ(other.exec("COMMIT"), "");
  ASSERT_TRUE(h.execute("INSERT INTO log (note) VALUES ('mine')").is_ok());
  // These are 'other' and the last 'mine'; the three refused calls left nothing behind.
  EXPECT_EQ(count(h, "log"), 2);
}

TEST(SqlTransaction, APageThatGoesAwayLosesItsTransactions) {
  SqlHarness h(small_schema());
  ASSERT_TRUE(h.load().is_ok());
  std::string mine = h.begin("page-a");
  ASSERT_FALSE(mine.empty());
  ASSERT_TRUE(h.execute("INSERT INTO log (note) VALUES ('a')", Json::array(), mine, "page-a").is_ok());
  // Plays the bridge's notice that a page has gone, which reaches drop_page through the listener
  // added in attach.
  h.bridge().page_gone("page-a");
  Outcome after = h.execute("INSERT INTO log (note) VALUES ('b')", Json::array(), mine, "page-a");
  ASSERT_FALSE(after.is_ok());
  // Asked with the page's own name, so the refusal comes from the ended transaction and not from a
  // mismatch of pages.
  EXPECT_EQ(after.error(), kTransactionGoneText);
  // The next page's transaction gets the write lock.
  std::string next = h.begin("page-b");
  ASSERT_FALSE(next.empty());
  ASSERT_TRUE(h.execute("INSERT INTO log (note) VALUES ('c')", Json::array(), next, "page-b").is_ok());
  ASSERT_TRUE(h.call("shell:sql.commit", {{"tx", next}}, "page-b").is_ok());
  Outcome notes = h.select("SELECT note FROM log");
  ASSERT_TRUE(notes.is_ok());
  // Only 'c' is there: 'a' was rolled back, and the late 'b' did not run on its own.
  EXPECT_EQ(notes.value(), Json::parse(R"([{"note":"c"}])"));
}

// Turns pairs of query and values into the list that shell:sql.batch takes; a pair ("SELECT 1",
// []) becomes {"query":"SELECT 1","values":[]}.
Json batch_of(std::initializer_list<std::pair<const char*, Json>> statements) {
  Json list = Json::array();
  for (auto& [query, values] : statements) list.push_back({{"query", query}, {"values", values}});
  return list;
}

// Leaves tx out when it is empty, so the batch then runs in a transaction of its own.
Outcome run_batch(SqlHarness& h, Json statements, const std::string& tx = {}) {
  Json args = {{"db", "sqlite:quintavo.db"}, {"statements", std::move(statements)}};
  if (!tx.empty()) args["tx"] = tx;
  return h.call("shell:sql.batch", args);
}

TEST(SqlBatch, AllOrNothingInATransactionOfItsOwn) {
  SqlHarness h(small_schema());
  ASSERT_TRUE(h.load().is_ok());
  {
    RawDb fixture(h.file());
    ASSERT_EQ(fixture.exec("CREATE TRIGGER no_fourth BEFORE INSERT ON log WHEN NEW.note = 'fourth' "
                           "BEGIN SELECT RAISE(ABORT, 'quarta instrução recusada'); END"),
              "");
  }
  // The quantity goes in as 10 and ends as 8, so the second statement sees the work of the first.
  Outcome done = run_batch(h, batch_of({{"INSERT INTO items (id, name, qty) VALUES ($1, $2, $3)", {"p", "Produto", 10}},
                                        {"UPDATE items SET qty = qty - $1 WHERE id = 'p'", {2}},
                                        {"INSERT INTO log (note) VALUES ($1)", {"first"}}}));
  ASSERT_TRUE(done.is_ok()) << error_of(done);
  ASSERT_EQ(done.value().size(), 3u);
  for (const auto& answer : done.value()) EXPECT_EQ(answer["rowsAffected"], 1);

  // The fourth statement fails, so the three before it are undone and the fifth does not run: the
  // quantity must stay 8 and not become 0.
  Outcome refused = run_batch(h, batch_of({{"UPDATE items SET qty = 0 WHERE id = 'p'", Json::array()},
                                           {"INSERT INTO log (note) VALUES ('second')", Json::array()},
                                           {"INSERT INTO log (note) VALUES ('third')", Json::array()},
                                           {"INSERT INTO log (note) VALUES ('fourth')", Json::array()},
                                           {"INSERT INTO log (note) VALUES ('fifth')", Json::array()}}));
  ASSERT_FALSE(refused.is_ok());
  EXPECT_EQ(refused.error(), "quarta instrução recusada");
  // The one-statement rule holds for each item of a batch. The valid 'x' before the bad item is
  // undone too.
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
  // A row from before the batches, to show that a failing batch undoes no more than itself.
  ASSERT_TRUE(h.execute("INSERT INTO log (note) VALUES ('before')", Json::array(), tx).is_ok());
  ASSERT_TRUE(run_batch(h, batch_of({{"INSERT INTO log (note) VALUES ($1)", {"a"}}, {"INSERT INTO log (note) VALUES ($1)", {"b"}}}), tx)
                  .is_ok());
  EXPECT_EQ(count(h, "log"), 0);  // not committed yet
  // 'c' is written and then undone when the next statement names a missing table, while the
  // transaction stays open with its three earlier rows.
  Outcome refused =
      run_batch(h, batch_of({{"INSERT INTO log (note) VALUES ('c')", Json::array()}, {"INSERT INTO nowhere VALUES (1)", Json::array()}}), tx);
  ASSERT_FALSE(refused.is_ok());
  EXPECT_EQ(refused.error(), "no such table: nowhere");
  Outcome inside = h.select("SELECT note FROM log ORDER BY id", Json::array(), tx);
  ASSERT_TRUE(inside.is_ok());
  EXPECT_EQ(inside.value(), Json::parse(R"([{"note":"before"},{"note":"a"},{"note":"b"}])"));
  ASSERT_TRUE(h.call("shell:sql.commit", {{"tx", tx}}).is_ok());
  // The commit after a failed batch still succeeds and brings 'before', 'a' and 'b' together.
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
  // No list, a text, an item without a query, a second item whose query is a number, and values
  // given as a text. In the fourth the first item is valid, and must not run. Two of the raw texts
  // use the delimiter J because the SQL inside contains )".
  for (Json statements : {Json(), Json("INSERT INTO log (note) VALUES ('x')"), Json::parse(R"([{"values":[]}])"),
                          Json::parse(R"J([{"query":"INSERT INTO log (note) VALUES ('x')"},{"query":1}])J"),
                          Json::parse(R"J([{"query":"INSERT INTO log (note) VALUES ($1)","values":"x"}])J")}) {
    Json args = {{"db", "sqlite:quintavo.db"}};
    // Null stands for the missing argument: the key is left out.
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
  // 8 threads of 20 transactions with 3 inserts each make 480 rows in all.
  constexpr int kThreads = 8, kSales = 20;
  std::atomic<int> failures{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < kSales; ++i) {
        // Each thread is a page of its own, so a transaction id that reached the wrong page would
        // be refused and counted as a failure.
        std::string page = "page-" + std::to_string(t);
        // Only one transaction can hold the write lock, so the begins wait for one another, within
        // the busy time.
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
  // Two connections with two waiting places each are far fewer than the 202 calls, so the rest
  // must be kept without blocking the caller or being refused.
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
  // If a full queue made the caller wait, starting the 200 calls would last as long as the slow
  // statements.
  EXPECT_LT(dispatch_time, 100ms);
  for (auto& f : calls) {
    // The bound turns a call that gets no answer into a failure instead of a hang.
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
  // Gives the slow read time to start, so the quick one meets a busy connection.
  std::this_thread::sleep_for(20ms);
  Outcome quick = h.select("SELECT 7 AS v");
  ASSERT_TRUE(quick.is_ok()) << quick.error();
  // Asked after the quick answer arrived: the slow read is still running, so the quick one did not
  // have to wait for its connection.
  EXPECT_EQ(long_read.wait_for(0s), std::future_status::timeout) << "the quick read waited for the slow one";
  Outcome slow_answer = long_read.get();
  ASSERT_TRUE(slow_answer.is_ok());
  EXPECT_EQ(slow_answer.value()[0]["n"], 3000000);
}

TEST(SqlTimeLimit, AStatementPastTheLimitStopsAndTheConnectionServesTheNextCall) {
  Limits limits = default_limits();
  limits.max_connections = 1;  // every call below runs on the same connection
  // Far below the default limit of a transaction, so the third case is stopped by this limit too
  // and answers kTooLongText.
  limits.statement_limit = 300ms;
  SqlHarness h(small_schema(), limits);
  ASSERT_TRUE(h.load().is_ok());
  struct Case {
    const char* op;
    std::string query;
    bool in_transaction;
  };
  // A read, a write on its own, and a write inside an open transaction, all around the same
  // endless query.
  const Case cases[] = {
      {"shell:sql.select", kEndless, false},
      {"shell:sql.execute", "INSERT INTO log (note) SELECT 'x' FROM (" + kEndless + ")", false},
      {"shell:sql.execute", "INSERT INTO log (note) SELECT 'x' FROM (" + kEndless + ")", true},
  };
  for (const auto& c : cases) {
    std::string tx = c.in_transaction ? h.begin() : std::string();
    if (c.in_transaction) {
      ASSERT_FALSE(tx.empty());
      // A finished write before the stopped one; once the transaction has ended the count must be
      // 0, not 1.
      ASSERT_TRUE(h.execute("INSERT INTO log (note) VALUES ('before')", Json::array(), tx).is_ok());
    }
    auto t0 = std::chrono::steady_clock::now();
    Outcome o = h.call(c.op, SqlHarness::statement(c.query, {}, tx));
    auto took = std::chrono::steady_clock::now() - t0;
    ASSERT_FALSE(o.is_ok()) << c.query;
    EXPECT_EQ(o.error(), kTooLongText) << c.query;
    EXPECT_GE(took, 300ms);
    EXPECT_LT(took, 5s);
    if (c.in_transaction) h.call("shell:sql.rollback", {{"tx", tx}});
    // The stop must not stay on the connection: the next statement on it runs in full.
    Outcome next = h.select("SELECT 5 AS v");
    ASSERT_TRUE(next.is_ok()) << next.error();
    EXPECT_EQ(next.value(), Json::parse(R"([{"v":5}])"));
    EXPECT_EQ(count(h, "log"), 0);
  }
  // Quick statements are untouched by the limit.
  ASSERT_TRUE(h.execute("INSERT INTO log (note) VALUES ('kept')").is_ok());
  EXPECT_EQ(count(h, "log"), 1);
}

TEST(SqlTimeLimit, CloseSuspendAndExitStopARunningStatementAtOnce) {
  struct Case {
    const char* how;
    const char* answer;
  };
  // The answer tells the page why its statement ended, and differs for each of the three ways.
  const Case cases[] = {{"close", "Banco de dados fechado"}, {"suspend", kSuspendedText}, {"exit", "O Quintavo está encerrando"}};
  for (const auto& c : cases) {
    SqlHarness h(small_schema());
    ASSERT_TRUE(h.load().is_ok());
    auto endless = h.start("shell:sql.select", SqlHarness::statement(kEndless, {}, ""));
    // Time for the statement to get going; the next check shows that it is still unanswered before
    // the stop.
    std::this_thread::sleep_for(100ms);
    ASSERT_EQ(endless.wait_for(0s), std::future_status::timeout) << c.how;
    auto t0 = std::chrono::steady_clock::now();
    std::string how = c.how;
    // The harness's page is the only one that loaded the database, so its close is the last one
    // and shuts the pool.
    if (how == "close") ASSERT_TRUE(h.call("shell:sql.close", Json::object()).is_ok());
    else if (how == "suspend") h.service().suspend();
    else h.service().close_all();
    // The default statement limit is 60000 ms, so an end within 1 s comes from the stop and not
    // from the limit.
    EXPECT_LT(std::chrono::steady_clock::now() - t0, 1s) << c.how;
    ASSERT_EQ(endless.wait_for(1s), std::future_status::ready) << c.how;
    Outcome o = endless.get();
    ASSERT_FALSE(o.is_ok()) << c.how;
    EXPECT_EQ(o.error(), c.answer) << c.how;
    // Only a suspend can be taken back. The select needs no new load, because the pool stayed in
    // its entry.
    if (how == "suspend") {
      h.service().resume();
      Outcome next = h.select("SELECT 1 AS v");
      EXPECT_TRUE(next.is_ok()) << error_of(next);
    }
  }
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
  // This load makes a new pool but runs no migrations, since the first load cleared them from the
  // entry.
  ASSERT_TRUE(h.load().is_ok());
  Outcome notes = h.select("SELECT note FROM log");
  ASSERT_TRUE(notes.is_ok());
  EXPECT_EQ(notes.value(), Json::parse(R"([{"note":"committed"}])"));
  EXPECT_TRUE(h.call("shell:sql.close", Json::object()).is_ok());
}

// A page's close is its own: its transaction is rolled back and its calls
// need a new load, while another page's transaction and calls go on.
TEST(SqlClose, APagesCloseLeavesTheOtherPagesWorking) {
  SqlHarness h(small_schema());
  // Both pages are recorded as users of the same entry, so the close of page-b is not the last
  // one.
  ASSERT_TRUE(h.call("shell:sql.load", {{"db", "sqlite:quintavo.db"}}, "page-a").is_ok());
  ASSERT_TRUE(h.call("shell:sql.load", {{"db", "sqlite:quintavo.db"}}, "page-b").is_ok());
  std::string a_tx = h.begin("page-a");
  ASSERT_FALSE(a_tx.empty());
  ASSERT_TRUE(h.execute("INSERT INTO log (note) VALUES ('a in tx')", Json::array(), a_tx, "page-a").is_ok());
  Outcome closed = h.call("shell:sql.close", {{"db", "sqlite:quintavo.db"}}, "page-b");
  ASSERT_TRUE(closed.is_ok()) << closed.error();

  ASSERT_TRUE(h.execute("INSERT INTO log (note) VALUES ('a again')", Json::array(), a_tx, "page-a").is_ok());
  Outcome commit = h.call("shell:sql.commit", {{"tx", a_tx}}, "page-a");
  ASSERT_TRUE(commit.is_ok()) << commit.error();
  ASSERT_TRUE(h.execute("INSERT INTO log (note) VALUES ('a after')", Json::array(), "", "page-a").is_ok());
  EXPECT_EQ(count(h, "log"), 3);  // page-1, which never closed, reads too

  // The pool is loaded, but page-b is in the closed set, so it is refused until its next load
  // takes it out.
  Outcome b = h.select("SELECT 1", Json::array(), "", "page-b");
  ASSERT_FALSE(b.is_ok());
  EXPECT_EQ(b.error(), "Banco de dados não carregado: sqlite:quintavo.db");
  ASSERT_TRUE(h.call("shell:sql.load", {{"db", "sqlite:quintavo.db"}}, "page-b").is_ok());
  EXPECT_TRUE(h.select("SELECT 1", Json::array(), "", "page-b").is_ok());

  // A transaction of the closing page goes with its close; the other page then gets the lock.
  std::string b_tx = h.begin("page-b");
  ASSERT_FALSE(b_tx.empty());
  ASSERT_TRUE(h.execute("INSERT INTO log (note) VALUES ('b in tx')", Json::array(), b_tx, "page-b").is_ok());
  ASSERT_TRUE(h.call("shell:sql.close", Json::object(), "page-b").is_ok());
  // The pool is still there for page-a, so the commit gets past the flags and fails because no
  // pool owns the id.
  Outcome b_late = h.call("shell:sql.commit", {{"tx", b_tx}}, "page-b");
  ASSERT_FALSE(b_late.is_ok());
  EXPECT_EQ(b_late.error(), kTransactionGoneText);
  std::string again = h.begin("page-a");
  ASSERT_FALSE(again.empty());
  ASSERT_TRUE(h.call("shell:sql.rollback", {{"tx", again}}, "page-a").is_ok());
  EXPECT_EQ(count(h, "log"), 3);
}

TEST(SqlSuspend, RollsBackClosesRefusesAndResumes) {
  SqlHarness h(small_schema());
  ASSERT_TRUE(h.load().is_ok());
  ASSERT_TRUE(h.execute("INSERT INTO log (note) VALUES ('before')").is_ok());
  std::string tx = h.begin();
  ASSERT_TRUE(h.execute("INSERT INTO log (note) VALUES ('uncommitted')", Json::array(), tx).is_ok());
  // Calls already queued when the restore starts still finish.
  std::vector<std::future<Outcome>> queued;
  // These writes need the lock that the open transaction holds, so they can finish only once
  // suspend has rolled it back: the rollback has to come before the wait for the queue.
  for (int i = 0; i < 20; ++i)
    queued.push_back(h.start("shell:sql.execute", SqlHarness::statement("INSERT INTO log (note) VALUES ('q')", {}, "")));
  h.service().suspend();
  for (auto& f : queued) {
    // A wait of 0 s: the answers must already be there when suspend returns.
    ASSERT_EQ(f.wait_for(0s), std::future_status::ready);
    Outcome o = f.get();
    ASSERT_TRUE(o.is_ok()) << o.error();
  }
  // The log goes when the last connection closes, so no connection of the pool is left.
  EXPECT_FALSE(std::filesystem::exists(h.file().string() + "-wal"));
  {
    RawDb raw(h.file());  // the file is free for the restore
    sqlite3_busy_timeout(raw.handle(), 0);
    // 'before' and the 20 queued rows make 21; 'uncommitted' is not among them.
    EXPECT_EQ(raw.scalar("SELECT COUNT(*) FROM log"), "21");
    // Takes the write lock with a busy time of 0, so it fails if a connection still holds it.
    EXPECT_EQ(raw.exec("BEGIN EXCLUSIVE; COMMIT"), "");
  }
  // The arguments carry a query that load and begin do not look at, so one set serves the four
  // operations.
  for (const char* op : {"shell:sql.load", "shell:sql.execute", "shell:sql.select", "shell:sql.begin"}) {
    Outcome o = h.call(op, SqlHarness::statement("SELECT 1", {}, ""));
    ASSERT_FALSE(o.is_ok()) << op;
    EXPECT_EQ(o.error(), kSuspendedText) << op;
  }
  Outcome commit = h.call("shell:sql.commit", {{"tx", tx}});
  ASSERT_FALSE(commit.is_ok());
  // The flag is tested before the transaction is looked up, so the id's own end does not show
  // until after resume.
  EXPECT_EQ(commit.error(), kSuspendedText);

  h.service().resume();
  // No load comes before this read: the suspended pool opens its connections again when it is
  // used.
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
  // The database is loaded, so each refusal comes from the argument check alone. A dictionary is
  // refused when it is a text, when it holds something other than texts, and when shape is not
  // columns. The commit lacks its required tx, and the close gets a db that is neither a text nor
  // absent.
  const Case cases[] = {
      {"shell:sql.execute", {{"db", "sqlite:quintavo.db"}}, "Argumento inválido em shell:sql.execute: query deve ser um texto"},
      {"shell:sql.select", {{"db", 3}, {"query", "SELECT 1"}}, "Argumento inválido em shell:sql.select: db deve ser um texto"},
      {"shell:sql.select", {{"db", "sqlite:quintavo.db"}, {"query", "SELECT 1"}, {"values", "x"}},
       "Argumento inválido em shell:sql.select: values deve ser uma lista"},
      {"shell:sql.select", {{"db", "sqlite:quintavo.db"}, {"query", "SELECT 1"}, {"tx", 5}},
       "Argumento inválido em shell:sql.select: tx deve ser um texto"},
      {"shell:sql.select", {{"db", "sqlite:quintavo.db"}, {"query", "SELECT 1"}, {"shape", "table"}},
       "Argumento inválido em shell:sql.select: shape deve ser \"rows\" ou \"columns\""},
      {"shell:sql.select", {{"db", "sqlite:quintavo.db"}, {"query", "SELECT 1"}, {"shape", "columns"}, {"dictionary", "a"}},
       "Argumento inválido em shell:sql.select: dictionary deve ser uma lista de nomes de coluna, com shape \"columns\""},
      {"shell:sql.select", {{"db", "sqlite:quintavo.db"}, {"query", "SELECT 1"}, {"shape", "columns"}, {"dictionary", {"a", 2}}},
       "Argumento inválido em shell:sql.select: dictionary deve ser uma lista de nomes de coluna, com shape \"columns\""},
      {"shell:sql.select", {{"db", "sqlite:quintavo.db"}, {"query", "SELECT 1"}, {"dictionary", {"a"}}},
       "Argumento inválido em shell:sql.select: dictionary deve ser uma lista de nomes de coluna, com shape \"columns\""},
      {"shell:sql.commit", Json::object(), "Argumento inválido em shell:sql.commit: tx deve ser um texto"},
      {"shell:sql.close", {{"db", false}}, "Argumento inválido em shell:sql.close: db deve ser um texto"},
  };
  for (const auto& c : cases) {
    Outcome o = h.call(c.op, c.args);
    ASSERT_FALSE(o.is_ok()) << c.op << " " << c.args.dump();
    EXPECT_EQ(o.error(), c.error);
  }
  // values may be left out altogether; only a value of another type is refused.
  Outcome no_values = h.call("shell:sql.select", {{"db", "sqlite:quintavo.db"}, {"query", "SELECT 2 AS v"}});
  ASSERT_TRUE(no_values.is_ok()) << no_values.error();
  EXPECT_EQ(no_values.value(), Json::parse(R"([{"v":2}])"));
}

}  // namespace
}  // namespace quintavo::shell::sql
