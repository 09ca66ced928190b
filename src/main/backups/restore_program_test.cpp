// Backups and the restore through the real program: its SQL bridge keeps the
// shop database open (WAL mode, pooled connections) while the file commands
// copy and replace it.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "main/backups/app_backups.h"
#include "main/backups/schema_shape.h"
#include "main/migrations/schema_migrations.h"
#include "shell/sql/migrator.h"
#include "shell/sql/sql_bridge.h"
#include "main/testing/host_process.h"
#include "main/testing/sqlite_files.h"

namespace quintavo::backups {
namespace {

using quintavo::testing::HostAnswer;
using quintavo::testing::HostProcess;
using quintavo::testing::names_in;
using quintavo::testing::TempDir;
using quintavo::testing::TestDb;

const char* kDb = "sqlite:quintavo.db";

// Each test drives its own program process over a fresh data folder, with category A already
// stored. Commands go through the host; direct access to the files serves to prepare copies and to
// inspect results.
class ProgramBackups : public ::testing::Test {
 protected:
  void SetUp() override {
    host = std::make_unique<HostProcess>(data);
    auto loaded = host->invoke("shell:sql.load", {{"db", kDb}});
    ASSERT_TRUE(loaded.ok()) << loaded.error();
    add_category("A");
  }

  // The id is "teste-" plus the name, so the queries with LIKE 'teste-%' see the tests' own rows
  // and leave out other categories.
  void add_category(const std::string& name) {
    auto done = host->invoke("shell:sql.execute", {{"db", kDb},
                                                   {"query", "INSERT INTO categories (id, name, icon, color) VALUES ($1, $2, 'x', 'y')"},
                                                   {"values", {"teste-" + name, name}}});
    ASSERT_TRUE(done.ok()) << done.error();
  }

  // Takes the process as an argument so that a second program on the same data can be asked too.
  HostAnswer test_categories(HostProcess& on) {
    return on.invoke("shell:sql.select",
                     {{"db", kDb}, {"query", "SELECT name FROM categories WHERE id LIKE 'teste-%' ORDER BY name"}});
  }

  // A failed answer gives an empty list, so a comparison with expected names fails instead of
  // reading a value that is not there.
  static std::vector<std::string> names_of(const HostAnswer& answer) {
    std::vector<std::string> out;
    if (answer.ok())
      for (auto& row : answer.value()) out.push_back(row["name"].get<std::string>());
    return out;
  }

  std::vector<std::string> test_categories_in(const std::filesystem::path& file) {
    TestDb db(file, false, false);
    return db.column("SELECT name FROM categories WHERE id LIKE 'teste-%' ORDER BY name");
  }

  // The load is retried while the program comes back: up to 100 tries with a pause of 100 ms
  // before each, so at least 10 seconds pass before this gives up.
  void restart() {
    ASSERT_TRUE(host->invoke("shell:process.restart").ok());
    HostAnswer loaded;
    for (int attempt = 0; attempt < 100 && !loaded.ok(); ++attempt) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      loaded = host->invoke("shell:sql.load", {{"db", kDb}});
    }
    ASSERT_TRUE(loaded.ok()) << loaded.error();
  }

