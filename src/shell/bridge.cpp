/*
 * Routes a named call either to a registered shell operation or to the program's command handler,
 * and lets whoever took it answer through the call's Responder. Copies of a Responder share one
 * state, whose done flag picks a single winner among competing answers. Calls from other threads
 * enter by dispatch_from_any_thread, which runs AnyThread operations in place and posts the rest
 * to dispatch. The operation map is read without a lock, so registration has to be over before
 * calls arrive.
 */
#include "shell/bridge.h"

#include <atomic>
#include <array>
#include <mutex>
#include <stdexcept>

#include "shell/main_thread.h"

namespace quintavo::shell {

struct Responder::State {
  std::atomic<bool> done{false};
  std::mutex order;  // an event handed over before the answer stays before it
  Sink sink;
  EventSink events;
};

Responder::Responder(Sink sink, EventSink events) : state_(std::make_shared<State>()) {
  state_->sink = std::move(sink);
  state_->events = std::move(events);
}

bool Responder::emit(const Json& event) {
  if (!state_ || !state_->events) return false;
  // The lock is held while the event is handed over, so settle cannot mark the call done halfway
  // through. The event sink must therefore not call emit or settle on the same responder: the
  // mutex is not recursive.
  std::lock_guard lock(state_->order);
  if (state_->done.load()) return false;
  state_->events(event);
  return true;
}

bool Responder::settle(const Outcome& outcome) {
  if (!state_) return false;
  {
    std::lock_guard lock(state_->order);
    // exchange returns the previous flag, so only the first caller sees false and goes on. The
    // sink then runs outside the lock.
    if (state_->done.exchange(true)) return false;
  }
  if (state_->sink) state_->sink(outcome);
  return true;
}

bool Responder::settled() const { return state_ && state_->done.load(); }

namespace {

// The shell operations the page may call. Anything else under "shell:" is refused.
constexpr std::array<std::string_view, 22> kGranted = {
    "shell:app.version",      "shell:app.name",          "shell:app.relay_base",    "shell:opener.open",
    "shell:process.restart",  "shell:dialog.open",       "shell:dialog.save",
    "shell:dialog.message",   "shell:sql.load",          "shell:sql.execute",
    "shell:sql.select",       "shell:sql.batch",         "shell:sql.close",         "shell:sql.begin",
    "shell:sql.commit",       "shell:sql.rollback",      "shell:updater.check",
    "shell:updater.download", "shell:updater.install",   "shell:updater.downloadAndInstall",
    "shell:updater.restart",  "shell:app.lookup_base",
};

}  // namespace

bool is_granted_operation(std::string_view name) {
  for (auto granted : kGranted)
    if (granted == name) return true;
#if QUINTAVO_TEST_FIXTURES
  if (name == "shell:sql.fixture") return true;  // test builds only
#endif
  return false;
}

std::string not_found_text(std::string_view command) {
  return "Comando não encontrado: " + std::string(command);
}

std::string not_permitted_text(std::string_view operation) {
  return "Operação não permitida: " + std::string(operation);
}

void Bridge::set_command_handler(CommandHandler handler) { handler_ = std::move(handler); }

void Bridge::add_operation(const std::string& name, ShellOperation op, Affinity affinity) {
  // Throws before the map is touched. Registering a granted name twice replaces the earlier
  // operation.
  if (!is_granted_operation(name)) throw std::logic_error("shell operation not granted: " + name);
  operations_[name] = Operation{std::move(op), affinity};
}

void Bridge::dispatch_from_any_thread(Call call) {
  auto it = operations_.find(call.name);
  // Arguments that are not an object also take the posted route, so that dispatch rejects them in
  // one place. No grant check is needed here, since add_operation keeps ungranted names out of the
  // map.
  if (it != operations_.end() && it->second.affinity == Affinity::AnyThread && call.args.is_object()) {
    try {
      it->second.run(call);
    } catch (const std::exception& e) {
      call.responder.reject(e.what());
    }
    return;
  }
  post_to_main([this, call = std::move(call)]() mutable { dispatch(std::move(call)); });
}

void Bridge::dispatch(Call call) {
  if (!call.args.is_object()) {
    call.responder.reject("Argumentos inválidos para " + call.name + ": é esperado um objeto JSON");
    return;
  }
  // Every path in this block returns, so a "shell:" name never reaches the command handler, even
  // when no operation is registered for it.
  if (call.name.starts_with(kShellPrefix)) {
    if (!is_granted_operation(call.name)) {
      call.responder.reject(not_permitted_text(call.name));
      return;
    }
    auto it = operations_.find(call.name);
    if (it == operations_.end()) {
      call.responder.reject("Operação indisponível nesta versão: " + call.name);
      return;
    }
    try {
      it->second.run(call);
    } catch (const std::exception& e) {
      call.responder.reject(e.what());
    }
    return;
  }
  bool handled = false;
  if (handler_) {
    try {
      handled = handler_(call);
    } catch (const std::exception& e) {
      call.responder.reject(e.what());
      return;
    }
  }
  if (!handled) call.responder.reject(not_found_text(call.name));
}

void Bridge::add_page_gone_listener(std::function<void(const std::string&)> listener) {
  std::lock_guard lock(listeners_mu_);
  page_listeners_.push_back(std::move(listener));
}

void Bridge::page_gone(const std::string& page) {
  std::vector<std::function<void(const std::string&)>> listeners;
  {
    std::lock_guard lock(listeners_mu_);
    // Listeners run on a copy, outside the lock, so one may add another listener without deadlock;
    // the new one is first heard at the next page_gone.
    listeners = page_listeners_;
  }
  for (auto& l : listeners) l(page);
}

}  // namespace quintavo::shell
