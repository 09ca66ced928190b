#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <mutex>
#include <set>
#include <thread>

#include "main/backups/app_backups.h"
#include "main/backups/backups.h"
#include "main/backups/schema_shape.h"
#include "main/testing/host_process.h"
#include "main/testing/sqlite_files.h"
#include "shell/sql/migrator.h"
#include "shell/sql/testing/sql_harness.h"

namespace quintavo::backups {
namespace {

using quintavo::testing::names_in;
using quintavo::testing::TempDir;
using quintavo::testing::TestDb;

// Three migrations stand in for the program's list; the rules do not depend on its length.
std::vector<shell::sql::Migration> shop_migrations() {
  return {{1, "create_sales", "CREATE TABLE sales (id INTEGER PRIMARY KEY, label TEXT);"},
          {2, "create_payments",
           "CREATE TABLE payments (\n  id TEXT PRIMARY KEY,\n  sale_id INTEGER NOT NULL,\n  value REAL NOT NULL DEFAULT 0\n);\n"
           "CREATE INDEX idx_payments_sale ON payments (sale_id);"},
          {3, "add_note_to_sales", "ALTER TABLE sales ADD COLUMN note TEXT;"}};
}

const KnownMigrations& known() {
  static const KnownMigrations k = known_migrations_of(shop_migrations());
  return k;
}

std::string hex(const std::string& bytes) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (unsigned char c : bytes) out += {digits[c >> 4], digits[c & 15]};
  return out;
}

struct Row {
  Row(std::int64_t v, int ok = 1, std::string sum = {}) : version(v), success(ok), checksum(std::move(sum)) {}
  std::int64_t version;
  int success;
  std::string checksum;  // empty: the known one
};

std::vector<Row> all_known() { return {{1}, {2}, {3}}; }

// A database as the SQL bridge leaves it: the known migrations among `rows`
// (all of them when there is none) applied by the bridge's own migrator, then
// the bookkeeping rows made exactly `rows`, and two sales.
void write_shop(TestDb& db, const std::string& label, const std::vector<Row>& rows, bool bookkeeping = true) {
  std::vector<shell::sql::Migration> applied;
  for (const auto& m : shop_migrations())
    if (rows.empty() || std::any_of(rows.begin(), rows.end(), [&](const Row& r) { return r.version == m.version; }))
      applied.push_back(m);
  shell::sql::Connection made;
  ASSERT_TRUE(made.open(":memory:", std::chrono::milliseconds(0), true).is_ok());
  ASSERT_TRUE(shell::sql::migrate(made, applied).is_ok());
  sqlite3_backup* copy = sqlite3_backup_init(db.get(), "main", made.handle(), "main");
  ASSERT_NE(copy, nullptr) << sqlite3_errmsg(db.get());
  ASSERT_EQ(sqlite3_backup_step(copy, -1), SQLITE_DONE);
  ASSERT_EQ(sqlite3_backup_finish(copy), SQLITE_OK);
  const std::string table = shell::sql::kMigrationTable;
  db.exec("DELETE FROM " + table);
  for (const auto& r : rows) {
    auto it = known().checksums.find(r.version);
    std::string sum = !r.checksum.empty() ? r.checksum : it != known().checksums.end() ? it->second : std::string(48, 'u');
    db.exec("INSERT INTO " + table + " (version, description, success, checksum, execution_time) VALUES (" +
            std::to_string(r.version) + ", 'm', " + std::to_string(r.success) + ", x'" + hex(sum) + "', 10)");
  }
  if (!bookkeeping) db.exec("DROP TABLE " + table);
  db.exec("INSERT INTO sales(label) VALUES ('" + label + "'), ('" + label + "')");
}

// The SQL bridge as a restore meets it: suspending closes its connection.
struct BridgeStandIn : DatabaseGate {
  TestDb* connection = nullptr;
  bool refuse = false;
  int suspends = 0, resumes = 0;
  bool suspend() override {
    ++suspends;
    if (refuse) return false;
    if (connection) connection->close();
    return true;
  }
  void resume() override { ++resumes; }
};

class Restore : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(places.data_dir);
    bridge = std::make_unique<TestDb>(places.live());
    bridge->exec("PRAGMA wal_autocheckpoint=0");
    write_shop(*bridge, "A", all_known());
    // A committed row that lives only in the write-ahead log.
    bridge->exec("INSERT INTO sales(label) VALUES ('A-log')");
    gate.connection = bridge.get();
  }

  std::vector<std::string> labels_of(const std::filesystem::path& file) {
    TestDb db(file, false, false);
    return db.column("SELECT label FROM sales ORDER BY id");
  }

  std::vector<std::string> before_restore_copies() {
    std::vector<std::string> out;
    for (auto& name : names_in(places.backups()))
      if (name.starts_with("Quintavo-before-restore-")) out.push_back(name);
    return out;
  }

  std::vector<std::string> temporary_files() {
    std::vector<std::string> out;
    for (auto& name : names_in(places.data_dir))
      if (name.starts_with(".")) out.push_back(name);
    return out;
  }

  TempDir scratch;
  Places places{scratch.path() / "dados"};
  std::unique_ptr<TestDb> bridge;
  BridgeStandIn gate;
};

