// The close-time backup as the shell calls it: a real application handle
// (built in loopback mode, never run) and a window that raises events.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "main/backups/app_backups.h"
#include "main/testing/host_process.h"
#include "main/testing/sqlite_files.h"

namespace quintavo::backups {
namespace {

using quintavo::testing::names_in;

const shell::AssetTable kNoAssets{nullptr, 0};

class EventWindow final : public shell::Window {
 public:
  EventWindow(std::string label, shell::AppHandle& app) : label_(std::move(label)), app_(app) {}
  const std::string& label() const override { return label_; }
  shell::AppHandle& app() override { return app_; }

 private:
  std::string label_;
  shell::AppHandle& app_;
};

class CloseBackup : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("QUINTAVO_SERVE", "127.0.0.1:0", 1);
    ::setenv("QUINTAVO_DATA_DIR", data.c_str(), 1);
    shell::Builder builder;
    shell::AppConfig config;
    config.identifier = "com.quintavo.app";
    app = builder.build(config, kNoAssets);
    ::unsetenv("QUINTAVO_SERVE");
    ::unsetenv("QUINTAVO_DATA_DIR");
  }

  std::vector<std::string> automatic_copies() {
    std::vector<std::string> out;
    for (auto& name : names_in(data / "backups"))
      if (name.starts_with("Quintavo-auto-")) out.push_back(name);
    return out;
  }

  quintavo::testing::TempDir scratch;
  std::filesystem::path data = scratch.path() / "dados";
  std::unique_ptr<shell::Application> app;
};

TEST_F(CloseBackup, OnlyTheMainWindowsCloseRequestMakesACopy) {
  std::filesystem::create_directories(data);
  {
    quintavo::testing::TestDb live(data / "quintavo.db");
    live.exec("PRAGMA wal_autocheckpoint=0; CREATE TABLE sales(id INTEGER PRIMARY KEY); INSERT INTO sales VALUES (1)");
    EventWindow main("main", app->handle());
    for (auto event : {shell::WindowEvent::Resized, shell::WindowEvent::Moved, shell::WindowEvent::Focused,
                       shell::WindowEvent::Unfocused, shell::WindowEvent::ScaleFactorChanged,
                       shell::WindowEvent::FileDrop, shell::WindowEvent::ThemeChanged,
                       shell::WindowEvent::Destroyed}) {
      backup_on_close_requested(main, event);
    }
    EventWindow other("relatorio", app->handle());
    backup_on_close_requested(other, shell::WindowEvent::CloseRequested);
    EXPECT_TRUE(automatic_copies().empty());

    // The page's connection is still open with rows only in its log.
    backup_on_close_requested(main, shell::WindowEvent::CloseRequested);
  }
  auto copies = automatic_copies();
  ASSERT_EQ(copies.size(), 1u);
  quintavo::testing::TestDb copy(data / "backups" / copies[0], false, false);
  EXPECT_EQ(copy.scalar("SELECT count(*) FROM sales"), 1);
}

TEST_F(CloseBackup, WithoutADatabaseNothingIsMadeAndNothingFails) {
  EventWindow main("main", app->handle());
  backup_on_close_requested(main, shell::WindowEvent::CloseRequested);
  EXPECT_FALSE(std::filesystem::exists(data / "quintavo.db"));
  EXPECT_TRUE(automatic_copies().empty());

  // A backups folder that cannot be created: the close still goes ahead quietly.
  std::filesystem::create_directories(data);
  { quintavo::testing::TestDb live(data / "quintavo.db"); live.exec("CREATE TABLE t(x)"); }
  quintavo::testing::write_bytes(data / "backups", "um arquivo no lugar da pasta");
  backup_on_close_requested(main, shell::WindowEvent::CloseRequested);
  EXPECT_TRUE(std::filesystem::is_regular_file(data / "backups"));
}

}  // namespace
}  // namespace quintavo::backups

namespace quintavo::backups {
namespace {

TEST(RestartBackup, ARestartMakesNoCopy) {
  quintavo::testing::TempDir scratch;
  auto data = scratch.path() / "dados";
  std::filesystem::create_directories(data);
  {
    quintavo::testing::TestDb live(data / "quintavo.db");
    live.exec("CREATE TABLE sales(id INTEGER PRIMARY KEY); INSERT INTO sales VALUES (1)");
  }
  quintavo::testing::HostProcess host(data);
  ASSERT_TRUE(host.invoke("shell:process.restart").ok());
  // The restarted run answers on the same port with the same token.
  quintavo::testing::HostAnswer info;
  for (int attempt = 0; attempt < 100 && !info.ok(); ++attempt) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    info = host.invoke("get_app_info");
  }
  ASSERT_TRUE(info.ok()) << info.error();
  EXPECT_EQ(info.value()["autoBackupCount"], Json(0));
  EXPECT_EQ(host.terminate(), 0);
  EXPECT_TRUE(names_in(data / "backups").empty());
}

}  // namespace
}  // namespace quintavo::backups
