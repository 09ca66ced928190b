/*
 * Exercises usage reports mostly through the real host, started with its activity address pointed
 * at a local fake provider, and checks both the answer to the page and the request the provider
 * received. The fixture shares a data folder, the provider and a fixed computer name among its
 * tests, and a host copies the environment when it starts, so variables must be set before that.
 * The last two tests call the functions directly, without a host.
 */
#include "main/usage/activity_report.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "shell/testing/fake_provider.h"
#include "main/testing/host_process.h"
#include "main/testing/sqlite_files.h"

namespace quintavo::usage {
namespace {

using quintavo::testing::FakeAnswer;
using quintavo::testing::FakeProvider;
using quintavo::testing::HostProcess;
using quintavo::testing::TempDir;

// The computer-name variables as the host process will see them.
class ComputerName {
 public:
  // Both variables are saved before either is changed; a null argument unsets the variable, which
  // differs from setting it to an empty one.
  ComputerName(const char* computername, const char* hostname) {
    save("COMPUTERNAME");
    save("HOSTNAME");
    set("COMPUTERNAME", computername);
    set("HOSTNAME", hostname);
  }
  // Restores what was saved, removing a variable that was not set before, so that instances can be
  // nested.
  ~ComputerName() {
    for (auto& [name, value] : saved_) set(name.c_str(), value ? value->c_str() : nullptr);
  }

 private:
  void save(const char* name) {
    const char* v = std::getenv(name);
    saved_.emplace_back(name, v ? std::optional<std::string>(v) : std::nullopt);
  }
  static void set(const char* name, const char* value) {
    if (value) ::setenv(name, value, 1);
    else ::unsetenv(name);
  }
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// Members are built in order: `data` needs `scratch`, and `name` is in place before a test body
// starts a host. The `data` folder itself is not created here.
class UsageReports : public ::testing::Test {
 protected:
  // The short default limit keeps the case of a late answer quick; a test that needs a longer
  // exchange passes its own.
  std::unique_ptr<HostProcess> start(const std::string& origin, const std::string& timeout_ms = "1500") {
    return std::make_unique<HostProcess>(
        data, std::map<std::string, std::string>{{"QUINTAVO_TEST_ACTIVITY_URL", origin},
                                                 {"QUINTAVO_TEST_HTTP_TIMEOUT_MS", timeout_ms}});
  }
  // With no request yet this gives a null Json, so a comparison with an event name fails instead
  // of crashing on back().
  Json last_body() {
    auto requests = fake.requests();
    return requests.empty() ? Json() : Json::parse(requests.back().body);
  }
  bool marker_exists() { return std::filesystem::exists(data / "activity-first-open"); }

