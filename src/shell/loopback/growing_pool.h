#pragma once
// The loopback server's thread pool: it starts a thread whenever every thread
// is busy, up to kMaxServerThreads (an answer waiting on a provider holds its
// thread), and lets threads beyond kMinServerThreads end after
// kIdleThreadLife without work.
#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>

namespace quintavo::shell {

class GrowingPool final : public httplib::TaskQueue {
 public:
  static constexpr std::size_t kMaxServerThreads = 1024;
  static constexpr std::size_t kMinServerThreads = 8;
  static constexpr auto kIdleThreadLife = std::chrono::seconds(30);

  void enqueue(std::function<void()> fn) override;
  // Waits for every thread to end.
  void shutdown() override;

 private:
  void work();

  std::mutex mu_;
  std::condition_variable wake_, done_;
  std::deque<std::function<void()>> jobs_;
  std::size_t threads_ = 0, idle_ = 0;
  bool stopping_ = false;
};

}  // namespace quintavo::shell
