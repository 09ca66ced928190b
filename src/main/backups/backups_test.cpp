/*
 * Runs the backup commands against real SQLite files in a temporary folder. The plain tests check
 * the naming, ordering and ending rules alone. The fixture tests build a live database, call a
 * command, then open the resulting copy or list the folder to see what was left behind. Two of
 * them export while a writer thread commits, and the last one runs copies in child processes whose
 * file size is limited. Retention tests use one-byte files as old copies, because only names and
 * modification times matter there.
 */
#include "main/backups/backups.h"
#include "main/backups/backups_internal.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <thread>

#include "main/testing/host_process.h"
#include "main/testing/sqlite_files.h"

namespace quintavo::backups {
namespace {

using quintavo::testing::names_in;
using quintavo::testing::TempDir;
using quintavo::testing::TestDb;

constexpr std::int64_t kSecond = 1'000'000'000;

std::int64_t now_ns() {
  using namespace std::chrono;
  return duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count();
}

// Sets access and modification time alike. Before 1970 this takes whole seconds only: -5 s splits
// into -5 and 0, while a fraction would leave a negative nanosecond part, which utimensat refuses.
void set_mtime(const std::filesystem::path& file, std::int64_t ns) {
  timespec times[2];
  times[0].tv_sec = times[1].tv_sec = ns / kSecond;
  times[0].tv_nsec = times[1].tv_nsec = ns % kSecond;
  ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0) << file;
}

// The content is no database. Counting, dating and pruning never open the file, so one byte is
// enough.
void touch(const std::filesystem::path& file) { quintavo::testing::write_bytes(file, "x"); }

// Keeps the order of names_in. Tests that take back() as the newest copy need the names sorted as
// text, which matches the order in time as long as the stamps have equal length.
std::vector<std::string> auto_copies(const std::filesystem::path& folder) {
  std::vector<std::string> out;
  for (auto& name : names_in(folder))
    if (name.starts_with("Quintavo-auto-")) out.push_back(name);
  return out;
}

class Backups : public ::testing::Test {
 protected:
  // Only the data folder is created. The backups folder and the database are missing until a test
  // or a command makes them.
  void SetUp() override { std::filesystem::create_directories(places.data_dir); }

  // The live database as the SQL bridge leaves it: WAL mode, nothing checkpointed.
  std::unique_ptr<TestDb> open_live(int rows) {
    // SQLite normally checkpoints and removes the log when the last connection closes. A test that
    // needs rows in the log must keep the returned pointer; a bare open_live(5) leaves them in the
    // main file.
    auto db = std::make_unique<TestDb>(places.live());
    db->exec("PRAGMA wal_autocheckpoint=0; CREATE TABLE IF NOT EXISTS sales(id INTEGER PRIMARY KEY, label TEXT)");
    // Each insert is a commit of its own, and the ids run from 1 without gaps.
    for (int i = 0; i < rows; ++i) db->exec("INSERT INTO sales(label) VALUES ('venda')");
    return db;
  }