const std::vector<std::string> kLiveLabels = {"A", "A", "A-log"};

TEST_F(Restore, InstallsTheChosenDatabaseAndKeepsTheOldOneAside) {
  auto src = scratch.path() / "Quintavo-backup-2024-01-01.db";
  {
    TestDb chosen(src, true, /*wal=*/false);
    write_shop(chosen, "B", all_known());
  }
  auto result = import_backup(places, &gate, known(), src.string());
  ASSERT_TRUE(result.is_ok()) << result.message();
  EXPECT_TRUE(result.value().is_null());
  EXPECT_EQ(gate.suspends, 1);
  EXPECT_EQ(gate.resumes, 0);  // stays suspended until the program restarts

  // Only the chosen content: the old log was not replayed onto it.
  EXPECT_EQ(labels_of(places.live()), (std::vector<std::string>{"B", "B"}));
  EXPECT_EQ(names_in(places.data_dir), (std::vector<std::string>{"backups", "quintavo.db"}));
  auto header = quintavo::testing::read_bytes(places.live()).substr(18, 2);
  EXPECT_EQ(header, std::string("\x02\x02")) << "installed in WAL mode";
  EXPECT_EQ(TestDb(places.live(), false, false).text("PRAGMA integrity_check"), "ok");

  auto aside = before_restore_copies();
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_EQ(labels_of(places.backups() / aside[0]), kLiveLabels);
  // The chosen file is left as it was, with no side files next to it.
  EXPECT_EQ(labels_of(src), (std::vector<std::string>{"B", "B"}));
}

