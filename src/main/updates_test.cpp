// The update service in the running program: its feed under the test
// override, the streamed download over loopback, and the build's key, which
// no test holds the secret of, refusing the package with the program intact.
#include "main/updates.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "build_settings.h"
#include "main/testing/host_process.h"
#include "shell/testing/fake_provider.h"
#include "shell/testing/minisign_keys.h"
#include "shell/testing/temp_dir.h"

namespace quintavo {
namespace {

using quintavo::testing::FakeAnswer;
using quintavo::testing::FakeProvider;
using quintavo::testing::HostProcess;
using quintavo::testing::MinisignKeys;
using quintavo::testing::read_file;
using quintavo::testing::ScopedEnv;
using quintavo::testing::TempDir;

// The first block needs the override to be absent from the test run's own environment, as it
// expects the build's endpoint.
TEST(UpdateSettings, BuildSettingsWithALoopbackFeedOnlyUnderTheOverride) {
  {
    auto s = update_settings();
    EXPECT_EQ(s.feed_url, QUINTAVO_UPDATER_ENDPOINT);
    EXPECT_TRUE(s.feed_url.starts_with("https://"));
    EXPECT_FALSE(s.test_origin.has_value());
    EXPECT_EQ(s.public_key.size(), 152u);
    EXPECT_EQ(s.current_version, "1.1.81");
  }
  // Three near misses: https instead of http, a path after the port, and a host name instead of
  // 127.0.0.1. Each must leave the build's feed in place.
  for (const char* refused : {"https://127.0.0.1:4000", "http://127.0.0.1:4000/updates/latest.json", "http://localhost:4000"}) {
    ScopedEnv env("QUINTAVO_TEST_UPDATER_ENDPOINT", refused);
    EXPECT_EQ(update_settings().feed_url, QUINTAVO_UPDATER_ENDPOINT) << refused;
  }
  ScopedEnv env("QUINTAVO_TEST_UPDATER_ENDPOINT", "http://127.0.0.1:4000");
  auto s = update_settings();
  // The override swaps the origin and keeps the endpoint's path.
  EXPECT_EQ(s.feed_url, "http://127.0.0.1:4000/updates/latest.json");
  EXPECT_EQ(s.test_origin, "http://127.0.0.1:4000");
}

// Checks and installs against a local provider, with a package signed by a key other than the
// build's. The download must be reported in full even though the signature is then refused.
TEST(UpdateService, StreamsTheDownloadAndRefusesAPackageOfAnotherKey) {
  TempDir dir;
  std::filesystem::create_directories(dir.path() / "bin");
  // The host runs from a copy, so an install that wrongly went through would overwrite this file
  // and not the built executable.
  const auto copy = dir.path() / "bin" / "quintavo";
  std::filesystem::copy_file(QUINTAVO_EXECUTABLE, copy);
  ::chmod(copy.c_str(), 0755);
  const std::string program = read_file(copy);

  FakeProvider fake;
  MinisignKeys keys(dir.path(), "someone-else");
  // If ever run, the script leaves a "started" file, whose absence is checked at the end. The
  // 20000 fill characters make the package longer than the 5000 passed to stalled_after.
  const std::string package = "#!/bin/sh\ntouch '" + (dir.path() / "started").string() + "'\n" + std::string(20000, '#');
  Json feed = {{"version", "9.0.0"},
               {"notes", "Novidades"},
               {"pub_date", "2026-12-01T12:00:00Z"},
               {"platforms", {{"linux-x86_64", {{"url", fake.origin() + "/releases/9.0.0"}, {"signature", keys.signature_base64(package)}}}}}};
  // Queued in the order the host asks: the feed for the check, then the package for the download.
  fake.push(FakeAnswer::json(200, feed.dump()));
  FakeAnswer served;
  served.body = package;
  fake.push(served.stalled_after(5000, std::chrono::milliseconds(50)));

  HostProcess host(dir.path() / "data", {{"QUINTAVO_TEST_UPDATER_ENDPOINT", fake.origin()}}, copy);
  auto checked = host.invoke("shell:updater.check");
  ASSERT_TRUE(checked.ok()) << checked.error();
  EXPECT_EQ(checked.value(), (Json{{"version", "9.0.0"}, {"body", "Novidades"}}));

  auto installed = host.invoke("shell:updater.downloadAndInstall", {{"version", "9.0.0"}});
  // The status is 200 although the install fails: the failure arrives as the last line of the
  // stream, which invoke takes as the body.
  EXPECT_EQ(installed.status, 200);
  EXPECT_EQ(installed.content_type, "application/x-ndjson");
  EXPECT_EQ(installed.error(), "Pacote de atualização recusado: assinado por outra chave");
  // Started, at least one Progress, and Finished; the loop below skips the first and the last.
  ASSERT_GE(installed.events.size(), 3u);
  EXPECT_EQ(installed.events.front(), (Json{{"event", "Started"}, {"data", {{"contentLength", package.size()}}}}));
  EXPECT_EQ(installed.events.back(), (Json{{"event", "Finished"}}));
  std::uint64_t received = 0;
  for (std::size_t i = 1; i + 1 < installed.events.size(); ++i) {
    EXPECT_EQ(installed.events[i]["event"], "Progress");
    received += installed.events[i]["data"]["chunkLength"].get<std::uint64_t>();
  }
  // The chunk lengths must add up to the announced contentLength.
  EXPECT_EQ(received, package.size());

  auto requests = fake.requests();
  // Two requests in all, so installing did not fetch the feed a second time.
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].path, "/updates/latest.json");
  EXPECT_EQ(requests[0].header("Accept"), "application/json");
  EXPECT_EQ(requests[1].path, "/releases/9.0.0");

  // Still the same program, running, with no copy made and nothing started.
  EXPECT_TRUE(read_file(copy) == program);
  auto version = host.invoke("shell:app.version");
  EXPECT_TRUE(version.ok());
  EXPECT_TRUE(version.events.empty());
  // Passes when the backups folder is missing or empty, and fails when it holds something.
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "data" / "backups") &&
               !std::filesystem::is_empty(dir.path() / "data" / "backups"));
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "started"));
  // Code 0 means the host ended in order on SIGTERM; death by the signal would give -1.
  EXPECT_EQ(host.terminate(), 0);
}

}  // namespace
}  // namespace quintavo
