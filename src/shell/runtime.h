#pragma once
// The process-wide asynchronous runtime: one worker per logical processor for
// tasks, timers on the same io_context, and an elastic pool for blocking work
// (file copies, blocking transfers, the terminal library) that never takes a
// worker away from the tasks.
#include <asio.hpp>

#include <functional>

namespace quintavo::shell {

class Runtime {
 public:
  static Runtime& instance();

  asio::io_context& io();

  // A detached task on the workers.
  void spawn(std::function<void()> task);

  // A job on the blocking pool; starts a new thread when none is idle.
  void spawn_blocking(std::function<void()> job);

  // Number of task workers (logical processors).
  unsigned workers() const;

  // Stops the workers; pending tasks are dropped. Safe to call twice.
  void shutdown();

 private:
  Runtime();
  ~Runtime();
  struct Impl;
  Impl* impl_;
};

}  // namespace quintavo::shell