  // Members are initialised in the order of declaration, and places reads scratch.path(), so
  // scratch must stay first.
  TempDir scratch;
  Places places{scratch.path() / "dados"};
};

// ---------------------------------------------------------------------------

TEST(ExtensionCheck, TestsOnlyTheLowerCasedEnding) {
  // The refused paths each miss the ending in another way: wrong ending, a space after it, a
  // further ending after it, no dot, and no text at all. The message must list the endings in the
  // order given.
  struct Case {
    std::string path;
    std::vector<std::string_view> endings;
    const char* refusal;  // nullptr: accepted
  } cases[] = {
      {"/tmp/Backup.db", {".db"}, nullptr},
      {"/tmp/BACKUP.DB", {".db"}, nullptr},
      {"/tmp/relatorio.PDF", {".pdf", ".xlsx"}, nullptr},
      {"/tmp/planilha.Xlsx", {".pdf", ".xlsx"}, nullptr},
      {"/tmp/nota.XML", {".csv", ".xml"}, nullptr},
      {"/tmp/relatorio.txt", {".pdf", ".xlsx"}, "Extensão de arquivo não permitida (esperado: .pdf, .xlsx)"},
      {"/tmp/backup.db ", {".db"}, "Extensão de arquivo não permitida (esperado: .db)"},
      {"/tmp/backup.db.bak", {".db"}, "Extensão de arquivo não permitida (esperado: .db)"},
      {"/tmp/db", {".db"}, "Extensão de arquivo não permitida (esperado: .db)"},
      {"", {".csv"}, "Extensão de arquivo não permitida (esperado: .csv)"},
  };
  for (const auto& c : cases) {
    auto result = ensure_allowed_extension(c.path, c.endings);
    if (c.refusal) {
      ASSERT_FALSE(result.is_ok()) << c.path;
      EXPECT_EQ(result.message(), c.refusal) << c.path;
    } else {
      EXPECT_TRUE(result.is_ok()) << c.path << ": " << result.message();
    }
  }
}

// As text, "999" would follow "1700000000000" because "9" is greater than "1"; by number, 3 digits
// come before 13, and 13 before 14. The stamp "0" strips to nothing yet still counts as numbered,
// so it follows the three odd names. Those sort as text: "." before "1" before "x".
TEST(RetentionOrder, OddNamesFirstThenStampsAsNumbers) {
  std::vector<std::string> names = {
      "Quintavo-auto-1700000000000.db", "Quintavo-auto-999.db",         "Quintavo-auto-1700000000001.db",
      "Quintavo-auto-0.db",             "Quintavo-auto-1700000000000.txt", "Quintavo-auto-x.db",
      "Quintavo-auto-.db",              "Quintavo-auto-10000000000000.db",
  };
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    return retention_before(a, b);
  });
  std::vector<std::string> expected = {
      "Quintavo-auto-.db",
      "Quintavo-auto-1700000000000.txt",
      "Quintavo-auto-x.db",
      "Quintavo-auto-0.db",
      "Quintavo-auto-999.db",
      "Quintavo-auto-1700000000000.db",
      "Quintavo-auto-1700000000001.db",
      "Quintavo-auto-10000000000000.db",
  };
  EXPECT_EQ(names, expected);
  EXPECT_TRUE(is_auto_backup_entry("Quintavo-auto-1.txt"));
  EXPECT_FALSE(is_auto_backup_entry("quintavo-auto-1.db"));
}

TEST(Timestamp, WholeMillisecondsWithoutPadding) {
  // Two clock readings enclose the call, so the stamp must lie between them, both ends included.
  auto before = now_ns() / 1'000'000;
  auto stamp = timestamp_millis();
  auto after = now_ns() / 1'000'000;
  ASSERT_EQ(stamp.find_first_not_of("0123456789"), std::string::npos) << stamp;
  // Thirteen digits hold for any time from 2001 to 2286.
  EXPECT_EQ(stamp.size(), 13u);
  EXPECT_GE(std::stoll(stamp), before);
  EXPECT_LE(std::stoll(stamp), after);
}

// ---------------------------------------------------------------------------

TEST_F(Backups, ExportHoldsRowsStillInTheWriteAheadLog) {
  // The connection stays open through the export, which keeps the 250 rows in the log.
  auto live = open_live(250);
  // Without this check the test could pass on a database whose rows had already moved to the main
  // file.
  ASSERT_GT(std::filesystem::file_size(places.live().native() + "-wal"), 0u);
  auto dest = scratch.path() / "saida" / "Quintavo-backup-2024-05-01.db";
  std::filesystem::create_directories(dest.parent_path());

  auto result = export_backup(places, dest.string());
  ASSERT_TRUE(result.is_ok()) << result.message();
  EXPECT_TRUE(result.value().is_null());
  // The copy stands alone: no side file, no temporary file left beside it.
  EXPECT_EQ(names_in(dest.parent_path()), std::vector<std::string>{dest.filename().string()});
  // Opening the copy alone shows that it needs no log from the live database: all 250 rows must be
  // in the one file.
  std::int64_t rows = 0;
  EXPECT_EQ(quintavo::testing::integrity_of_standalone_copy(dest, "SELECT count(*) FROM sales", &rows), "ok");
  EXPECT_EQ(rows, 250);
  // Exporting again replaces the earlier copy.
  live->exec("INSERT INTO sales(label) VALUES ('mais uma')");
  // The target exists by now, so this takes the path that replaces a file. The count of 251 proves
  // that the new content arrived.
  ASSERT_TRUE(export_backup(places, dest.string()).is_ok());
  quintavo::testing::integrity_of_standalone_copy(dest, "SELECT count(*) FROM sales", &rows);
  EXPECT_EQ(rows, 251);
}