  // The order of these members matters: data is built from scratch, and host, declared last, is
  // destroyed first, before the folder it works in.
  TempDir scratch;
  std::filesystem::path data = scratch.path() / "dados";
  std::unique_ptr<HostProcess> host;
};

TEST_F(ProgramBackups, ExportHoldsWhatTheBridgeCommitted) {
  auto dest = scratch.path() / "Quintavo-backup.db";
  ASSERT_TRUE(host->invoke("export_backup", {{"dest", dest.string()}}).ok());
  // The count is read from the exported file while the bridge still runs, so the row must be in
  // the copy itself and not just in the live database's log.
  std::int64_t rows = 0;
  EXPECT_EQ(quintavo::testing::integrity_of_standalone_copy(
                dest, "SELECT count(*) FROM categories WHERE id = 'teste-A'", &rows),
            "ok");
  EXPECT_EQ(rows, 1);
}

// B is added after the export and so tells the two databases apart: the copy put aside must hold A
// and B, the restored one only A.
TEST_F(ProgramBackups, RestoreInstallsTheBackupForTheNextStart) {
  auto backup = scratch.path() / "Quintavo-backup.db";
  ASSERT_TRUE(host->invoke("export_backup", {{"dest", backup.string()}}).ok());
  add_category("B");

  auto restored = host->invoke("import_backup", {{"src", backup.string()}});
  ASSERT_TRUE(restored.ok()) << restored.error();
  // Until the restart, the bridge refuses every statement.
  EXPECT_EQ(test_categories(*host).error(), shell::sql::kSuspendedText);
  // A successful import_backup does not resume the gate, so writes are refused as well as reads.
  EXPECT_EQ(host->invoke("shell:sql.execute", {{"db", kDb}, {"query", "DELETE FROM categories"}, {"values", Json::array()}})
                .error(),
            shell::sql::kSuspendedText);

  std::vector<std::string> aside;
  for (auto& name : names_in(data / "backups"))
    if (name.starts_with("Quintavo-before-restore-")) aside.push_back(name);
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_EQ(test_categories_in(data / "backups" / aside[0]), (std::vector<std::string>{"A", "B"}));

  restart();
  EXPECT_EQ(names_of(test_categories(*host)), std::vector<std::string>{"A"});
}

TEST_F(ProgramBackups, RefusedRestoresLeaveTheBridgeWorking) {
  auto backup = scratch.path() / "Quintavo-backup.db";
  ASSERT_TRUE(host->invoke("export_backup", {{"dest", backup.string()}}).ok());
  auto newer = scratch.path() / "nova-versao.db";
  std::filesystem::copy_file(backup, newer);
  {
    TestDb db(newer, false, false);
    // Version 56 is above the newest known one, 55, so judge_backup marks the copy as newer and
    // moves on without comparing this checksum.
    db.exec(std::string("INSERT INTO ") + shell::sql::kMigrationTable +
            " (version, description, success, checksum, execution_time) VALUES (56, 'futura', 1, x'00', 1)");
  }
  auto edited = scratch.path() / "alterada.db";
  std::filesystem::copy_file(backup, edited);
  {
    TestDb db(edited, false, false);
    // x'00' is one byte where a SHA-384 checksum has 48, so the record of a known version no
    // longer matches and the copy is not accepted as a backup.
    db.exec(std::string("UPDATE ") + shell::sql::kMigrationTable + " SET checksum = x'00' WHERE version = 12");
  }
  struct Case {
    std::filesystem::path src;
    std::string refusal;
  } cases[] = {
      {newer, "Este backup é de uma versão mais nova do Quintavo"},
      {edited, "Este arquivo não é um backup válido do Quintavo"},
      {data / "quintavo.db", "Escolha um arquivo diferente do banco de dados em uso"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(host->invoke("import_backup", {{"src", c.src.string()}}).error(), c.refusal) << c.src;
    // These three refusals come before the gate is suspended, so the bridge must simply go on
    // answering.
    EXPECT_EQ(names_of(test_categories(*host)), std::vector<std::string>{"A"}) << c.src;
  }
  EXPECT_FALSE(std::filesystem::exists(data / "backups"));

  // Another window of the program on the same database: refused, everything kept.
  {
    // This refusal comes late: the bridge is suspended, the live database copied aside and the
    // temporary copy ready when LiveLock meets the second process. give_up must then discard the
    // temporary copy and resume the bridge, hence the read, the write and the search for names
    // that begin with a dot.
    HostProcess second(data);
    ASSERT_TRUE(second.invoke("shell:sql.load", {{"db", kDb}}).ok());
    ASSERT_EQ(names_of(test_categories(second)), std::vector<std::string>{"A"});
    EXPECT_EQ(host->invoke("import_backup", {{"src", backup.string()}}).error(),
              "Feche as outras janelas do Quintavo antes de restaurar");
    EXPECT_EQ(names_of(test_categories(*host)), std::vector<std::string>{"A"});
    add_category("C");
    EXPECT_EQ(names_of(test_categories(second)), (std::vector<std::string>{"A", "C"}));
    for (auto& name : names_in(data)) EXPECT_NE(name[0], '.') << name;
  }
  // The second process object is gone with its scope, so the same import now gets the lock. C was
  // added after the export and is absent once restored.
  ASSERT_TRUE(host->invoke("import_backup", {{"src", backup.string()}}).ok());
  restart();
  EXPECT_EQ(names_of(test_categories(*host)), std::vector<std::string>{"A"});
}

// A copy whose schema is not the program's would run its own code in every
// later run (a trigger) or break the shop's writes (a column gone): refused,
// the live database untouched; the untouched export is restored.
TEST_F(ProgramBackups, RestoresOnlyTheProgramsOwnSchema) {
  auto backup = scratch.path() / "Quintavo-backup.db";
  ASSERT_TRUE(host->invoke("export_backup", {{"dest", backup.string()}}).ok());
  add_category("B");
  const auto live = data / "quintavo.db";
  // Opens a new connection on each call, so the shape is read from the file as it stands then.
  auto live_shape = [&] { return *schema_shape(TestDb(live, false, false).get()); };
  const SchemaShape before = live_shape();
  // These changes leave the migration records alone, so versions and checksums still match; it is
  // the comparison of schema_shape with migrated_shape that refuses the copies.
  struct Case {
    const char* what;
    std::string sql;
  } cases[] = {
      {"a trigger halving each card payment",
       "CREATE TRIGGER halve AFTER INSERT ON sale_payments BEGIN UPDATE sale_payments SET value = value / 2 "
       "WHERE id = NEW.id; END"},
      {"a trigger deleting the customers",
       "CREATE TRIGGER forget AFTER INSERT ON movements BEGIN DELETE FROM customers; END"},
      {"a view", "CREATE VIEW cheap AS SELECT * FROM products WHERE price < 1"},
      {"an index", "CREATE INDEX idx_products_price ON products (price)"},
      {"products without their price", "ALTER TABLE products DROP COLUMN price"},
  };
  int n = 0;
  for (const auto& c : cases) {
    auto copy = scratch.path() / ("alterado-" + std::to_string(n++) + ".db");
    std::filesystem::copy_file(backup, copy);
    // The temporary TestDb is destroyed at the end of this statement, before the import opens the
    // copy.
    TestDb(copy, false, false).exec(c.sql);
    EXPECT_EQ(host->invoke("import_backup", {{"src", copy.string()}}).error(),
              "Este arquivo não é um backup válido do Quintavo")
        << c.what;
    EXPECT_EQ(names_of(test_categories(*host)), (std::vector<std::string>{"A", "B"})) << c.what;
    EXPECT_EQ(live_shape(), before) << c.what;
  }
  EXPECT_FALSE(std::filesystem::exists(data / "backups"));

  ASSERT_TRUE(host->invoke("import_backup", {{"src", backup.string()}}).ok());
  restart();
  EXPECT_EQ(names_of(test_categories(*host)), std::vector<std::string>{"A"});
}

// A copy made by an earlier version, with only its first migrations: restored,
// and the next start brings it to this version's schema.
TEST_F(ProgramBackups, AnOlderCopyIsBroughtUpToDateAtTheNextStart) {
  auto older = scratch.path() / "Quintavo-backup-antigo.db";
  auto migrations = schema_migrations();
  // Keeps the first 40 of the 55 migrations. judge_backup compares the copy with the schema those
  // 40 leave, not with the current one, and so finds it sound.
  migrations.resize(40);
  {
    shell::sql::Connection made;
    ASSERT_TRUE(made.open(older, std::chrono::milliseconds(1000), true).is_ok());
    ASSERT_TRUE(shell::sql::migrate(made, migrations).is_ok());
    ASSERT_TRUE(made.exec("INSERT INTO categories (id, name, icon, color) VALUES ('teste-velha', 'Velha', 'x', 'y')").is_ok());
  }
  auto restored = host->invoke("import_backup", {{"src", older.string()}});
  ASSERT_TRUE(restored.ok()) << restored.error();
  restart();
  EXPECT_EQ(names_of(test_categories(*host)), std::vector<std::string>{"Velha"});
  auto applied = host->invoke("shell:sql.select",
                              {{"db", kDb}, {"query", std::string("SELECT COUNT(*) AS n FROM ") + shell::sql::kMigrationTable}});
  ASSERT_TRUE(applied.ok()) << applied.error();
  // The copy brought 40 records; the restarted program applied the remaining 15.
  EXPECT_EQ(applied.value()[0]["n"], 55);
  EXPECT_EQ(*schema_shape(TestDb(data / "quintavo.db", false, false).get()),
            *migrated_shape(known_migrations().migrations));
}

TEST(KnownMigrations, AreTheProgramsList) {
  const auto& known = known_migrations();
  ASSERT_EQ(known.migrations.size(), 55u);
  // checksums is keyed by version, so a duplicate version would make it smaller than the list.
  // With 55 distinct whole numbers from 1 to 55, none is missing.
  ASSERT_EQ(known.checksums.size(), 55u);
  EXPECT_EQ(known.checksums.begin()->first, 1);
  EXPECT_EQ(known.checksums.rbegin()->first, 55);
  for (const auto& [version, sum] : known.checksums) EXPECT_EQ(sum.size(), 48u) << version;
}

}  // namespace
}  // namespace quintavo::backups
