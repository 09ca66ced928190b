// Paths as the file commands open them: only absolute ones, control
// characters refused before any check, and sources that are not regular
// files refused without blocking.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <future>
#include <thread>

#include "main/backups/backups.h"
#include "main/testing/sqlite_files.h"
#include "shell/testing/temp_dir.h"

namespace quintavo::backups {
namespace {

using quintavo::testing::names_in;
using quintavo::testing::read_bytes;
using quintavo::testing::TempDir;
using quintavo::testing::TestDb;
using quintavo::testing::write_bytes;
using namespace std::chrono_literals;
using namespace std::string_literals;

// Runs a command on a thread of its own, so a blocking open fails the test
// instead of hanging it (the thread is left behind then).
Result<Json> within_a_second(std::function<Result<Json>()> command) {
  // The task is shared with the thread, so it outlives this function when the wait runs out. The
  // future of a packaged_task, unlike one from std::async, does not wait for its thread when
  // destroyed; otherwise the timeout would hang as well.
  auto task = std::make_shared<std::packaged_task<Result<Json>()>>(std::move(command));
  auto future = task->get_future();
  std::thread([task] { (*task)(); }).detach();
  if (future.wait_for(1s) != std::future_status::ready) return Status::failure("blocked");
  return future.get();
}

// Each test gets its own scratch folder with a live database already in it, so a command that
// writes where it should refuse shows up in the folder listings.
class Paths : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(places.data_dir);
    TestDb live(places.live());
    live.exec("CREATE TABLE sales(id INTEGER PRIMARY KEY)");
  }
  TempDir scratch;
  Places places{scratch.path() / "dados"};
};

// The one expected text shows that the six commands check the path first: a later check would
// answer with a text of its own.
TEST_F(Paths, ControlCharactersAreRefusedBeforeAnyCheckOrFileOperation) {
  auto folder = scratch.path().string();
  // Each path ends in an allowed extension only after the control character:
  // the bytes the system would open name another file.
  const std::string paths[] = {
      folder + "/copia.db\0.csv"s, folder + "/copia\n.csv", folder + "/copia\x1b.csv",
      folder + "/copia\x7f.csv",   folder + "/\t.csv",      folder + "/copia.db\0.db"s,
  };
  for (const auto& path : paths) {
    // The failure message shows '?' for each control character, so it stays readable on one line.
    std::string shown = path;
    for (char& c : shown)
      if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
    // The null gate means that there is no SQL bridge to suspend. The empty KnownMigrations does
    // not matter, as the refusal comes before a copy is judged.
    std::vector<Result<Json>> answers = {
        export_text_file(places, path, "a;b\n"),
        import_text_file(path),
        export_binary_file(places, path, "AAAA"),
        export_backup(places, path),
        import_backup(places, nullptr, KnownMigrations{}, path),
        backup_to_cloud_folder(places, path),
    };
    for (const auto& o : answers) {
      ASSERT_FALSE(o.is_ok()) << shown;
      EXPECT_EQ(o.message(), kInvalidPathText) << shown;
    }
  }
  // Nothing was written anywhere.
  EXPECT_EQ(names_in(scratch.path()), std::vector<std::string>{"dados"});
  EXPECT_EQ(names_in(places.data_dir), std::vector<std::string>{"quintavo.db"});
}

// The process's working folder for the length of a scope.
class WorkingFolder {
 public:
  // The old folder is read before the change, since members are initialized before the
  // constructor's body runs.
  explicit WorkingFolder(const std::filesystem::path& folder) : before_(std::filesystem::current_path()) {
    std::filesystem::current_path(folder);
  }
  // Runs also when a failed ASSERT returns from the test early, so later tests in this process
  // find the folder they expect.
  ~WorkingFolder() { std::filesystem::current_path(before_); }

 private:
  std::filesystem::path before_;
};