TEST_F(Backups, ExportWhileAnotherThreadWritesHoldsEveryEarlierCommit) {
  // The temporary connection closes at the end of this statement, leaving the table with one row,
  // id 1, for the writer to extend.
  open_live(0)->exec("INSERT INTO sales(label) VALUES ('primeira')");
  std::atomic<bool> stop{false};
  std::atomic<std::int64_t> committed{0};
  std::thread writer([&] {
    TestDb db(places.live());
    while (!stop) {
      db.exec("INSERT INTO sales(label) VALUES ('concorrente')");
      // Nothing is deleted, so the last id equals the number of rows in the table. It is stored
      // after the insert has committed, so the value never runs ahead of the database.
      committed = sqlite3_last_insert_rowid(db.get());
    }
  });
  while (committed < 500) std::this_thread::yield();
  for (int round = 0; round < 5; ++round) {
    // Read before the call, this is the least the copy may hold. Later commits may or may not be
    // in it.
    std::int64_t before = committed;
    auto dest = scratch.path() / ("copia-" + std::to_string(round) + ".db");
    auto result = export_backup(places, dest.string());
    ASSERT_TRUE(result.is_ok()) << result.message();
    TestDb copy(dest, false, false);
    EXPECT_EQ(copy.text("PRAGMA integrity_check"), "ok");
    std::int64_t rows = copy.scalar("SELECT count(*) FROM sales");
    // Every row committed before the call, and no gap: one committed instant.
    EXPECT_GE(rows, before);
    // Ids start at 1, so a highest id equal to the row count means none is missing. A copy with
    // ids 1 to 600 and 602 would have 601 rows but a highest id of 602.
    EXPECT_EQ(copy.scalar("SELECT max(id) FROM sales"), rows);
  }
  stop = true;
  writer.join();
}