TEST_F(Restore, RefusesWhatIsNotASoundBackupLeavingEverythingUntouched) {
  struct Case {
    const char* what;
    std::string file;
    std::function<void(const std::filesystem::path&)> make;
    std::string refusal;
  };
  auto shop = [](std::vector<Row> rows, bool bookkeeping = true) {
    return [rows, bookkeeping](const std::filesystem::path& p) {
      TestDb db(p);
      write_shop(db, "B", rows, bookkeeping);
    };
  };
  // A sound shop whose schema `sql` then changes.
  auto altered = [](std::string sql) {
    return [sql](const std::filesystem::path& p) {
      TestDb db(p);
      write_shop(db, "B", all_known());
      db.exec(sql);
    };
  };
  auto live = places.live();
  const SchemaShape live_shape = *schema_shape(bridge->get());
  std::vector<Case> cases = {
      {"a text file renamed .db", "texto.db",
       [](auto& p) { quintavo::testing::write_bytes(p, "id;nome\n1;Cerveja\n"); }, std::string(kNotABackupText)},
      {"an empty file", "vazio.db", [](auto& p) { quintavo::testing::write_bytes(p, ""); },
       std::string(kNotABackupText)},
      {"a newer version", "nova.db", shop({{1}, {2}, {3}, {4}}), std::string(kNewerBackupText)},
      {"an unknown version", "desconhecida.db", shop({{1}, {2}, {-7}}), std::string(kNotABackupText)},
      {"a failed migration", "falhou.db", shop({{1}, {2, 0}}), std::string(kNotABackupText)},
      {"a changed checksum", "alterada.db", shop({{1}, {2, 1, std::string(48, 'x')}}), std::string(kNotABackupText)},
      {"a short checksum", "curta.db", shop({{1, 1, "abc"}}), std::string(kNotABackupText)},
      {"no bookkeeping table", "outro.db", shop({}, false), std::string(kNotABackupText)},
      {"an empty bookkeeping table", "sem-versoes.db", shop({}), std::string(kNotABackupText)},
      {"a shop table dropped", "sem-vendas.db", altered("DROP TABLE sales"), std::string(kNotABackupText)},
      // A schema that is not the migrations': what a copy adds, drops or changes.
      {"a trigger added", "gatilho.db",
       altered("CREATE TRIGGER halve AFTER INSERT ON payments BEGIN UPDATE payments SET value = value / 2 "
               "WHERE id = NEW.id; END"),
       std::string(kNotABackupText)},
      {"a trigger that empties a table", "apaga.db",
       altered("CREATE TRIGGER wipe AFTER INSERT ON sales BEGIN DELETE FROM payments; END"), std::string(kNotABackupText)},
      {"a view added", "visao.db", altered("CREATE VIEW big AS SELECT * FROM payments WHERE value > 100"),
       std::string(kNotABackupText)},
      {"an index added", "indice.db", altered("CREATE INDEX idx_sales_label ON sales (label)"),
       std::string(kNotABackupText)},
      {"an index dropped", "sem-indice.db", altered("DROP INDEX idx_payments_sale"), std::string(kNotABackupText)},
      {"an index on another column", "outro-indice.db",
       altered("DROP INDEX idx_payments_sale; CREATE INDEX idx_payments_sale ON payments (value)"),
       std::string(kNotABackupText)},
      {"a table added", "tabela.db", altered("CREATE TABLE extra (x)"), std::string(kNotABackupText)},
      {"a column dropped", "sem-coluna.db", altered("ALTER TABLE sales DROP COLUMN note"), std::string(kNotABackupText)},
      {"a column added", "coluna.db", altered("ALTER TABLE sales ADD COLUMN extra TEXT"), std::string(kNotABackupText)},
      {"a column renamed", "renomeada.db", altered("ALTER TABLE payments RENAME COLUMN value TO amount"),
       std::string(kNotABackupText)},
      {"a table made again with another default", "padrao.db",
       altered("DROP TABLE payments; CREATE TABLE payments (\n  id TEXT PRIMARY KEY,\n  sale_id INTEGER NOT NULL,\n"
               "  value REAL NOT NULL DEFAULT 1\n); CREATE INDEX idx_payments_sale ON payments (sale_id)"),
       std::string(kNotABackupText)},
      {"the bookkeeping table made again", "controle.db",
       altered("CREATE TABLE kept AS SELECT * FROM applied_migrations; DROP TABLE applied_migrations; "
               "CREATE TABLE applied_migrations (version INTEGER PRIMARY KEY, description TEXT, installed_on TEXT, "
               "success INTEGER, checksum BLOB, execution_time INTEGER); "
               "INSERT INTO applied_migrations SELECT * FROM kept; DROP TABLE kept"),
       std::string(kNotABackupText)},
      {"a version skipped", "salto.db", shop({{1}, {3}}), std::string(kNotABackupText)},
      {"a version recorded twice", "dupla.db",
       [](auto& p) {
         TestDb db(p);
         write_shop(db, "B", all_known());
         db.exec("CREATE TABLE copy AS SELECT * FROM applied_migrations; DROP TABLE applied_migrations; "
                 "ALTER TABLE copy RENAME TO applied_migrations; INSERT INTO applied_migrations SELECT * FROM "
                 "applied_migrations WHERE version = 3");
       },
       std::string(kNotABackupText)},
      {"a truncated database", "cortado.db",
       [&](auto& p) {
         auto full = scratch.path() / "inteiro.db";
         {
           TestDb db(full, true, false);
           write_shop(db, "B", all_known());
           db.exec("CREATE TABLE filler(b BLOB)");
           for (int i = 0; i < 40; ++i) db.exec("INSERT INTO filler VALUES (randomblob(4000))");
         }
         auto bytes = quintavo::testing::read_bytes(full);
         quintavo::testing::write_bytes(p, bytes.substr(0, bytes.size() / 2));
       },
       std::string(kNotABackupText)},
      {"the live file", "", nullptr, std::string(kSameAsLiveText)},
      {"a link to the live file", "atalho.db", [&](auto& p) { std::filesystem::create_symlink(live, p); },
       std::string(kSameAsLiveText)},
      {"a link to the live log", "log.db",
       [&](auto& p) { std::filesystem::create_symlink(live.native() + "-wal", p); }, std::string(kSameAsLiveText)},
      {"another extension", "backup.sqlite", shop(all_known()),
       "Extensão de arquivo não permitida (esperado: .db)"},
      {"a missing file", "nao-existe.db", nullptr, "Arquivo não encontrado: " + (scratch.path() / "nao-existe.db").string()},
  };
  for (const auto& c : cases) {
    auto src = c.file.empty() ? live : scratch.path() / c.file;
    if (c.make) c.make(src);
    auto result = import_backup(places, &gate, known(), src.string());
    ASSERT_FALSE(result.is_ok()) << c.what;
    EXPECT_EQ(result.message(), c.refusal) << c.what;
    EXPECT_EQ(gate.suspends, 0) << c.what;
    EXPECT_FALSE(std::filesystem::exists(places.backups())) << c.what;
    EXPECT_EQ(temporary_files(), std::vector<std::string>{}) << c.what;
    EXPECT_EQ(bridge->column("SELECT label FROM sales ORDER BY id"), kLiveLabels) << c.what;
    EXPECT_EQ(*schema_shape(bridge->get()), live_shape) << c.what;
  }
}