  TempDir scratch;
  std::filesystem::path data = scratch.path() / "dados";
  FakeProvider fake;
  ComputerName name{"CAIXA-01", nullptr};
};

TEST_F(UsageReports, TheFirstReportGoesOutAsFirstOpen) {
  fake.set_default(FakeAnswer::json(204, ""));
  auto host = start(fake.origin());
  for (const char* event : {"app_open", "heartbeat", "operator_active", "app_close"}) {
    // Removing the marker makes the next report a first one again; in the first round there is
    // nothing to remove, which is not an error.
    std::filesystem::remove(data / "activity-first-open");
    auto answer = host->invoke("report_app_activity", {{"event", event}});
    ASSERT_TRUE(answer.ok()) << event << ": " << answer.error();
    EXPECT_TRUE(answer.value().is_null());
    auto request = fake.requests().back();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path, "/v1/activity");
    EXPECT_EQ(request.header("Content-Type").value_or(""), "application/json");
    // Compared as text, which also fixes the key order, the compact form and the explicit null
    // label.
    EXPECT_EQ(request.body,
              R"({"event":"first_open","hardwareLabel":"CAIXA-01","appVersion":"1.1.81","operatorLabel":null})")
        << event;
    ASSERT_TRUE(marker_exists()) << event;
    EXPECT_EQ(quintavo::testing::read_bytes(data / "activity-first-open"), "1");

    // Once accepted, the next report goes out under its own name.
    ASSERT_TRUE(host->invoke("report_app_activity", {{"event", event}, {"operatorLabel", "Ana"}}).ok());
    EXPECT_EQ(last_body()["event"], event);
    EXPECT_EQ(last_body()["operatorLabel"], "Ana");
  }
}

// Refusals, a dropped connection and a late answer must each fail and leave no marker. The 302
// case also shows that a redirect counts as a refusal.
TEST_F(UsageReports, FailedReportsKeepTheMarkerAbsent) {
  struct Case {
    const char* what;
    FakeAnswer answer;
    const char* failure;
  } cases[] = {
      {"status 500", FakeAnswer::json(500, R"({"erro":"interno"})"), "telemetry_server"},
      {"status 400", FakeAnswer::json(400, ""), "telemetry_server"},
      {"status 503", FakeAnswer::json(503, ""), "telemetry_server"},
      {"status 302", FakeAnswer::json(302, ""), "telemetry_server"},
      {"closed without an answer", FakeAnswer::closed(), "telemetry_offline"},
      {"no answer in time", [] {
         FakeAnswer slow = FakeAnswer::json(204, "");
         // 3000 ms is twice the host's 1500 ms limit, so the exchange times out before the head
         // arrives.
         slow.delay_before_head = std::chrono::milliseconds(3000);
         return slow;
       }(), "telemetry_offline"},
  };
  // One host serves all the cases; as none leaves a marker, each must go out as first_open again.
  auto host = start(fake.origin());
  for (const auto& c : cases) {
    fake.push(c.answer);
    auto answer = host->invoke("report_app_activity", {{"event", "app_open"}});
    ASSERT_FALSE(answer.ok()) << c.what;
    EXPECT_EQ(answer.error(), c.failure) << c.what;
    EXPECT_FALSE(marker_exists()) << c.what;
    EXPECT_EQ(last_body()["event"], "first_open") << c.what;
  }
  // A host with its own data folder, pointed at a port where nothing listens: a refused connection
  // gives the same text as a dropped one.
  auto nowhere = std::make_unique<HostProcess>(
      scratch.path() / "outro", std::map<std::string, std::string>{
                                    {"QUINTAVO_TEST_ACTIVITY_URL", quintavo::testing::closed_port_origin()}});
  EXPECT_EQ(nowhere->invoke("report_app_activity", {{"event", "heartbeat"}}).error(), "telemetry_offline");
  EXPECT_FALSE(std::filesystem::exists(scratch.path() / "outro" / "activity-first-open"));
}

// The head arrives at once and the body stalls for 4000 ms. Waiting for it would exceed the 2500
// ms bound yet stay within the 5000 ms limit, so a wait shows up as a slow success and not as a
// timeout.
TEST_F(UsageReports, AnAcceptedAnswerIsNotWaitedOnForItsBody) {
  FakeAnswer slow_body = FakeAnswer::json(200, std::string(64 * 1024, 'x'));
  slow_body.body_split = 10;
  slow_body.delay_in_body = std::chrono::milliseconds(4000);
  fake.push(slow_body);
  auto host = start(fake.origin(), "5000");
  auto started = std::chrono::steady_clock::now();
  auto answer = host->invoke("report_app_activity", {{"event", "app_open"}});
  auto took = std::chrono::steady_clock::now() - started;
  ASSERT_TRUE(answer.ok()) << answer.error();
  EXPECT_LT(took, std::chrono::milliseconds(2500));
  EXPECT_TRUE(marker_exists());
}

TEST_F(UsageReports, LabelRules) {
  fake.set_default(FakeAnswer::json(204, ""));
  auto host = start(fake.origin());
  // Each "é" is two bytes, so the expected cut is at 160 bytes; a limit counted in bytes would
  // leave 40 letters.
  std::string hundred_accents;
  for (int i = 0; i < 100; ++i) hundred_accents += "\xC3\xA9";
  std::string eighty_accents;
  for (int i = 0; i < 80; ++i) eighty_accents += "\xC3\xA9";
  // `label` is what the provider must receive, null included. The last case has 86 characters
  // before trimming and 80 after, so trimming must come before the cut.
  struct Case {
    const char* what;
    Json args;
    Json label;
  } cases[] = {
      {"no label", {{"event", "heartbeat"}}, nullptr},
      {"a null label", {{"event", "heartbeat"}, {"operatorLabel", nullptr}}, nullptr},
      {"blanks only", {{"event", "operator_active"}, {"operatorLabel", " \t\n "}}, nullptr},
      {"Unicode blanks only", {{"event", "operator_active"}, {"operatorLabel", "\u00A0\u3000\u2003"}}, nullptr},
      {"blanks at both ends", {{"event", "operator_active"}, {"operatorLabel", "  Ana Paula \n"}}, "Ana Paula"},
      {"Unicode blanks at both ends", {{"event", "operator_active"}, {"operatorLabel", "\u00A0Bia\u3000"}}, "Bia"},
      {"100 characters", {{"event", "operator_active"}, {"operatorLabel", std::string(100, 'x')}},
       std::string(80, 'x')},
      {"100 two-byte characters", {{"event", "operator_active"}, {"operatorLabel", hundred_accents}},
       eighty_accents},
      {"80 after trimming", {{"event", "operator_active"}, {"operatorLabel", "   " + std::string(80, 'y') + "   "}},
       std::string(80, 'y')},
  };
  for (const auto& c : cases) {
    auto answer = host->invoke("report_app_activity", c.args);
    ASSERT_TRUE(answer.ok()) << c.what << ": " << answer.error();
    auto body = last_body();
    // Checked apart from the value, so that a missing key is not taken for a null one.
    ASSERT_TRUE(body.contains("operatorLabel")) << c.what;
    EXPECT_EQ(body["operatorLabel"], c.label) << c.what;
    // No other field here contains a space, so the body may hold one exactly when the label does,
    // as in "Ana Paula"; a space elsewhere would mean the JSON is not compact.
    EXPECT_EQ(fake.requests().back().body.find(' ') != std::string::npos,
              c.label.is_string() && c.label.get<std::string>().find(' ') != std::string::npos)
        << "compact body: " << c.what;
  }
}

// Names must match exactly: other letter case, a trailing space or an empty name is refused before
// a request is made.
TEST_F(UsageReports, UnknownEventsAreRefusedWithoutARequest) {
  auto host = start(fake.origin());
  for (const char* event : {"App_open", "APP_OPEN", "", "app_open ", "start", "firstOpen"}) {
    auto answer = host->invoke("report_app_activity", {{"event", event}});
    ASSERT_FALSE(answer.ok()) << event;
    EXPECT_EQ(answer.error(), "Evento inválido") << event;
  }
  EXPECT_EQ(fake.request_count(), 0u);
  // The refusal comes before the marker code, and starting the host has not created the folder
  // either.
  EXPECT_FALSE(std::filesystem::exists(data));
  // A missing event is a different failure from an unknown one: its message names the argument.
  auto missing = host->invoke("report_app_activity", {{"operatorLabel", "Ana"}});
  EXPECT_NE(missing.error().find("\"event\""), std::string::npos) << missing.error();
  EXPECT_EQ(fake.request_count(), 0u);
}

// COMPUTERNAME wins and keeps its blanks; unset or invalid UTF-8, it gives way to HOSTNAME, and
// with neither the label is "PC".
TEST_F(UsageReports, HardwareLabelAsRead) {
  fake.set_default(FakeAnswer::json(204, ""));
  struct Case {
    const char* computername;
    const char* hostname;
    const char* expected;
  } cases[] = {
      {" Caixa 01 ", "servidor", " Caixa 01 "},
      {nullptr, "balcao", "balcao"},
      {"\xFF\xFE", "balcao", "balcao"},
      {nullptr, nullptr, "PC"},
  };
  for (const auto& c : cases) {
    // Set before the host starts, since a running one would not see the change. It covers the
    // fixture's own name for this round and puts it back at the end.
    ComputerName env(c.computername, c.hostname);
    auto host = start(fake.origin());
    ASSERT_TRUE(host->invoke("report_app_activity", {{"event", "heartbeat"}}).ok());
    EXPECT_EQ(last_body()["hardwareLabel"], c.expected);
  }
}

TEST(UsageDestination, BuildSettingWithLoopbackOverrideOnly) {
  // The variable is then unset altogether, so the 5000 ms below is the build's own limit.
  quintavo::testing::ScopedEnv no_timeout("QUINTAVO_TEST_HTTP_TIMEOUT_MS", "");
  ::unsetenv("QUINTAVO_TEST_HTTP_TIMEOUT_MS");
  {
    quintavo::testing::ScopedEnv outside("QUINTAVO_TEST_ACTIVITY_URL", "http://example.com:8080");
    auto d = default_destination();
    EXPECT_TRUE(d.url.starts_with("https://")) << d.url;
    EXPECT_EQ(d.timeout, std::chrono::milliseconds(5000));
  }
  {
    quintavo::testing::ScopedEnv loopback("QUINTAVO_TEST_ACTIVITY_URL", "http://127.0.0.1:4321");
    EXPECT_EQ(default_destination().url, "http://127.0.0.1:4321/v1/activity");
  }
}

// Runs in the test's own process so that its standard error can be captured; the failures must
// show in the returned text alone.
TEST(UsageReport, WritesNothingToStandardError) {
  FakeProvider fake;
  fake.push(FakeAnswer::json(500, R"({"erro":"x"})"));
  fake.push(FakeAnswer::closed());
  TempDir scratch;
  // The full address is given here, path included, as default_destination is not involved.
  Destination to{fake.origin() + "/v1/activity", std::chrono::milliseconds(2000)};
  quintavo::testing::StderrCapture captured;
  // The two queued answers are used up in order: status 500 first, then the dropped connection.
  EXPECT_EQ(report_app_activity(scratch.path(), "1.1.81", "app_open", std::nullopt, to).message(), "telemetry_server");
  EXPECT_EQ(report_app_activity(scratch.path(), "1.1.81", "app_open", std::nullopt, to).message(), "telemetry_offline");
  Destination nowhere{quintavo::testing::closed_port_origin() + "/v1/activity", std::chrono::milliseconds(2000)};
  EXPECT_EQ(report_app_activity(scratch.path(), "1.1.81", "heartbeat", "Ana", nowhere).message(), "telemetry_offline");
  // The event is checked before the network is tried, so this gives the invalid-event text and not
  // telemetry_offline.
  EXPECT_EQ(report_app_activity(scratch.path(), "1.1.81", "x", "Ana", nowhere).message(), "Evento inválido");
  EXPECT_EQ(captured.finish(), "");
  // Without an application folder the event goes unchanged and no marker is written.
  fake.push(FakeAnswer::json(204, ""));
  // An empty folder means no marker is looked at, so the report is not turned into first_open.
  ASSERT_TRUE(report_app_activity("", "1.1.81", "heartbeat", std::nullopt, to).is_ok());
  EXPECT_EQ(Json::parse(fake.requests().back().body)["event"], "heartbeat");
}

}  // namespace
}  // namespace quintavo::usage