TEST_F(Paths, OnlyAbsolutePathsAreTakenNothingRelativeToTheWorkingFolder) {
  // The working folder holds files each relative path would reach.
  const auto work = scratch.path() / "trabalho";
  std::filesystem::create_directories(work / "sub");
  // With real files behind them, the relative names cannot be refused merely for being missing.
  write_bytes(work / "rel.csv", "a;b\n");
  std::filesystem::copy_file(places.live(), work / "rel.db");
  WorkingFolder in(work);
  const std::vector<std::string> before = names_in(work);

  // Each command, given a path text without its ending, adds the ending it
  // takes; `empty` is its refusal of the empty text (no file chosen).
  struct Command {
    const char* name;
    std::function<Result<Json>(const std::string& path)> run;
    std::function<Result<Json>()> empty;
    // The cloud command answers an empty text with its own wording, the other five with the
    // general one.
    std::string_view empty_refusal;
  };
  const KnownMigrations none{};
  const Command commands[] = {
      {"export_text_file", [&](const std::string& p) { return export_text_file(places, p + ".csv", "x"); },
       [&] { return export_text_file(places, "", "x"); }, kInvalidPathText},
      {"import_text_file", [](const std::string& p) { return import_text_file(p + ".csv"); },
       [] { return import_text_file(""); }, kInvalidPathText},
      {"export_binary_file", [&](const std::string& p) { return export_binary_file(places, p + ".pdf", "AAAA"); },
       [&] { return export_binary_file(places, "", "AAAA"); }, kInvalidPathText},
      {"export_backup", [&](const std::string& p) { return export_backup(places, p + ".db"); },
       [&] { return export_backup(places, ""); }, kInvalidPathText},
      {"import_backup", [&](const std::string& p) { return import_backup(places, nullptr, none, p + ".db"); },
       [&] { return import_backup(places, nullptr, none, ""); }, kInvalidPathText},
      {"backup_to_cloud_folder", [&](const std::string& p) { return backup_to_cloud_folder(places, p); },
       [&] { return backup_to_cloud_folder(places, ""); }, kCloudFolderText},
  };
  // Bare names and dots; each also names a folder for the cloud copy.
  const std::string relative[] = {"rel", "./rel", "../trabalho/rel", "sub/../rel", "~/rel", ".", "..", "sub", "./"};
  for (const auto& c : commands) {
    // None of these texts begins with '/', which page_path requires; "~" is not expanded, so
    // "~/rel" is relative too. With an ending added, "." becomes "..csv", while the cloud command
    // gets the dots as they are.
    for (const auto& path : relative) {
      auto o = c.run(path);
      ASSERT_FALSE(o.is_ok()) << c.name << " \"" << path << "\"";
      EXPECT_EQ(o.message(), kInvalidPathText) << c.name << " \"" << path << "\"";
    }
    auto o = c.empty();
    ASSERT_FALSE(o.is_ok()) << c.name << " \"\"";
    EXPECT_EQ(o.message(), c.empty_refusal) << c.name << " \"\"";
  }

  EXPECT_EQ(names_in(work), before);
  EXPECT_EQ(names_in(work / "sub"), std::vector<std::string>{});
  // import_backup makes this folder only after it has judged the source, so its absence shows that
  // the refusal came earlier.
  EXPECT_FALSE(std::filesystem::exists(places.backups()));
  EXPECT_EQ(read_bytes(work / "rel.csv"), "a;b\n");
}

