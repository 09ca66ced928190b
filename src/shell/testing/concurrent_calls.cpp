/*
 * Starts the calls as runtime tasks that each hand the body to the blocking pool, then gathers
 * their outcomes in call order.
 */
#include "shell/testing/concurrent_calls.h"

#include <future>
#include <memory>

#include "shell/bridge.h"
#include "shell/http_client/http_client.h"
#include "shell/runtime.h"

namespace quintavo::testing {

ConcurrentCalls run_concurrent_calls(unsigned calls, const std::function<shell::Result<Json>(unsigned call)>& body,
                                     std::chrono::milliseconds limit) {
  std::vector<std::future<Outcome>> pending;
  const auto started = std::chrono::steady_clock::now();
  for (unsigned i = 0; i < calls; ++i) {
    // The tasks share the promise and copy the body, so both outlive this function when a call
    // runs past the limit.
    auto promise = std::make_shared<std::promise<Outcome>>();
    pending.push_back(promise->get_future());
    shell::Runtime::instance().spawn([promise, body, i] {
      shell::Responder responder([promise](const Outcome& o) { promise->set_value(o); });
      shell::http::run_on_blocking_pool(responder, [body, i] { return body(i); });
    });
  }
  ConcurrentCalls result;
  for (auto& f : pending) {
    // One deadline covers the whole batch; the first call not ready ends the collection, even if
    // later ones have finished.
    if (f.wait_until(started + limit) != std::future_status::ready) break;
    result.outcomes.push_back(f.get());
  }
  result.elapsed = std::chrono::steady_clock::now() - started;
  return result;
}

}  // namespace quintavo::testing
