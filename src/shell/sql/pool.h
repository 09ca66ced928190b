#pragma once
// The connections of one loaded database. Each connection has a worker thread
// and a bounded queue of calls. A call without a transaction goes to an idle
// connection, a new one while there are fewer than the limit, or the shortest
// queue; when every queue is full it waits in the pool's overflow list, so the
// caller never blocks on a queue. A transaction pins one connection from its
// BEGIN IMMEDIATE to its end; only its own calls run there meanwhile. It is
// rolled back when left unused for the idle time or when it has lived its
// time limit; its page's later calls in it are then refused as expired.
// A call whose connection is idle runs at once on the thread that made it
// (never the main thread), saving two thread wake-ups; the workers serve
// whatever is queued, and are woken only when there is something for them:
// calls that arrived meanwhile, a transaction to watch or to end, a close.
#include <chrono>
#include <condition_variable>
#include <deque>
#include <set>
#include <filesystem>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "shell/bridge.h"
#include "shell/sql/sql_bridge.h"
#include "shell/sql/statement.h"

namespace quintavo::shell::sql {

inline constexpr const char* kClosedText = "Banco de dados fechado";

enum class JobKind { Execute, Select, Batch, Begin, Commit, Rollback };

struct Job {
  JobKind kind = JobKind::Execute;
  std::string query;
  Json values = Json::array();
  Json statements = Json::array();  // Batch: [{query, values}, ...]
  RowShape shape;                    // Select: how its rows are written
  std::string tx;    // the transaction the call belongs to; empty for auto-commit
  std::string page;  // the page instance that made the call
  Responder responder;
  bool may_run_here = false;  // the submitting thread may run it (it is not the main thread)
};

class Pool {
 public:
  Pool(std::filesystem::path file, Limits limits);
  ~Pool();
  Pool(const Pool&) = delete;
  Pool& operator=(const Pool&) = delete;

  // Routes one call; never waits for a connection.
  void submit(Job job);

  bool owns_transaction(const std::string& tx);
  // Rolls back the transactions of a page that went away.
  void drop_page(const std::string& page);

  // Refuses new calls with `refusal`, stops the statements running now
  // (answering `refusal`), rolls back every transaction, lets the queued
  // calls finish (or, with `stop_queued`, stops them too) and closes the
  // connections. The pool can take calls again afterwards (it reopens
  // connections on demand).
  void shut_down(const std::string& refusal, bool stop_queued = false);

  // How often a worker woke and found nothing to do, since the pool began.
  std::size_t idle_wakeups();

 private:
  using Clock = std::chrono::steady_clock;
  struct Worker;
  struct Transaction {
    Worker* worker = nullptr;
    std::string page;
    bool began = false;
    bool ended = false;    // later calls are refused; the worker rolls back
    bool expired = false;  // ended by its idle time or its time limit
    std::chrono::steady_clock::time_point last_use;
    std::chrono::steady_clock::time_point began_at;
  };
  struct Worker {
    Connection connection;
    std::deque<Job> queue;
    std::condition_variable wake;
    std::thread thread;
    std::string pinned;  // transaction id
    bool busy = false;    // a call runs on its connection (on its thread or the caller's)
    bool watching = false;  // it sleeps until its transaction's idle time or time limit
    bool ready = false;   // its connection is open
    bool failed = false;  // its connection could not be opened
    bool exited = false;
  };
  using Rejections = std::vector<std::pair<Responder, std::string>>;

  void loop(Worker& w);
  bool take(Worker& w, Job& job, Rejections& rejections);  // with mu_ held
  void run(Worker& w, Job& job);   // without mu_, with w.busy set
  Outcome run_batch(Worker& w, const Job& job);
  // Runs `job` on the caller's thread when `w` is idle; answers false, job untouched, otherwise.
  bool run_here(std::unique_lock<std::mutex>& lock, Worker& w, Job& job);
  // With mu_ held: whether the idle worker `w` has something to do now.
  bool has_work(const Worker& w) const;
  // When `t` is to be rolled back: its idle time or its time limit, whichever comes first.
  Clock::time_point due(const Transaction& t) const;
  void finish_transaction(Worker& w);
  // With mu_ held: the refusal of a call in `tx`, which is not open.
  std::string refusal_for(const std::string& tx) const;
  // With mu_ held: ends `t` as expired.
  void expire(Transaction& t);
  Worker* new_worker();
  Worker* pick_for(const Job& job);
  std::size_t pinned_count() const;
  std::size_t pin_limit() const;
  bool backlog_has(const std::string& tx) const;

  std::filesystem::path file_;
  Limits limits_;
  std::mutex mu_;
  std::list<Worker> workers_;
  std::deque<Job> backlog_;
  std::map<std::string, Transaction> transactions_;
  std::set<std::string> expired_;        // transactions rolled back as expired, the latest ones
  std::deque<std::string> expired_order_;
  std::size_t idle_wakeups_ = 0;
  bool closing_ = false;
  bool stop_queued_ = false;
  std::string refusal_;
};

std::string new_transaction_id();

}  // namespace quintavo::shell::sql
