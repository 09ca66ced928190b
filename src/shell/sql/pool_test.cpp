// The pool's workers wake only for work: calls run on their caller's thread
// leave them asleep, and whatever does need them (a queued call, a
// transaction's idle time, a close) still reaches them.
#include "shell/sql/pool.h"

#include <gtest/gtest.h>

#include <future>
#include <memory>
#include <thread>

#include "shell/sql/testing/sql_harness.h"

namespace quintavo::shell::sql {
namespace {

using testing::RawDb;
using namespace std::chrono_literals;

class PoolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = testing::make_temp_folder();
    RawDb(file()).exec("CREATE TABLE log (id INTEGER PRIMARY KEY, note TEXT)");
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }
  std::filesystem::path file() const { return folder_ / "quintavo.db"; }

  struct Answer {
    Outcome outcome = Outcome::ok();
    bool ran_here = false;  // it ran on the thread that submitted it
  };
  // Submits one call as a thread other than the main one does, and waits for its answer.
  static Answer call(Pool& pool, JobKind kind, std::string query = {}, std::string tx = {}) {
    auto caller = std::this_thread::get_id();
    auto ran_on = std::make_shared<std::thread::id>();
    auto future = start(pool, kind, std::move(query), std::move(tx), ran_on);
    Outcome o = future.get();
    return {o, *ran_on == caller};
  }
  static std::future<Outcome> start(Pool& pool, JobKind kind, std::string query = {}, std::string tx = {},
                                    std::shared_ptr<std::thread::id> ran_on = nullptr) {
    auto done = std::make_shared<std::promise<Outcome>>();
    auto future = done->get_future();
    Job job;
    job.kind = kind;
    job.query = std::move(query);
    job.tx = std::move(tx);
    job.page = "page-1";
    job.may_run_here = true;
    job.responder = Responder([done, ran_on](const Outcome& o) {
      if (ran_on) *ran_on = std::this_thread::get_id();
      done->set_value(o);
    });
    pool.submit(std::move(job));
    return future;
  }
  // Calls until one runs on this thread: from then on the worker is idle, and
  // every call of this thread meets it so.
  static void settle_on_this_thread(Pool& pool) {
    for (int i = 0; i < 1000; ++i)
      if (call(pool, JobKind::Select, "SELECT 1").ran_here) return;
    FAIL() << "no call ran on its caller's thread";
  }

  std::filesystem::path folder_;
};

TEST_F(PoolTest, CallsRunOnTheCallersThreadWakeNoWorker) {
  Limits limits = default_limits();
  limits.max_connections = 1;  // every call below meets the same worker
  Pool pool(file(), limits);
  ASSERT_TRUE(call(pool, JobKind::Execute, "INSERT INTO log (note) VALUES ('first')").outcome.is_ok());
  settle_on_this_thread(pool);
  std::size_t before = pool.idle_wakeups();
  int here = 0;
  for (int i = 0; i < 100; ++i) {
    Answer a = call(pool, JobKind::Select, "SELECT COUNT(*) AS n FROM log");
    ASSERT_TRUE(a.outcome.is_ok()) << a.outcome.error();
    here += a.ran_here;
  }
  for (int sale = 0; sale < 10; ++sale) {
    Answer begun = call(pool, JobKind::Begin);
    ASSERT_TRUE(begun.outcome.is_ok()) << begun.outcome.error();
    here += begun.ran_here;
    std::string tx = begun.outcome.value()["tx"];
    for (int line = 0; line < 5; ++line) {
      Answer a = call(pool, JobKind::Execute, "INSERT INTO log (note) VALUES ('line')", tx);
      ASSERT_TRUE(a.outcome.is_ok()) << a.outcome.error();
      here += a.ran_here;
    }
    ASSERT_TRUE(call(pool, JobKind::Commit, {}, tx).outcome.is_ok());
  }
  EXPECT_EQ(here, 160);
  // A worker woken after every call would count about one a call; a spurious wake-up or two may come.
  EXPECT_LE(pool.idle_wakeups() - before, 5u);
  Outcome n = call(pool, JobKind::Select, "SELECT COUNT(*) AS n FROM log").outcome;
  ASSERT_TRUE(n.is_ok());
  EXPECT_EQ(n.value()[0]["n"], 51);
}

TEST_F(PoolTest, ATransactionRunOnTheCallersThreadIsStillWatchedForItsIdleTime) {
  Limits limits = default_limits();
  limits.max_connections = 1;
  limits.transaction_idle = 300ms;
  Pool pool(file(), limits);
  settle_on_this_thread(pool);
  Answer begun = call(pool, JobKind::Begin);
  ASSERT_TRUE(begun.outcome.is_ok()) << begun.outcome.error();
  EXPECT_TRUE(begun.ran_here);
  std::string tx = begun.outcome.value()["tx"];
  ASSERT_TRUE(call(pool, JobKind::Execute, "INSERT INTO log (note) VALUES ('abandoned')", tx).outcome.is_ok());
  // Left alone, it is rolled back: its lock goes, and its later calls are told why.
  RawDb other(file());
  sqlite3_busy_timeout(other.handle(), 0);
  std::string written = "database is locked";
  for (int i = 0; i < 300 && !written.empty(); ++i) {
    std::this_thread::sleep_for(100ms);
    written = other.exec("INSERT INTO log (note) VALUES ('other process')");
  }
  EXPECT_EQ(written, "");
  Outcome late = call(pool, JobKind::Execute, "INSERT INTO log (note) VALUES ('late')", tx).outcome;
  ASSERT_FALSE(late.is_ok());
  EXPECT_EQ(late.error(), kTransactionExpiredText);
  EXPECT_EQ(other.scalar("SELECT group_concat(note) FROM log"), "other process");
}

TEST_F(PoolTest, ACallQueuedBehindOneRunningHereRunsAndShutdownJoins) {
  Limits limits = default_limits();
  limits.max_connections = 1;
  Pool pool(file(), limits);
  settle_on_this_thread(pool);
  const std::string slow = "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 3000000) "
                           "SELECT COUNT(*) AS n FROM c";
  // The slow read runs on its caller's thread; the calls made meanwhile wait in the queue for the worker.
  std::promise<void> starting;
  auto long_read = std::async(std::launch::async, [&] {
    starting.set_value();
    return call(pool, JobKind::Select, slow).outcome;
  });
  starting.get_future().wait();
  std::this_thread::sleep_for(20ms);  // its submit is under way: the calls below find the connection busy
  std::vector<std::future<Outcome>> queued;
  for (int i = 0; i < 5; ++i) queued.push_back(start(pool, JobKind::Execute, "INSERT INTO log (note) VALUES ('queued')"));
  EXPECT_EQ(long_read.get().value()[0]["n"], 3000000);
  for (auto& q : queued) {
    ASSERT_EQ(q.wait_for(30s), std::future_status::ready);
    Outcome o = q.get();
    EXPECT_TRUE(o.is_ok()) << o.error();
  }
  EXPECT_EQ(call(pool, JobKind::Select, "SELECT COUNT(*) AS n FROM log").outcome.value()[0]["n"], 5);
  pool.shut_down(kClosedText);
  EXPECT_EQ(call(pool, JobKind::Select, "SELECT 1").outcome.value()[0]["1"], 1);  // it reopens on demand
}

}  // namespace
}  // namespace quintavo::shell::sql
