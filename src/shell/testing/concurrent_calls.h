#pragma once
// Runs many command calls at once the way the dispatcher starts an
// asynchronous command: one runtime task per call, whose body is handed to
// the blocking pool. For tests that calls never wait for a free worker.
#include <chrono>
#include <functional>
#include <vector>

#include "shell/json.h"
#include "shell/outcome.h"
#include "shell/status.h"

namespace quintavo::testing {

struct ConcurrentCalls {
  std::vector<Outcome> outcomes;                  // of the calls that finished within the limit
  std::chrono::steady_clock::duration elapsed{};  // until the last one finished (or the limit)
};

ConcurrentCalls run_concurrent_calls(unsigned calls, const std::function<shell::Result<Json>(unsigned call)>& body,
                                     std::chrono::milliseconds limit);

}  // namespace quintavo::testing