// A copy of many steps, made while another connection commits as fast as it
// can, each commit changing the first and the last row (pages at both ends of
// the file): the copy finishes, and it is one committed state, the two rows of
// one commit, one taken between the call's start and its end.
TEST_F(Backups, ACopyOfManyStepsIsOneSnapshotWhileCommitsGoOn) {
  {
    auto live = open_live(0);
    // Existing and new rows start at generation 0, and the writer starts at 1, so each of its
    // updates changes the value.
    live->exec("ALTER TABLE sales ADD COLUMN generation INTEGER NOT NULL DEFAULT 0");
    // Each label is padded to 3,000 characters, which makes about 18 MB of rows and puts ids 1 and
    // 6000 far apart in the file.
    live->exec("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 6000) "
               "INSERT INTO sales(label) SELECT printf('%03000d', x) FROM c");
  }
  std::atomic<bool> stop{false};
  std::atomic<std::int64_t> committed{0};
  std::thread writer([&] {
    TestDb db(places.live());
    // Commits no longer wait for the disk, so more of them fall within one copy.
    db.exec("PRAGMA synchronous=OFF");
    for (std::int64_t g = 1; !stop; ++g) {
      // One statement is one transaction, so in every committed state both rows carry the same
      // generation. Different values in the copy would mean that its pages came from different
      // commits.
      db.exec("UPDATE sales SET generation = " + std::to_string(g) + " WHERE id IN (1, 6000)");
      committed = g;
    }
  });
  while (committed < 100) std::this_thread::yield();
  for (int round = 0; round < 3; ++round) {
    auto dest = scratch.path() / ("copia-" + std::to_string(round) + ".db");
    // The two readings enclose the export. With 100 before and 180 after, a copy holding 140 in
    // both rows passes, while 140 and 141, or 99 in both, fails.
    std::int64_t before = committed;
    auto result = export_backup(places, dest.string());
    std::int64_t after = committed;
    ASSERT_TRUE(result.is_ok()) << result.message();
    // Without a commit during the copy, equal generations would prove nothing.
    ASSERT_GT(after, before) << "no commit was made during the copy";
    TestDb copy(dest, false, false);
    EXPECT_EQ(copy.text("PRAGMA integrity_check"), "ok");
    // Guards the test itself: the copy must have more than 1,024 pages, or it would not exercise a
    // copy of many steps.
    EXPECT_GT(copy.scalar("PRAGMA page_count"), 4 * 256) << "the copy took one step";
    EXPECT_EQ(copy.scalar("SELECT count(*) FROM sales"), 6000);
    std::int64_t first = copy.scalar("SELECT generation FROM sales WHERE id = 1");
    // The first row is near the start of the file and this one near the end, so this is where a
    // mixed copy would show.
    EXPECT_EQ(copy.scalar("SELECT generation FROM sales WHERE id = 6000"), first);
    EXPECT_GE(first, before);
    EXPECT_LE(first, after);
  }
  stop = true;
  writer.join();
}
TEST_F(Backups, LiveDatabaseIsNeverATarget) {
  // Held open so that the log exists and the link to it below leads to a real file.
  auto live = open_live(3);
  // The three links reach the database or its log under names that share nothing with the live
  // path, so comparing path text would let them through.
  std::filesystem::create_symlink(places.live(), scratch.path() / "atalho.db");
  std::filesystem::create_symlink(places.live().native() + "-wal", scratch.path() / "log.db");
  std::filesystem::create_hard_link(places.live(), scratch.path() / "mesmo.db");
  for (const auto& target : {places.live(), scratch.path() / "atalho.db", scratch.path() / "log.db", scratch.path() / "mesmo.db"}) {
    auto result = export_backup(places, target.string());
    ASSERT_FALSE(result.is_ok()) << target;
    EXPECT_EQ(result.message(), kSameAsLiveText) << target;
  }
  // Renaming a file onto the link would have replaced it with a regular file, so a link still in
  // place shows that nothing was installed.
  EXPECT_TRUE(std::filesystem::is_symlink(scratch.path() / "atalho.db"));
  EXPECT_EQ(live->scalar("SELECT count(*) FROM sales"), 3);
  // The database must also remain readable through a fresh connection after the four refusals.
  EXPECT_EQ(TestDb(places.live()).text("PRAGMA quick_check"), "ok");
}

TEST_F(Backups, NoLiveDatabaseMeansNoCopyAndNoNewFile) {
  auto dest = scratch.path() / "backup.db";
  auto result = export_backup(places, dest.string());
  ASSERT_FALSE(result.is_ok());
  // The message names the live database, not the chosen target, since the source is what is
  // missing.
  EXPECT_EQ(result.message(), "Arquivo não encontrado: " + places.live().string());
  EXPECT_FALSE(std::filesystem::exists(dest));

  auto automatic = create_auto_backup(places);
  ASSERT_FALSE(automatic.is_ok());
  EXPECT_EQ(automatic.message(), "Arquivo não encontrado: " + places.live().string());
  // SQLite can create an empty file when it opens a missing database. The check makes sure that
  // looking for the source did not do so.
  EXPECT_FALSE(std::filesystem::exists(places.live()));
  EXPECT_TRUE(auto_copies(places.backups()).empty());
  EXPECT_EQ(names_in(places.backups()), std::vector<std::string>{});
}

