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
#include "main/testing/host_process.h"
#include "shell/digest/sha384.h"
#include "main/testing/sqlite_files.h"
#include "shell/sql/testing/sql_harness.h"

namespace quintavo::backups {
namespace {

using quintavo::testing::names_in;
using quintavo::testing::TempDir;
using quintavo::testing::TestDb;

// Three migrations stand in for the program's list; the rules do not depend on its length.
KnownMigrations known() {
  KnownMigrations k;
  k.table = "_migracoes";
  for (int v = 1; v <= 3; ++v) k.checksums[v] = std::string(48, static_cast<char>(0x40 + v));
  k.tables = {"sales"};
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

// A database as the SQL bridge leaves it: the bookkeeping table and one shop table.
void write_shop(TestDb& db, const std::string& label, const std::vector<Row>& rows, bool bookkeeping = true) {
  auto k = known();
  if (bookkeeping) {
    db.exec("CREATE TABLE " + k.table +
            "(version INTEGER PRIMARY KEY, description TEXT NOT NULL, installed_on TIMESTAMP NOT NULL DEFAULT "
            "CURRENT_TIMESTAMP, success BOOLEAN NOT NULL, checksum BLOB NOT NULL, execution_time INTEGER NOT NULL)");
    for (const auto& r : rows) {
      std::string sum = r.checksum.empty() ? k.checksums[r.version] : r.checksum;
      db.exec("INSERT INTO " + k.table + " VALUES (" + std::to_string(r.version) + ", 'm', CURRENT_TIMESTAMP, " +
              std::to_string(r.success) + ", x'" + hex(sum) + "', 10)");
    }
  }
  db.exec("CREATE TABLE sales(id INTEGER PRIMARY KEY, label TEXT)");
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
  ASSERT_TRUE(result.is_ok()) << result.error();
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
  auto live = places.live();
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
      {"a shop table dropped", "sem-vendas.db",
       [](auto& p) {
         TestDb db(p);
         write_shop(db, "B", all_known());
         db.exec("DROP TABLE sales");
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
    EXPECT_EQ(result.error(), c.refusal) << c.what;
    EXPECT_EQ(gate.suspends, 0) << c.what;
    EXPECT_FALSE(std::filesystem::exists(places.backups())) << c.what;
    EXPECT_EQ(temporary_files(), std::vector<std::string>{}) << c.what;
    EXPECT_EQ(bridge->column("SELECT label FROM sales ORDER BY id"), kLiveLabels) << c.what;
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
  EXPECT_EQ(result.error(), kOtherWindowsText);
  EXPECT_EQ(gate.suspends, 1);
  EXPECT_EQ(gate.resumes, 1);
  EXPECT_EQ(temporary_files(), std::vector<std::string>{});
  EXPECT_EQ(labels_of(places.live()), kLiveLabels);
  // Once the other window is gone the same restore goes through.
  auto again = import_backup(places, &gate, known(), src.string());
  ASSERT_TRUE(again.is_ok()) << again.error();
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
  EXPECT_EQ(result.error(), kSuspendFailedText);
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
  ASSERT_TRUE(result.is_ok()) << result.error();
  EXPECT_EQ(labels_of(places.live()), (std::vector<std::string>{"B", "B"}));
  EXPECT_TRUE(std::filesystem::is_directory(places.backups()));
  EXPECT_TRUE(before_restore_copies().empty());
}

// The program's restore asks for every table the 53 migrations leave, as the
// schema file of the migrations' own test lists them.
TEST(RestoreSchema, RequiresEveryTableOfTheMigrations) {
  std::ifstream in(std::filesystem::path(__FILE__).parent_path().parent_path() / "migrations" / "expected_schema.txt");
  ASSERT_TRUE(in);
  std::vector<std::string> expected;
  for (std::string line; std::getline(in, line);)
    if (line.starts_with("table ") && line != "table applied_migrations") expected.push_back(line.substr(6));
  auto tables = known_migrations().tables;
  std::sort(tables.begin(), tables.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(tables.size(), 29u);
  EXPECT_EQ(tables, expected);
}

// The real SQL bridge under a restore: a writer streams inserts while
// import_backup runs; every insert the bridge answered ok is in the copy put
// aside before the restore.
TEST(RestoreWithBridge, NoAnsweredWriteIsLost) {
  using shell::sql::testing::SqlHarness;
  std::vector<shell::sql::Migration> schema = {{1, "create_notes", "CREATE TABLE notes (n INTEGER PRIMARY KEY);"}};
  KnownMigrations k;
  k.table = shell::sql::kMigrationTable;
  k.checksums[1] = shell::sha384(schema[0].sql);
  k.tables = {"notes"};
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
  Outcome result = import_backup(places, &gate, k, src.string());
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  done = true;
  for (auto& t : writers) t.join();
  ASSERT_TRUE(result.is_ok()) << result.error();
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
