/*
 * Spreads database calls over a few connections, each with its own thread. submit picks the
 * connection under mu_ and either runs the call at once through run_here or leaves it in a queue
 * or the backlog, where loop finds it through take. Both ways end in run, entered with mu_
 * released and busy set. Expiry, drop_page and shut_down only mark a transaction as ended; its
 * worker does the rollback and then lifts the pin. Refusals are collected or copied under mu_ and
 * answered after it is released.
 */
#include "shell/sql/pool.h"

#include <algorithm>
#include <optional>

#include "shell/random/random_bytes.h"

namespace quintavo::shell::sql {

namespace {

// How many expired transactions are remembered, so that their pages' late calls say why.
constexpr std::size_t kExpiredRemembered = 256;
// Call without mu_: a responder may submit another call, and mu_ cannot be locked twice by one
// thread.
void settle_all(std::vector<std::pair<Responder, std::string>>& rejections) {
  for (auto& [responder, text] : rejections) responder.reject(text);
  rejections.clear();
}

}  // namespace

std::string new_transaction_id() { return random_hex(12); }

Pool::Pool(std::filesystem::path file, Limits limits) : file_(std::move(file)), limits_(limits) {}

Pool::~Pool() { shut_down(kClosedText); }

// Transactions may pin all connections but one, which stays for auto-commit calls.
std::size_t Pool::pin_limit() const { return limits_.max_connections > 1 ? limits_.max_connections - 1 : 1; }

std::size_t Pool::pinned_count() const {
  std::size_t n = 0;
  for (const auto& w : workers_)
    if (!w.pinned.empty()) ++n;
  return n;
}

bool Pool::backlog_has(const std::string& tx) const {
  for (const auto& job : backlog_)
    if (job.tx == tx) return true;
  return false;
}

Pool::Worker* Pool::new_worker() {
  // Forget workers whose connection could not be opened (their thread has ended).
  for (auto it = workers_.begin(); it != workers_.end();) {
    if (it->exited) {
      if (it->thread.joinable()) it->thread.join();
      it = workers_.erase(it);
    } else {
      ++it;
    }
  }
  // workers_ is a list, so a Worker keeps its address while others come and go; its thread and
  // Transaction::worker both rely on that. The caller keeps mu_ until its job is queued, so the
  // new thread cannot look for work too early.
  Worker& w = workers_.emplace_back();
  w.thread = std::thread([this, &w] { loop(w); });
  return &w;
}

Pool::Worker* Pool::pick_for(const Job& job) {
  // Null sends the job to the backlog. With max_connections 4 the pin limit is 3, so a fourth
  // Begin waits while three transactions are open, even if the last connection is idle; with 1 the
  // sole connection may be pinned.
  if (job.kind == JobKind::Begin && pinned_count() >= pin_limit()) return nullptr;
  Worker* shortest = nullptr;
  std::size_t live = 0;
  for (auto& w : workers_) {
    if (w.failed) continue;
    ++live;
    if (!w.pinned.empty()) continue;
    if (!w.busy && w.queue.empty()) return &w;
    if (!shortest || w.queue.size() < shortest->queue.size()) shortest = &w;
  }
  if (live < limits_.max_connections) return new_worker();
  if (shortest && shortest->queue.size() < limits_.queue_capacity) return shortest;
  return nullptr;
}

void Pool::submit(Job job) {
  std::unique_lock lock(mu_);
  if (closing_) {
    std::string text = refusal_;
    lock.unlock();
    job.responder.reject(text);
    return;
  }
  if (job.kind == JobKind::Begin) job.tx.clear();
  if (!job.tx.empty()) {
    auto it = transactions_.find(job.tx);
    if (it == transactions_.end() || it->second.ended || it->second.page != job.page) {
      std::string text = it != transactions_.end() && it->second.page != job.page ? kTransactionGoneText : refusal_for(job.tx);
      lock.unlock();
      job.responder.reject(text);
      return;
    }
    Worker* w = it->second.worker;
    // Calls of one transaction must run in order. Once one of them waits in the backlog, later
    // ones line up behind it, even if the connection is idle or its queue has room again.
    if (!backlog_has(job.tx) && run_here(lock, *w, job)) return;
    if (w->queue.size() < limits_.queue_capacity && !backlog_has(job.tx)) w->queue.push_back(std::move(job));
    else backlog_.push_back(std::move(job));
    w->wake.notify_one();
    return;
  }
  Worker* w = pick_for(job);
  if (!w) {
    backlog_.push_back(std::move(job));
    return;
  }
  // The pin is set before BEGIN runs, so no new auto-commit call is routed here. Ones already in
  // the queue run first; began stays false until BEGIN succeeds, and no deadline applies before
  // that.
  if (job.kind == JobKind::Begin) {
    job.tx = new_transaction_id();
    transactions_[job.tx] = Transaction{.worker = w, .page = job.page, .last_use = Clock::now(), .began_at = Clock::now()};
    w->pinned = job.tx;
  }
  if (run_here(lock, *w, job)) return;
  w->queue.push_back(std::move(job));
  w->wake.notify_one();
}

bool Pool::run_here(std::unique_lock<std::mutex>& lock, Worker& w, Job& job) {
  if (!job.may_run_here || !w.ready || w.busy || !w.queue.empty()) return false;
  // Set before mu_ is released; it keeps the worker and other callers off the connection while run
  // uses it.
  w.busy = true;
  lock.unlock();
  run(w, job);
  lock.lock();
  w.busy = false;
  // Calls queued meanwhile did notify the worker, but it found busy set and slept again, so this
  // wake-up is the one that gets them served.
  if (has_work(w)) w.wake.notify_one();
  return true;
}

bool Pool::has_work(const Worker& w) const {
  if (closing_ || !w.queue.empty() || !backlog_.empty()) return true;
  if (w.pinned.empty()) return false;
  // A transaction it does not watch yet (just begun here), one that ended or one past its time.
  auto t = transactions_.find(w.pinned);
  if (!w.watching || t == transactions_.end() || t->second.ended) return true;
  return t->second.began && Clock::now() >= due(t->second);
}

Pool::Clock::time_point Pool::due(const Transaction& t) const {
  // Begun at 0 s and last used at 50 s, with an idle time of 30 s and a limit of 60 s, this is the
  // earlier of 80 s and 60 s, so 60 s.
  return std::min(t.last_use + limits_.transaction_idle, t.began_at + limits_.transaction_limit);
}

std::size_t Pool::idle_wakeups() {
  std::lock_guard lock(mu_);
  return idle_wakeups_;
}

// The worker's own queue goes first, then the backlog in order of arrival. Calls of ended
// transactions are put into rejections on the way, so false can come with rejections to answer.
bool Pool::take(Worker& w, Job& job, Rejections& rejections) {
  auto gone = [&](const Job& j) {
    if (j.tx.empty()) return false;
    auto t = transactions_.find(j.tx);
    return t == transactions_.end() || t->second.ended;
  };
  while (!w.queue.empty()) {
    Job j = std::move(w.queue.front());
    w.queue.pop_front();
    if (gone(j)) {
      rejections.emplace_back(j.responder, refusal_for(j.tx));
      continue;
    }
    job = std::move(j);
    return true;
  }
  for (auto it = backlog_.begin(); it != backlog_.end();) {
    Job& j = *it;
    // A Begin in the backlog has no id yet, so gone cannot catch it; it is refused here, or a
    // transaction would start after shut_down has ended them all.
    if (gone(j) || (closing_ && j.kind == JobKind::Begin)) {
      rejections.emplace_back(j.responder, closing_ ? refusal_ : refusal_for(j.tx));
      it = backlog_.erase(it);
      continue;
    }
    bool mine = j.tx.empty() ? w.pinned.empty() : j.tx == w.pinned;
    // Unsuitable jobs are passed over, not waited for: an auto-commit call may overtake a Begin
    // held back by the pin limit.
    if (!mine || (j.kind == JobKind::Begin && pinned_count() >= pin_limit())) {
      ++it;
      continue;
    }
    if (j.kind == JobKind::Begin) {
      j.tx = new_transaction_id();
      transactions_[j.tx] = Transaction{.worker = &w, .page = j.page, .last_use = Clock::now(), .began_at = Clock::now()};
      w.pinned = j.tx;
    }
    job = std::move(j);
    backlog_.erase(it);
    return true;
  }
  return false;
}

// Needs mu_, and a connection with no transaction open, because clearing the pin lets other calls
// in. An expired id is remembered before its entry goes, so refusal_for can still say why; the
// 257th pushes out the oldest.
void Pool::finish_transaction(Worker& w) {
  auto t = transactions_.find(w.pinned);
  if (t != transactions_.end() && t->second.expired && expired_.insert(w.pinned).second) {
    expired_order_.push_back(w.pinned);
    if (expired_order_.size() > kExpiredRemembered) {
      expired_.erase(expired_order_.front());
      expired_order_.pop_front();
    }
  }
  if (t != transactions_.end()) transactions_.erase(t);
  w.pinned.clear();
}

std::string Pool::refusal_for(const std::string& tx) const {
  if (closing_) return refusal_;
  auto t = transactions_.find(tx);
  bool expired = t != transactions_.end() ? t->second.expired : expired_.contains(tx);
  return expired ? kTransactionExpiredText : kTransactionGoneText;
}

// Only marks: the connection may be in use on another thread, so the rollback is left to loop.
void Pool::expire(Transaction& t) {
  t.ended = true;
  t.expired = true;
  t.worker->wake.notify_one();
}

void Pool::loop(Worker& w) {
  Status opened = w.connection.open(file_, limits_.busy_timeout);
  const std::string& error = opened.message();
  w.connection.set_statement_limit(limits_.statement_limit);
  std::unique_lock lock(mu_);
  Rejections rejections;
  if (!opened.is_ok()) {
    w.failed = true;
    for (auto& j : w.queue) rejections.emplace_back(j.responder, error);
    w.queue.clear();
    if (!w.pinned.empty()) finish_transaction(w);
    // With no other worker left, nobody would take the backlog, so its jobs get the open error
    // too.
    bool served = false;
    for (const auto& other : workers_) served = served || !other.failed;
    if (!served) {
      for (auto& j : backlog_) rejections.emplace_back(j.responder, error);
      backlog_.clear();
    }
    // Once this is seen under mu_, new_worker may join the thread and destroy w, so nothing below
    // may touch it.
    w.exited = true;
    lock.unlock();
    settle_all(rejections);
    return;
  }
  w.ready = true;
  // Set after a wait: the wake-up is idle unless this turn finds something to do.
  bool woke = false;
  std::string watched;  // the transaction whose times the last wait watched
  for (;;) {
    if (w.busy) {  // a caller runs a call on this connection
      if (woke) ++idle_wakeups_;
      if (w.pinned.empty()) {
        w.wake.wait(lock);
      } else {
        // Its transaction stays watched: the caller's end of the call need not wake it.
        // A deadline passed while the call runs is looked at again when it ends (has_work).
        auto now = Clock::now();
        auto deadline = now + limits_.transaction_idle;
        auto t = transactions_.find(w.pinned);
        // A deadline already passed is not used, or wait_until would return at once and the loop
        // would spin until the call ends.
        if (t != transactions_.end() && t->second.began && due(t->second) > now) deadline = due(t->second);
        w.watching = true;
        w.wake.wait_until(lock, deadline);
        w.watching = false;
      }
      woke = true;
      continue;
    }
    Job job;
    bool got = take(w, job, rejections);
    if (!rejections.empty()) {
      lock.unlock();
      settle_all(rejections);
      lock.lock();
      woke = false;
    }
    if (got) {
      w.busy = true;
      if (!stop_queued_) w.connection.clear_interrupt();  // a stop meant the statement that ran before
      lock.unlock();
      run(w, job);
      lock.lock();
      w.busy = false;
      woke = false;
      continue;
    }
    if (!w.pinned.empty()) {
      Transaction& tx = transactions_[w.pinned];
      if (tx.ended) {
        // The pin still stands while mu_ is released, and submit refuses calls of an ended
        // transaction, so nobody else uses the connection during the rollback.
        lock.unlock();
        if (w.connection.in_transaction()) (void)w.connection.exec("ROLLBACK");
        lock.lock();
        finish_transaction(w);
        woke = false;
        continue;
      }
      if (tx.began) {
        auto deadline = due(tx);
        if (Clock::now() >= deadline) {
          expire(tx);
          woke = false;
          continue;
        }
        if (woke && watched == w.pinned) ++idle_wakeups_;
        watched = w.pinned;
        w.watching = true;
        w.wake.wait_until(lock, deadline);
        w.watching = false;
        woke = true;
        continue;
      }
    } else if (closing_) {
      // Reached when take found nothing and no transaction is pinned, so queued calls are answered
      // and rollbacks done before the connection closes.
      break;
    }
    if (woke && w.pinned.empty()) ++idle_wakeups_;
    watched.clear();
    w.wake.wait(lock);
    woke = true;
  }
  w.ready = false;
  lock.unlock();
  w.connection.close();
}

// The statements of one call, all or none: inside the call's transaction
// under a savepoint (a failure undoes only the batch; the transaction stays
// for its owner to end), or else in one transaction of their own.
Outcome Pool::run_batch(Worker& w, const Job& job) {
  Connection& c = w.connection;
  bool own = job.tx.empty();
  if (Status begun = c.exec(own ? "BEGIN IMMEDIATE" : "SAVEPOINT batch"); !begun.is_ok()) return Outcome::from(begun);
  AnswerText answers;
  answers.push_back('[');
  Outcome failure = Outcome::ok();
  for (const auto& statement : job.statements) {
    Outcome o = c.run(statement["query"].get_ref<const std::string&>(), statement["values"], false);
    if (!o.is_ok()) {
      failure = std::move(o);
      break;
    }
    // Going on would commit each remaining statement by itself, outside the batch's transaction.
    if (!c.in_transaction()) {  // the engine ended the transaction (RAISE(ROLLBACK), a full disk)
      failure = Outcome::fail("A transação foi desfeita pelo banco de dados");
      break;
    }
    if (answers.body_size() > 1) answers.push_back(',');
    answers += o.value().dump();
  }
  if (!failure.is_ok()) {
    // ROLLBACK TO undoes the batch but leaves the savepoint in place; RELEASE then removes it.
    if (c.in_transaction()) (void)c.exec(own ? "ROLLBACK" : "ROLLBACK TO batch; RELEASE batch");
    return failure;
  }
  if (Status ended = c.exec(own ? "COMMIT" : "RELEASE batch"); !ended.is_ok()) {
    if (own && c.in_transaction()) (void)c.exec("ROLLBACK");
    return Outcome::from(ended);
  }
  answers.push_back(']');
  return Outcome::ok_json_text(std::move(answers));
}

void Pool::run(Worker& w, Job& job) {
  switch (job.kind) {
    case JobKind::Execute:
    case JobKind::Select:
    case JobKind::Batch: {
      // A statement in a transaction stops where the transaction's life ends.
      std::optional<Clock::time_point> tx_end;
      if (!job.tx.empty()) {
        std::lock_guard lock(mu_);
        auto t = transactions_.find(job.tx);
        if (t != transactions_.end() && t->second.began) tx_end = t->second.began_at + limits_.transaction_limit;
      }
      auto limit = limits_.statement_limit;
      if (tx_end) {
        // Rounded up, so that the statement stops no sooner than the transaction ends.
        auto left = std::chrono::ceil<std::chrono::milliseconds>(*tx_end - Clock::now());
        if (left <= std::chrono::milliseconds(0)) {
          {
            std::lock_guard lock(mu_);
            if (auto t = transactions_.find(job.tx); t != transactions_.end()) expire(t->second);
          }
          job.responder.reject(kTransactionExpiredText);
          return;
        }
        // Zero means no statement limit. With 30 s allowed and 12 s of the transaction left, the
        // statement gets 12 s; 0.4 ms left has become 1 ms, as 0 would lift the limit.
        if (limit.count() == 0 || left < limit) limit = left;
      }
      w.connection.set_statement_limit(limit);
      Outcome outcome = job.kind == JobKind::Batch
                            ? run_batch(w, job)
                            : w.connection.run(job.query, job.values, job.kind == JobKind::Select, job.shape);
      // Put back, so that the transaction's remainder does not cut short later calls such as
      // COMMIT.
      w.connection.set_statement_limit(limits_.statement_limit);
      bool open = w.connection.in_transaction();
      if (!job.tx.empty()) {
        std::lock_guard lock(mu_);
        auto t = transactions_.find(job.tx);
        if (t != transactions_.end()) {
          // Idle time counts from the end of a call, so a long statement does not use it up.
          t->second.last_use = Clock::now();
          if (!open) t->second.ended = true;  // the engine ended it (RAISE(ROLLBACK), a full disk)
          if (!outcome.is_ok() && tx_end && Clock::now() >= *tx_end) {
            expire(t->second);
            outcome = Outcome::fail(kTransactionExpiredText);
          }
        }
      } else if (open) {
        (void)w.connection.exec("ROLLBACK");  // an auto-commit call never leaves a transaction behind
      }
      job.responder.settle(outcome);
      return;
    }
    case JobKind::Begin: {
      Status begun = w.connection.exec("BEGIN IMMEDIATE");
      {
        std::lock_guard lock(mu_);
        auto t = transactions_.find(job.tx);
        if (!begun.is_ok() || t == transactions_.end()) {
          if (t != transactions_.end()) finish_transaction(w);
        } else {
          t->second.began = true;
          // Both times start anew, because the Begin may have waited in a queue or for the write
          // lock.
          t->second.last_use = t->second.began_at = Clock::now();
        }
      }
      job.responder.settle(Outcome::from(begun, Json{{"tx", job.tx}}));
      return;
    }
    case JobKind::Commit:
    case JobKind::Rollback: {
      bool expired = false;
      if (job.kind == JobKind::Commit) {
        std::lock_guard lock(mu_);
        auto t = transactions_.find(job.tx);
        // A COMMIT past the time limit is not run; the ROLLBACK further down undoes the work. A
        // Rollback job needs no such check, as it ends the same way.
        if (t != transactions_.end() && t->second.began && Clock::now() >= t->second.began_at + limits_.transaction_limit) {
          t->second.expired = expired = true;
          t->second.ended = true;
        }
      }
      Status ended = expired ? Status::failure(kTransactionExpiredText)
                             : w.connection.exec(job.kind == JobKind::Commit ? "COMMIT" : "ROLLBACK");
      if (w.connection.in_transaction()) (void)w.connection.exec("ROLLBACK");
      if (w.connection.in_transaction()) {
        // Never hand a connection still inside a transaction to other calls.
        w.connection.close();
        if (Status reopened = w.connection.open(file_, limits_.busy_timeout); !reopened.is_ok()) ended = reopened;
        w.connection.set_statement_limit(limits_.statement_limit);
      }
      {
        std::lock_guard lock(mu_);
        finish_transaction(w);
      }
      // ROLLBACK also fails when the engine has already ended the transaction; with none open the
      // caller has what it asked for.
      if (job.kind == JobKind::Rollback && !w.connection.in_transaction()) ended = Status();
      job.responder.settle(Outcome::from(ended));
      return;
    }
  }
}

bool Pool::owns_transaction(const std::string& tx) {
  std::lock_guard lock(mu_);
  return transactions_.contains(tx) || expired_.contains(tx);
}

void Pool::drop_page(const std::string& page) {
  std::lock_guard lock(mu_);
  for (auto& [id, tx] : transactions_) {
    // A call already running in the transaction finishes first; the worker rolls back after that,
    // and queued ones are refused by take.
    if (tx.page != page || tx.ended) continue;
    tx.ended = true;
    tx.worker->wake.notify_one();
  }
}

void Pool::shut_down(const std::string& refusal, bool stop_queued) {
  std::unique_lock lock(mu_);
  closing_ = true;
  stop_queued_ = stop_queued;
  refusal_ = refusal;
  for (auto& w : workers_)
    if (w.busy || stop_queued) w.connection.interrupt(refusal);
  for (auto& [id, tx] : transactions_) tx.ended = true;
  for (auto& w : workers_) w.wake.notify_all();
  // The workers need mu_ to finish, so joining with it held would deadlock. loop does not end
  // while busy is set, so the join also waits for a call running on its caller's thread.
  lock.unlock();
  for (auto& w : workers_)
    if (w.thread.joinable()) w.thread.join();
  lock.lock();
  Rejections rejections;
  for (auto& j : backlog_) rejections.emplace_back(j.responder, refusal);
  backlog_.clear();
  workers_.clear();
  transactions_.clear();
  closing_ = false;
  stop_queued_ = false;
  lock.unlock();
  settle_all(rejections);
}

}  // namespace quintavo::shell::sql