// With "/tmp/x" as root, page_path turns "/tmp/x/./saida//a.csv" into "/tmp/x/saida/a.csv": the
// "." and the empty segment between the two slashes are dropped.
TEST_F(Paths, AbsolutePathsAreTakenAndAnsweredWithoutDotSegments) {
  const auto out = scratch.path() / "saida";
  std::filesystem::create_directories(out);
  const std::string root = scratch.path().string();
  struct Case {
    const char* what;
    std::function<Result<Json>()> run;
    std::filesystem::path written;  // empty: writes nothing
  } cases[] = {
      {"text export", [&] { return export_text_file(places, root + "/./saida//a.csv", "a;b"); }, out / "a.csv"},
      {"binary export", [&] { return export_binary_file(places, root + "//saida/./b.pdf", "AAAA"); }, out / "b.pdf"},
      {"backup export", [&] { return export_backup(places, root + "/saida/././c.db"); }, out / "c.db"},
  };
  for (const auto& c : cases) {
    auto o = c.run();
    ASSERT_TRUE(o.is_ok()) << c.what << ": " << o.message();
    EXPECT_TRUE(o.value().is_null()) << c.what;
    EXPECT_TRUE(std::filesystem::is_regular_file(c.written)) << c.what;
  }
  // Reads the exported file back through another spelling of its path, so export and import must
  // resolve both to the same file.
  auto read = import_text_file(root + "/./saida/.//a.csv");
  ASSERT_TRUE(read.is_ok()) << read.message();
  EXPECT_EQ(read.value(), "a;b");
  // The exported copy is found and judged (this fixture's database is no copy of the program).
  EXPECT_EQ(import_backup(places, nullptr, KnownMigrations{}, root + "/./saida/c.db").message(), kNotABackupText);

  for (const std::string folder : {root + "/./saida", root + "/saida/.", root + "//saida/./"}) {
    auto copy = backup_to_cloud_folder(places, folder);
    ASSERT_TRUE(copy.is_ok()) << folder << ": " << copy.message();
    // The answer is the full path of the copy, so it shows whether the folder was normalized
    // before the file name was appended.
    const std::string answer = copy.value().get<std::string>();
    const std::string prefix = out.string() + "/Quintavo-nuvem-";
    // rfind from position 0 can match only at the start, so 0 means that the answer begins with
    // the prefix.
    EXPECT_EQ(answer.rfind(prefix, 0), 0u) << answer;
    EXPECT_EQ(answer.find("/./"), std::string::npos) << answer;
    EXPECT_EQ(answer.find("//"), std::string::npos) << answer;
    EXPECT_TRUE(std::filesystem::is_regular_file(answer)) << answer;
    std::this_thread::sleep_for(2ms);  // the next copy gets a later stamp
  }
}

TEST_F(Paths, SourcesThatAreNotRegularFilesAreRefusedWithoutBlocking) {
  // Nothing opens the FIFO for writing, so a plain open for reading would wait forever.
  auto make_fifo = [](const std::filesystem::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); };
  auto make_folder = [](const std::filesystem::path& p) { std::filesystem::create_directory(p); };
  // stat follows the link, so the path is judged as the character device; reading /dev/zero would
  // never reach an end.
  auto make_device = [](const std::filesystem::path& p) { std::filesystem::create_symlink("/dev/zero", p); };
  auto make_socket = [](const std::filesystem::path& p) {
    // bind creates the socket's file, and closing the descriptor does not remove it.
    int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // sun_path is a short fixed array and snprintf cuts what does not fit, so the scratch path
    // must be short for bind to create the very name under test.
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", p.c_str());
    ASSERT_EQ(::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address), 0) << p;
    ::close(s);
  };
  struct Case {
    const char* what;
    std::function<void(const std::filesystem::path&)> make;
  };
  const Case cases[] = {
      {"fifo", make_fifo}, {"folder", make_folder}, {"device", make_device}, {"socket", make_socket}};
  for (const auto& c : cases) {
    for (const char* ending : {".csv", ".xml", ".db"}) {
      auto path = scratch.path() / (std::string(c.what) + ending);
      c.make(path);
      // The path is captured by value because the command runs on another thread, which after a
      // timeout may outlast this pass of the loop.
      Result<Json> o = within_a_second([&, path]() -> Result<Json> {
        std::string ending_of = path.extension().string();
        if (ending_of == ".db") return import_backup(places, nullptr, KnownMigrations{}, path.string());
        return import_text_file(path.string());
      });
      ASSERT_FALSE(o.is_ok()) << c.what << ending;
      // not_a_file gives a folder the EISDIR text and the other three kinds the text for what is
      // not a regular file.
      std::string expected = std::string(c.what) == "folder"
                                 ? "Falha ao acessar " + path.string() + ": é uma pasta, não um arquivo"
                                 : "Não é um arquivo comum: " + path.string();
      EXPECT_EQ(o.message(), expected) << c.what << ending;
    }
  }
  // The live database is untouched and nothing was put aside.
  EXPECT_FALSE(std::filesystem::exists(places.backups()));
  EXPECT_EQ(TestDb(places.live(), false).scalar("SELECT COUNT(*) FROM sales"), 0);
}

}  // namespace
}  // namespace quintavo::backups
