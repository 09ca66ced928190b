// Paths as the file commands open them: control characters refused before
// any check, and sources that are not regular files refused without blocking.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <future>

#include "main/backups/backups.h"
#include "main/testing/sqlite_files.h"
#include "shell/testing/temp_dir.h"

namespace quintavo::backups {
namespace {

using quintavo::testing::TempDir;
using quintavo::testing::TestDb;
using namespace std::chrono_literals;
using namespace std::string_literals;

// Runs a command on a thread of its own, so a blocking open fails the test
// instead of hanging it (the thread is left behind then).
Outcome within_a_second(std::function<Outcome()> command) {
  auto task = std::make_shared<std::packaged_task<Outcome()>>(std::move(command));
  auto future = task->get_future();
  std::thread([task] { (*task)(); }).detach();
  if (future.wait_for(1s) != std::future_status::ready) return Outcome::fail("blocked");
  return future.get();
}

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

TEST_F(Paths, ControlCharactersAreRefusedBeforeAnyCheckOrFileOperation) {
  auto folder = scratch.path().string();
  // Each path ends in an allowed extension only after the control character:
  // the bytes the system would open name another file.
  const std::string paths[] = {
      folder + "/copia.db\0.csv"s, folder + "/copia\n.csv", folder + "/copia\x1b.csv",
      folder + "/copia\x7f.csv",   folder + "/\t.csv",      folder + "/copia.db\0.db"s,
  };
  for (const auto& path : paths) {
    std::string shown = path;
    for (char& c : shown)
      if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
    std::vector<Outcome> answers = {
        export_text_file(path, "a;b\n"),
        import_text_file(path),
        export_binary_file(path, "AAAA"),
        export_backup(places, path),
        import_backup(places, nullptr, KnownMigrations{}, path),
        backup_to_cloud_folder(places, path),
    };
    for (const auto& o : answers) {
      ASSERT_FALSE(o.is_ok()) << shown;
      EXPECT_EQ(o.error(), kInvalidPathText) << shown;
    }
  }
  // Nothing was written anywhere.
  EXPECT_EQ(quintavo::testing::names_in(scratch.path()), std::vector<std::string>{"dados"});
  EXPECT_EQ(quintavo::testing::names_in(places.data_dir), std::vector<std::string>{"quintavo.db"});
}

TEST_F(Paths, SourcesThatAreNotRegularFilesAreRefusedWithoutBlocking) {
  auto make_fifo = [](const std::filesystem::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); };
  auto make_folder = [](const std::filesystem::path& p) { std::filesystem::create_directory(p); };
  auto make_device = [](const std::filesystem::path& p) { std::filesystem::create_symlink("/dev/zero", p); };
  auto make_socket = [](const std::filesystem::path& p) {
    int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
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
      Outcome o = within_a_second([&, path]() -> Outcome {
        std::string ending_of = path.extension().string();
        if (ending_of == ".db") return import_backup(places, nullptr, KnownMigrations{}, path.string());
        return import_text_file(path.string());
      });
      ASSERT_FALSE(o.is_ok()) << c.what << ending;
      std::string expected = std::string(c.what) == "folder"
                                 ? "Falha ao acessar " + path.string() + ": é uma pasta, não um arquivo"
                                 : "Não é um arquivo comum: " + path.string();
      EXPECT_EQ(o.error(), expected) << c.what << ending;
    }
  }
  // The live database is untouched and nothing was put aside.
  EXPECT_FALSE(std::filesystem::exists(places.backups()));
  EXPECT_EQ(TestDb(places.live(), false).scalar("SELECT COUNT(*) FROM sales"), 0);
}

}  // namespace
}  // namespace quintavo::backups