TEST_F(Backups, AutomaticCopyKeepsTheFifteenNewest) {
  // The connection closes at once; this test needs only a database with five rows to copy.
  open_live(5);
  std::filesystem::create_directories(places.backups());
  std::vector<std::string> old;
  for (int i = 0; i < 17; ++i) {
    // The stamps run from 1700000000010 to 1700000000026, all of 13 digits.
    old.push_back("Quintavo-auto-17000000000" + std::to_string(10 + i) + ".db");
    touch(places.backups() / old.back());
  }
  // This one has the prefix and no numeric name, so it is a candidate and goes first. The next two
  // differ from the prefix, one only by its lower-case "q", and must not be touched.
  touch(places.backups() / "Quintavo-auto-1700000000099.txt");
  touch(places.backups() / "quintavo-auto-1600000000000.db");
  touch(places.backups() / "Quintavo-before-restore-1500000000000.db");

  ASSERT_TRUE(create_auto_backup(places).is_ok());

  auto remaining = auto_copies(places.backups());
  // 17 numbered entries, the ".txt" and the new copy make 19, so 4 must go.
  ASSERT_EQ(remaining.size(), 15u);
  // The ".txt" entry and the three oldest went; the new copy is the newest.
  std::vector<std::string> expected(old.begin() + 3, old.end());
  // The new name depends on the clock, so it is taken from the listing. The next check proves that
  // it is later than all the prepared stamps.
  expected.push_back(remaining.back());
  EXPECT_EQ(remaining, expected);
  // 14 is the length of the prefix, and stoll stops reading at ".db".
  EXPECT_GT(std::stoll(remaining.back().substr(14)), 1700000000026LL);
  EXPECT_TRUE(std::filesystem::exists(places.backups() / "quintavo-auto-1600000000000.db"));
  EXPECT_TRUE(std::filesystem::exists(places.backups() / "Quintavo-before-restore-1500000000000.db"));
  // The survivor must be a usable database with the five rows, not just a file with the right
  // name.
  TestDb copy(places.backups() / remaining.back(), false, false);
  EXPECT_EQ(copy.scalar("SELECT count(*) FROM sales"), 5);
}

TEST_F(Backups, RetentionOrdersStampsOfDifferentLengthsAsNumbers) {
  open_live(1);
  std::filesystem::create_directories(places.backups());
  // By name, "Quintavo-auto-999.db" would sort after every 13-digit stamp and survive.
  touch(places.backups() / "Quintavo-auto-0.db");
  touch(places.backups() / "Quintavo-auto-999.db");
  // With "0", "999" and the new copy these 14 make 17 entries, so exactly the two short stamps
  // must go.
  for (int i = 0; i < 14; ++i) touch(places.backups() / ("Quintavo-auto-16000000000" + std::to_string(10 + i) + ".db"));

  ASSERT_TRUE(create_auto_backup(places).is_ok());
  auto remaining = auto_copies(places.backups());
  EXPECT_EQ(remaining.size(), 15u);
  EXPECT_FALSE(std::filesystem::exists(places.backups() / "Quintavo-auto-0.db"));
  EXPECT_FALSE(std::filesystem::exists(places.backups() / "Quintavo-auto-999.db"));
}

TEST_F(Backups, RetentionNeverDeletesTheCopyJustMade) {
  open_live(1);
  std::filesystem::create_directories(places.backups());
  // Copies stamped after the present (a clock that was set forward, then back).
  for (int i = 0; i < 15; ++i) touch(places.backups() / ("Quintavo-auto-99000000000" + std::to_string(10 + i) + ".db"));
  // 15 entries dated ahead and the new one make 16, so one must go. By stamp alone it would be the
  // new copy, and the command would delete its own result.
  ASSERT_TRUE(create_auto_backup(places).is_ok());
  auto remaining = auto_copies(places.backups());
  ASSERT_EQ(remaining.size(), 15u);
  // The new copy sorts first, yet the oldest of the others goes in its place.
  EXPECT_FALSE(std::filesystem::exists(places.backups() / "Quintavo-auto-9900000000010.db"));
  // A present-day stamp starts with "1", so the first name in the list is the copy just made,
  // which shows that it survived.
  EXPECT_TRUE(remaining.front() < "Quintavo-auto-9") << remaining.front();
}

