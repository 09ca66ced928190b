#include "shell/runtime.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace quintavo::shell {
namespace {

// Threads are created on demand and leave after a spell without work.
class BlockingPool {
 public:
  static constexpr unsigned kMaxThreads = 512;
  static constexpr auto kIdle = std::chrono::seconds(10);

  void submit(std::function<void()> job) {
    std::unique_lock lock(mu_);
    jobs_.push_back(std::move(job));
    // An idle thread already woken for an earlier job is still counted idle
    // until it takes one: start a thread whenever queued jobs outnumber them.
    if (jobs_.size() > idle_ && threads_ < kMaxThreads) {
      ++threads_;
      std::thread([this] { loop(); }).detach();
    } else {
      cv_.notify_one();
    }
  }

 private:
  void loop() {
    std::unique_lock lock(mu_);
    for (;;) {
      if (jobs_.empty()) {
        ++idle_;
        bool woke = cv_.wait_for(lock, kIdle, [this] { return !jobs_.empty(); });
        --idle_;
        if (!woke) {
          --threads_;
          return;
        }
      }
      auto job = std::move(jobs_.front());
      jobs_.pop_front();
      lock.unlock();
      job();
      lock.lock();
    }
  }

  std::mutex mu_;
  std::condition_variable cv_;
  std::deque<std::function<void()>> jobs_;
  unsigned threads_ = 0;
  unsigned idle_ = 0;
};

}  // namespace

struct Runtime::Impl {
  asio::io_context io;
  asio::executor_work_guard<asio::io_context::executor_type> guard{asio::make_work_guard(io)};
  std::vector<std::thread> workers;
  BlockingPool* blocking = new BlockingPool();  // lives for the process: detached threads use it
  std::once_flag stopped;
};

Runtime& Runtime::instance() {
  static Runtime* runtime = new Runtime();  // never destroyed: detached tasks may outlive main
  return *runtime;
}

Runtime::Runtime() : impl_(new Impl) {
  unsigned n = std::max(1u, std::thread::hardware_concurrency());
  for (unsigned i = 0; i < n; ++i) impl_->workers.emplace_back([this] { impl_->io.run(); });
}

Runtime::~Runtime() { shutdown(); }

asio::io_context& Runtime::io() { return impl_->io; }

void Runtime::spawn(std::function<void()> task) { asio::post(impl_->io, std::move(task)); }

void Runtime::spawn_blocking(std::function<void()> job) { impl_->blocking->submit(std::move(job)); }

unsigned Runtime::workers() const { return static_cast<unsigned>(impl_->workers.size()); }

void Runtime::shutdown() {
  std::call_once(impl_->stopped, [this] {
    impl_->guard.reset();
    impl_->io.stop();
    for (auto& t : impl_->workers)
      if (t.joinable()) t.join();
  });
}

}  // namespace quintavo::shell
