/*
 * Runs queued jobs on detached threads that grow in number with demand. One mutex guards the queue
 * and both counters, and a worker lets go of it only while waiting or running a job.
 */
#include "shell/loopback/growing_pool.h"

#include <thread>

namespace quintavo::shell {

void GrowingPool::enqueue(std::function<void()> fn) {
  std::unique_lock lock(mu_);
  jobs_.push_back(std::move(fn));
  // With two threads waiting, a third queued job makes 3 > 2 and starts another.
  if (jobs_.size() > idle_ && threads_ < kMaxServerThreads) {
    ++threads_;
    std::thread([this] { work(); }).detach();
  }
  wake_.notify_one();
}

void GrowingPool::shutdown() {
  std::unique_lock lock(mu_);
  stopping_ = true;
  wake_.notify_all();
  done_.wait(lock, [this] { return threads_ == 0; });
}

void GrowingPool::work() {
  std::unique_lock lock(mu_);
  for (;;) {
    ++idle_;
    bool woke = wake_.wait_for(lock, kIdleThreadLife, [this] { return stopping_ || !jobs_.empty(); });
    --idle_;
    // Jobs still queued at shutdown are run first; a timed-out thread leaves only while more than
    // the minimum remain.
    if (jobs_.empty() && (stopping_ || (!woke && threads_ > kMinServerThreads))) break;
    if (jobs_.empty()) continue;
    auto fn = std::move(jobs_.front());
    jobs_.pop_front();
    lock.unlock();
    fn();
    lock.lock();
  }
  --threads_;
  done_.notify_all();
}

}  // namespace quintavo::shell
