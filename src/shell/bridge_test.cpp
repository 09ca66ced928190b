/*
 * Checks call routing, the settle-once rule of Responder and the list of links the opener accepts.
 * The bridge tests send calls through a helper that turns the responder's callback into a future,
 * so immediate and background answers are checked alike. The fixture's bridge knows two program
 * commands and one shell operation, and other names exercise the refusals. The Responder tests use
 * no bridge and race real threads against the shared state.
 */
#include "shell/bridge.h"

#include <gtest/gtest.h>

#include <mutex>

#include <future>
#include <thread>

#include "shell/opener.h"
#include "shell/opener_internal.h"
#include "shell/runtime.h"

namespace quintavo::shell {
namespace {

// Runs one call through the bridge and waits for its settlement.
Outcome call(Bridge& bridge, const std::string& name, Json args = Json::object()) {
  // The promise sits behind a shared_ptr because std::function needs a copyable callable and a
  // promise can only be moved.
  auto done = std::make_shared<std::promise<Outcome>>();
  auto future = done->get_future();
  Call c;
  c.name = name;
  c.args = std::move(args);
  c.responder = Responder([done](const Outcome& o) { done->set_value(o); });
  bridge.dispatch(std::move(c));
  EXPECT_EQ(future.wait_for(std::chrono::seconds(5)), std::future_status::ready) << name;
  return future.get();
}

class BridgeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    bridge.set_command_handler([this](Call& c) {
      if (c.name == "sync_echo") {
        c.responder.resolve(c.args);
        return true;
      }
      if (c.name == "async_fail") {
        // The responder is copied because the Call ends with dispatch, while the spawned work may
        // answer later; the copy settles the same shared state.
        auto responder = c.responder;
        Runtime::instance().spawn([responder]() mutable { responder.reject("Falhou no trabalho"); });
        return true;
      }
      return false;
    });
    bridge.add_operation("shell:app.version", [](Call& c) { c.responder.resolve("1.1.81"); });
  }
  Bridge bridge;
};

TEST_F(BridgeTest, SyncCommandAnswersItsValue) {
  auto o = call(bridge, "sync_echo", Json{{"a", 1}});
  ASSERT_TRUE(o.is_ok());
  EXPECT_EQ(o.value(), (Json{{"a", 1}}));
}

TEST_F(BridgeTest, AsyncFailureIsThePlainText) {
  auto o = call(bridge, "async_fail");
  ASSERT_FALSE(o.is_ok());
  EXPECT_EQ(o.error(), "Falhou no trabalho");
}

TEST_F(BridgeTest, NamesMatchExactly) {
  // Near misses in case, trailing space, spelling and length, plus the empty name. None starts
  // with "shell:", so each goes to the handler, which declines it.
  for (std::string name : {"Sync_echo", "sync_echo ", "syncEcho", "sync_ech", ""}) {
    auto o = call(bridge, name);
    ASSERT_FALSE(o.is_ok()) << name;
    EXPECT_EQ(o.error(), not_found_text(name));
  }
}

TEST_F(BridgeTest, ShellOperationsNeedAGrant) {
  EXPECT_EQ(call(bridge, "shell:app.version").value(), "1.1.81");
  // The first three names are not on the granted list; the last differs from a granted name only
  // in the case of one letter.
  for (std::string name : {"shell:process.exit", "shell:window.close", "shell:opener.reveal", "shell:app.Version"}) {
    auto o = call(bridge, name);
    ASSERT_FALSE(o.is_ok()) << name;
    EXPECT_EQ(o.error(), not_permitted_text(name));
  }
  // Granted but not registered in this run: refused, never routed to the program.
  auto o = call(bridge, "shell:dialog.open");
  ASSERT_FALSE(o.is_ok());
  EXPECT_NE(o.error().find("shell:dialog.open"), std::string::npos);
  EXPECT_THROW(bridge.add_operation("shell:process.exit", [](Call&) {}), std::logic_error);
}

TEST_F(BridgeTest, ArgumentsMustBeAnObject) {
  // The command exists and would echo whatever it gets, so a failure here shows that the argument
  // check comes before the handler.
  auto o = call(bridge, "sync_echo", Json::array({1, 2}));
  EXPECT_FALSE(o.is_ok());
}

TEST(Responder, SettlesOnceAcrossThreads) {
  std::atomic<int> sinks{0};
  Responder r([&](const Outcome&) { ++sinks; });
  std::vector<std::thread> threads;
  std::atomic<int> winners{0};
  for (int i = 0; i < 8; ++i)
    threads.emplace_back([&, i] {
      // Odd i resolves and even i rejects, so four threads of each kind compete. Only the call
      // that settled returns true, which must leave one winner and one sink run.
      if (i % 2 ? r.resolve(i) : r.reject("x")) ++winners;
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(sinks.load(), 1);
  EXPECT_EQ(winners.load(), 1);
  EXPECT_TRUE(r.settled());
}

TEST(Responder, EventsComeBeforeTheAnswerAndNeverAfterIt) {
  std::mutex mu;
  std::vector<std::string> log;
  Responder r([&](const Outcome& o) {
    std::lock_guard lock(mu);
    log.push_back(o.is_ok() ? "answer" : "failure");
  },
              [&](const Json& e) {
                std::lock_guard lock(mu);
                log.push_back(e.get<std::string>());
              });
  std::vector<std::thread> emitters;
  std::atomic<int> sent{0};
  for (int i = 0; i < 4; ++i)
    emitters.emplace_back([&] {
      for (int k = 0; k < 200; ++k)
        if (r.emit("event")) ++sent;
    });
  // Gives the emitters a moment to get going, so that the answer is likely to land among their 800
  // attempts. The checks hold wherever it lands, even before the first event.
  std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_TRUE(r.resolve(nullptr));
  for (auto& t : emitters) t.join();
  EXPECT_FALSE(r.emit("late"));
  std::lock_guard lock(mu);
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back(), "answer");
  // The log holds one entry for each emit that returned true, plus the answer: 130 accepted events
  // would make 131 entries. A refused event that was still delivered would break the count.
  EXPECT_EQ(static_cast<int>(log.size()), sent.load() + 1);

  // Without an event sink emit is refused even though the call is still open.
  Responder plain([](const Outcome&) {});
  EXPECT_FALSE(plain.emit("nobody takes it"));
}

// Besides other schemes, the refused cases include an upper-case scheme, a scheme with nothing
// after it, an embedded line break and the empty string.
TEST(Opener, AllowsOnlyTheFourSchemes) {
  struct Case {
    const char* url;
    bool allowed;
  } cases[] = {
      {"https://quintavo.com.br", true}, {"http://example.org/a?b=c", true},
      {"mailto:loja@example.org", true}, {"tel:+5511999990000", true},
      {"file:///etc/passwd", false},      {"javascript:alert(1)", false},
      {"HTTPS://example.org", false},     {"https://", false},
      {"https://a\nb", false},            {"ftp://example.org", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(opener_allows(c.url), c.allowed) << c.url;
}

}  // namespace
}  // namespace quintavo::shell