// The cases lie on both sides of the 86,400 s limit. The age at the limit must give a copy, and a
// tenth of a second less must not.
TEST_F(Backups, DueWhenTheNewestCopyIsADayOld) {
  struct Case {
    const char* what;
    std::optional<std::int64_t> age_ns;  // none: no copy at all
    bool due;
  } cases[] = {
      {"no copy yet", std::nullopt, true},
      {"86,399.9 s old", 86'399 * kSecond + 900'000'000, false},
      {"86,400 s old", 86'400 * kSecond, true},
      {"two days old", 2 * 86'400 * kSecond, true},
      {"dated in the future", -3600 * kSecond, false},
  };
  open_live(1);
  for (const auto& c : cases) {
    std::error_code ec;
    // Each case starts without copies, since one made by an earlier case would be the newest and
    // decide the answer.
    std::filesystem::remove_all(places.backups(), ec);
    if (c.age_ns) {
      std::filesystem::create_directories(places.backups());
      // The name carries the same old stamp in every case, so a command that read the age from the
      // name would find the 86,399.9 s case due. Only the modification time differs.
      auto copy = places.backups() / "Quintavo-auto-1600000000000.db";
      touch(copy);
      // The time is set relative to now, and the file ages on until the command runs. The 86,399.9
      // s case leaves a tenth of a second for that.
      set_mtime(copy, now_ns() - *c.age_ns);
    }
    auto before = auto_copies(places.backups()).size();
    auto result = auto_backup_if_due(places);
    ASSERT_TRUE(result.is_ok()) << c.what << ": " << result.message();
    EXPECT_EQ(result.value(), Json(c.due)) << c.what;
    // The folder must agree with the answer: one more entry when due, none otherwise.
    EXPECT_EQ(auto_copies(places.backups()).size(), before + (c.due ? 1 : 0)) << c.what;
  }
}

TEST_F(Backups, AppInfoCountsAutomaticCopies) {
  // The backups folder does not exist yet. The command must still succeed, and must not create the
  // folder merely to look into it.
  auto info = get_app_info(places);
  ASSERT_TRUE(info.is_ok());
  EXPECT_EQ(info.value().dump(),
            Json({{"dataDir", places.data_dir.string()}, {"lastAutoBackupMs", nullptr}, {"autoBackupCount", 0}})
                .dump());
  EXPECT_FALSE(std::filesystem::exists(places.backups()));

  std::filesystem::create_directories(places.backups());
  touch(places.backups() / "Quintavo-auto-1600000000000.db");
  touch(places.backups() / "Quintavo-auto-1700000000000.txt");
  // Lies in the same folder but has the cloud prefix, so it must not count.
  touch(places.backups() / "Quintavo-nuvem-1700000000000.db");
  set_mtime(places.backups() / "Quintavo-auto-1600000000000.db", 1'600'000'000'123'456'789);
  // The odd ".txt" entry is the newer of the two by modification time, so the answer must come
  // from it.
  set_mtime(places.backups() / "Quintavo-auto-1700000000000.txt", 1'650'000'000'987'654'321);
  info = get_app_info(places);
  ASSERT_TRUE(info.is_ok());
  // The nanoseconds end in 987'654'321, and the command cuts to 987 ms where rounding would give
  // 988.
  EXPECT_EQ(info.value()["lastAutoBackupMs"], Json(1'650'000'000'987));
  EXPECT_EQ(info.value()["autoBackupCount"], Json(2));

  set_mtime(places.backups() / "Quintavo-auto-1600000000000.db", -5 * kSecond);
  // The newest time is now one second before 1970. A negative time is reported as null.
  set_mtime(places.backups() / "Quintavo-auto-1700000000000.txt", -kSecond);
  EXPECT_TRUE(get_app_info(places).value()["lastAutoBackupMs"].is_null());
}

// What the page's commands write is in the data folder's record before it is
// in place: when the record cannot be kept, nothing takes the target's place.
TEST_F(Backups, AnExportWhoseRecordCannotBeKeptLeavesTheTargetAsItWas) {
  open_live(2);
  const auto out = scratch.path() / "saida";
  std::filesystem::create_directories(out);
  for (const char* name : {"a.csv", "b.pdf", "c.db"}) quintavo::testing::write_bytes(out / name, "antes");
  // A folder cannot be created where a regular file has the same name, so every attempt to keep
  // the record fails.
  quintavo::testing::write_bytes(places.data_dir / "file-origins", "");  // a file where the record's folder goes
  const std::string refusal = "Não foi possível registrar o arquivo gravado na pasta de dados do Quintavo";
  EXPECT_EQ(export_text_file(places, (out / "a.csv").string(), "a;b").message(), refusal);
  EXPECT_EQ(export_binary_file(places, (out / "b.pdf").string(), "AAAA").message(), refusal);
  EXPECT_EQ(export_backup(places, (out / "c.db").string()).message(), refusal);
  // This command would write under a new name, so its failure shows in the listing below and not
  // in a changed file.
  EXPECT_EQ(backup_to_cloud_folder(places, out.string()).message(), refusal);
  // The same three names mean that neither a cloud copy nor a temporary file stayed behind.
  EXPECT_EQ(names_in(out), (std::vector<std::string>{"a.csv", "b.pdf", "c.db"}));
  for (const char* name : {"a.csv", "b.pdf", "c.db"}) EXPECT_EQ(quintavo::testing::read_bytes(out / name), "antes") << name;

  // With the obstacle gone the first export succeeds unchanged, so the refusals came from the
  // record and not from the arguments.
  std::filesystem::remove(places.data_dir / "file-origins");
  ASSERT_TRUE(export_text_file(places, (out / "a.csv").string(), "a;b").is_ok());
  EXPECT_EQ(quintavo::testing::read_bytes(out / "a.csv"), "a;b");
  EXPECT_TRUE(std::filesystem::exists(places.data_dir / "file-origins" / "written.txt"));
}

TEST_F(Backups, CloudCopyAddsOneFileAndDeletesNothing) {
  open_live(7);
  auto cloud = scratch.path() / "Nuvem Sincronizada";
  std::filesystem::create_directories(cloud);
  // Twenty copies are more than the 15 that automatic retention keeps, so any pruning in this
  // folder would show in the count of 21.
  for (int i = 0; i < 20; ++i) touch(cloud / ("Quintavo-nuvem-16000000000" + std::to_string(10 + i) + ".db"));

  auto result = backup_to_cloud_folder(places, cloud.string());
  ASSERT_TRUE(result.is_ok()) << result.message();
  // The command answers the full path of the copy, which the test uses to find and open it.
  std::filesystem::path copy = result.value().get<std::string>();
  EXPECT_EQ(copy.parent_path(), cloud);
  EXPECT_TRUE(copy.filename().string().starts_with("Quintavo-nuvem-"));
  EXPECT_EQ(names_in(cloud).size(), 21u);
  TestDb db(copy, false, false);
  EXPECT_EQ(db.scalar("SELECT count(*) FROM sales"), 7);

  // A missing folder, a regular file and an empty choice must all get the same message.
  for (const auto& folder : {scratch.path() / "nao-existe", copy, std::filesystem::path()}) {
    auto refused = backup_to_cloud_folder(places, folder.string());
    ASSERT_FALSE(refused.is_ok()) << folder;
    EXPECT_EQ(refused.message(), kCloudFolderText);
  }
}

// ---------------------------------------------------------------------------
// Copies that fail part-way, in a child process under a file-size limit.

struct ChildResult {
  // The exit code means something only when exited is true, and signal stays 0 unless a signal
  // ended the child.
  bool exited = false;
  int code = -1;
  int signal = 0;
};

// Runs body in a forked child, since the limit cannot normally be raised again and the signal may
// end the process. Only the exit code comes back: 0 when body returned true, 1 when false. A
// failed EXPECT inside body would be lost, so body returns its verdict instead.
template <class Body>
ChildResult run_in_child_with_file_limit(rlim_t limit, bool ignore_sigxfsz, Body body) {
  pid_t pid = ::fork();
  if (pid == 0) {
    // Writing past the limit raises SIGXFSZ, which ends the process by default. When it is
    // ignored, the write fails with EFBIG and the program carries on to its own error handling.
    if (ignore_sigxfsz) std::signal(SIGXFSZ, SIG_IGN);
    rlimit rl{limit, limit};
    ::setrlimit(RLIMIT_FSIZE, &rl);
    ::_exit(body() ? 0 : 1);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  ChildResult r;
  r.exited = WIFEXITED(status);
  if (r.exited) r.code = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) r.signal = WTERMSIG(status);
  return r;
}

TEST_F(Backups, CopyFailingPartWayLeavesNothingUnderTheFinalName) {
  {
    auto live = open_live(0);
    live->exec("CREATE TABLE filler(b BLOB)");
    // 64 blobs of 16,384 bytes make 1 MiB, four times the limit of 262,144 bytes, so no copy can
    // be completed. Random content cannot shrink.
    for (int i = 0; i < 64; ++i) live->exec("INSERT INTO filler VALUES (randomblob(16384))");
  }
  auto out = scratch.path() / "saida";
  std::filesystem::create_directories(out);
  auto dest = out / "Quintavo-backup.db";
  struct Case {
    const char* what;
    bool ignore_sigxfsz;  // false: the write kills the process, as a crash would
  } cases[] = {{"write fails", true}, {"process killed", false}};
  for (const auto& c : cases) {
    auto manual = run_in_child_with_file_limit(256 * 1024, c.ignore_sigxfsz, [&] {
      auto r = export_backup(places, dest.string());
      // The message must name the file the user chose, not the temporary file on which the write
      // failed.
      return !r.is_ok() && r.message() == "Arquivo grande demais: " + dest.string();
    });
    auto automatic = run_in_child_with_file_limit(256 * 1024, c.ignore_sigxfsz, [&] {
      return !create_auto_backup(places).is_ok();
    });
    if (c.ignore_sigxfsz) {
      EXPECT_TRUE(manual.exited && manual.code == 0) << c.what;
      EXPECT_TRUE(automatic.exited && automatic.code == 0) << c.what;
      // The failed write removed its temporary file too.
      EXPECT_EQ(names_in(out), std::vector<std::string>{}) << c.what;
    } else {
      EXPECT_EQ(manual.signal, SIGXFSZ) << c.what;
      EXPECT_EQ(automatic.signal, SIGXFSZ) << c.what;
      // A killed process cannot clean up, so a temporary file may remain. Its leading dot keeps it
      // apart from real copies, as it lacks the prefix that retention and dating look for.
      for (auto& name : names_in(out)) EXPECT_EQ(name[0], '.') << name;
    }
    EXPECT_FALSE(std::filesystem::exists(dest)) << c.what;
    EXPECT_TRUE(auto_copies(places.backups()).empty()) << c.what;
    // The listing itself must work: the backups folder is created before the copy begins, so it
    // exists even after the child was killed.
    auto entries = list_auto_backups(places.backups());
    ASSERT_TRUE(entries.is_ok()) << entries.message();
    EXPECT_TRUE(entries->empty()) << c.what;
    // This call runs in the parent, without the limit, and so makes a complete copy.
    auto due = auto_backup_if_due(places);
    // No partial copy counts as the newest: the next check still finds one due.
    ASSERT_TRUE(due.is_ok()) << due.message();
    EXPECT_EQ(due.value(), Json(true));
    // Removes the copy just made, which would otherwise break the next case's check for an empty
    // folder.
    std::filesystem::remove_all(places.backups());
  }
}

}  // namespace
}  // namespace quintavo::backups