TEST_F(Restore, RefusedWhileAnotherProcessHoldsTheDatabase) {
  auto src = scratch.path() / "backup.db";
  {
    TestDb chosen(src);
    write_shop(chosen, "B", all_known());
  }
  // The child must start with no connection to the file inherited from this
  // process: the engine keeps per-file lock bookkeeping that fork would copy.
  bridge->close();
  gate.connection = nullptr;
  int ready[2], release[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(release), 0);
  pid_t child = ::fork();
  if (child == 0) {
    ::close(release[1]);
    // Another window of the program: one idle connection that has read the database.
    sqlite3* db = nullptr;
    sqlite3_open_v2(places.live().c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    bool ok = sqlite3_exec(db, "SELECT count(*) FROM sales", nullptr, nullptr, nullptr) == SQLITE_OK;
    char byte = ok ? 'y' : 'n';
    (void)!::write(ready[1], &byte, 1);
    (void)!::read(release[0], &byte, 1);
    sqlite3_close(db);
    ::_exit(0);
  }
  ::close(release[0]);
  ::close(ready[1]);
  char byte = 0;
  ASSERT_EQ(::read(ready[0], &byte, 1), 1);
  ASSERT_EQ(byte, 'y');

  auto result = import_backup(places, &gate, known(), src.string());
  ::close(release[1]);
  ::close(ready[0]);
  int status = 0;
  ::waitpid(child, &status, 0);

  ASSERT_FALSE(result.is_ok());
  EXPECT_EQ(result.message(), kOtherWindowsText);
  EXPECT_EQ(gate.suspends, 1);
  EXPECT_EQ(gate.resumes, 1);
  EXPECT_EQ(temporary_files(), std::vector<std::string>{});
  EXPECT_EQ(labels_of(places.live()), kLiveLabels);
  // Once the other window is gone the same restore goes through.
  auto again = import_backup(places, &gate, known(), src.string());
  ASSERT_TRUE(again.is_ok()) << again.message();
  EXPECT_EQ(labels_of(places.live()), (std::vector<std::string>{"B", "B"}));
}

TEST_F(Restore, RefusedWhenTheBridgeCannotBeSuspended) {
  auto src = scratch.path() / "backup.db";
  {
    TestDb chosen(src);
    write_shop(chosen, "B", all_known());
  }
  gate.refuse = true;
  auto result = import_backup(places, &gate, known(), src.string());
  ASSERT_FALSE(result.is_ok());
  EXPECT_EQ(result.message(), kSuspendFailedText);
  EXPECT_EQ(gate.resumes, 0);
  EXPECT_EQ(temporary_files(), std::vector<std::string>{});
  EXPECT_EQ(bridge->column("SELECT label FROM sales ORDER BY id"), kLiveLabels);
}

TEST_F(Restore, WithoutALiveDatabaseInstallsTheChosenFile) {
  bridge.reset();
  std::filesystem::remove(places.live());
  ASSERT_FALSE(std::filesystem::exists(places.live()));
  auto src = scratch.path() / "backup.db";
  {
    TestDb chosen(src);
    write_shop(chosen, "B", all_known());
  }
  auto result = import_backup(places, nullptr, known(), src.string());
  ASSERT_TRUE(result.is_ok()) << result.message();
  EXPECT_EQ(labels_of(places.live()), (std::vector<std::string>{"B", "B"}));
  EXPECT_TRUE(std::filesystem::is_directory(places.backups()));
  EXPECT_TRUE(before_restore_copies().empty());
}

// A copy made by an earlier version, which knew only the first migrations,
// is restored as it is: the bridge applies the others at the next start.
TEST_F(Restore, AnOlderCopyIsRestoredAsItWas) {
  auto src = scratch.path() / "Quintavo-backup-antigo.db";
  {
    TestDb chosen(src, true, false);
    write_shop(chosen, "B", {{1}, {2}});
  }
  auto result = import_backup(places, &gate, known(), src.string());
  ASSERT_TRUE(result.is_ok()) << result.message();
  EXPECT_EQ(labels_of(places.live()), (std::vector<std::string>{"B", "B"}));
  TestDb restored(places.live(), false, false);
  EXPECT_EQ(restored.column("SELECT name FROM pragma_table_info('sales') ORDER BY cid"),
            (std::vector<std::string>{"id", "label"}));
  EXPECT_EQ(restored.column("SELECT version FROM applied_migrations ORDER BY version"),
            (std::vector<std::string>{"1", "2"}));
}

// The reference a copy is held to is the bridge's own work: the program's 55
// migrations leave the tables the migrations' schema file lists, and a
// database the bridge migrated has that very shape.
TEST(RestoreSchema, TheReferenceIsWhatTheBridgeMakes) {
  std::ifstream in(std::filesystem::path(__FILE__).parent_path().parent_path() / "migrations" / "expected_schema.txt");
  ASSERT_TRUE(in);
  std::vector<std::string> expected;
  for (std::string line; std::getline(in, line);)
    if (line.starts_with("table ")) expected.push_back(line.substr(6));
  auto shape = migrated_shape(known_migrations().migrations);
  ASSERT_TRUE(shape);
  std::vector<std::string> tables;
  for (const auto& line : *shape)
    if (line.starts_with("entry\ttable\t")) tables.push_back(line.substr(12, line.find('\t', 12) - 12));
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(tables.size(), 35u);
  EXPECT_EQ(tables, expected);

  using shell::sql::testing::SqlHarness;
  SqlHarness h(known_migrations().migrations);
  ASSERT_TRUE(h.load().is_ok());
  TestDb migrated(h.file(), false);
  EXPECT_EQ(schema_shape(migrated.get()), shape);
}

TEST(RestoreSchema, TextIsComparedWithItsBlanksNormalised) {
  struct Case {
    const char* sql;
    const char* normalised;
  } cases[] = {
      {"CREATE TABLE t (\n  a TEXT,\n  b REAL\n)", "CREATE TABLE t (a TEXT, b REAL)"},
      {"CREATE  TABLE\tt(a TEXT , b REAL )", "CREATE TABLE t(a TEXT, b REAL)"},
      {"CREATE TABLE t (a TEXT DEFAULT 'a  b\n c')", "CREATE TABLE t (a TEXT DEFAULT 'a  b\n c')"},
      {"CREATE TABLE \"my  t\" ([a  b] TEXT, `c  d` TEXT)", "CREATE TABLE \"my  t\" ([a  b] TEXT, `c  d` TEXT)"},
      {"CREATE TABLE t (a TEXT DEFAULT 'it''s  x' , b)", "CREATE TABLE t (a TEXT DEFAULT 'it''s  x', b)"},
  };
  for (const auto& c : cases) EXPECT_EQ(normalised_sql(c.sql), c.normalised) << c.sql;
}

// The real SQL bridge under a restore: a writer streams inserts while
// import_backup runs; every insert the bridge answered ok is in the copy put
// aside before the restore.
TEST(RestoreWithBridge, NoAnsweredWriteIsLost) {
  using shell::sql::testing::SqlHarness;
  std::vector<shell::sql::Migration> schema = {{1, "create_notes", "CREATE TABLE notes (n INTEGER PRIMARY KEY);"}};
  KnownMigrations k = known_migrations_of(schema);
  struct Gate : DatabaseGate {
    shell::sql::SqlService* service;
    bool suspend() override { return service->suspend(), true; }
    void resume() override { service->resume(); }
  };
  SqlHarness h(schema);
  ASSERT_TRUE(h.load().is_ok());
  Places places{h.folder()};
  ASSERT_TRUE(h.execute("INSERT INTO notes (n) VALUES (-1)").is_ok());
  auto src = h.folder().parent_path() / "backup.db";
  ASSERT_TRUE(export_backup(places, src.string()).is_ok());
  Gate gate;
  gate.service = &h.service();

  std::atomic<bool> done{false};
  std::mutex mu;
  std::vector<int> answered;
  std::vector<std::thread> writers;
  for (int w = 0; w < 4; ++w)
    writers.emplace_back([&, w] {
      for (int i = w; !done; i += 4) {
        if (h.execute("INSERT INTO notes (n) VALUES ($1)", {i}).is_ok()) {
          std::lock_guard lock(mu);
          answered.push_back(i);
        }
      }
    });
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  Result<Json> result = import_backup(places, &gate, k, src.string());
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  done = true;
  for (auto& t : writers) t.join();
  ASSERT_TRUE(result.is_ok()) << result.message();
  ASSERT_GT(answered.size(), 0u);
  std::string aside;
  for (auto& e : std::filesystem::directory_iterator(places.backups()))
    if (e.path().filename().string().starts_with("Quintavo-before-restore-")) aside = e.path().string();
  ASSERT_FALSE(aside.empty());
  TestDb copy(aside, false, false);
  auto kept = copy.column("SELECT n FROM notes");
  std::set<std::string> in_copy(kept.begin(), kept.end());
  for (int i : answered) EXPECT_TRUE(in_copy.contains(std::to_string(i))) << "insert " << i << " was lost";
  // The restored file holds the chosen content only.
  EXPECT_EQ(TestDb(places.live(), false, false).column("SELECT n FROM notes"), std::vector<std::string>{"-1"});
}

}  // namespace
}  // namespace quintavo::backups
