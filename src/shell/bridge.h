#pragma once
// The bridge core: every call from the page (a name and a JSON object of
// arguments) is routed here and settled exactly once with a JSON value or a
// failure text. Shell operations live under names starting "shell:", which no
// program command can take; only granted operations are accepted.
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "shell/json.h"
#include "shell/outcome.h"

namespace quintavo::shell {

// Settles one call once; later attempts are ignored. Copies share the state,
// and any thread may settle. A streaming operation may send events before it
// settles; the transport delivers them in order, ahead of the answer.
class Responder {
 public:
  using Sink = std::function<void(const Outcome&)>;
  using EventSink = std::function<void(const Json& event)>;
  explicit Responder(Sink sink, EventSink events = nullptr);
  Responder() = default;

  // Hands one event to the transport; false (and nothing sent) once the call
  // is settled or when the transport takes no events for it.
  bool emit(const Json& event);
  bool settle(const Outcome& outcome);  // true when this settled the call
  bool resolve(Json value) { return settle(Outcome::ok(std::move(value))); }
  bool reject(std::string error) { return settle(Outcome::fail(std::move(error))); }
  bool settled() const;

 private:
  struct State;
  std::shared_ptr<State> state_;
};

struct Call {
  std::string name;
  Json args = Json::object();
  // Identifies the page instance that made the call (one per page load).
  std::string page;
  Responder responder;
};

// The program's command handler: answers true when it took the call (and will
// settle it), false when the name is not one of its commands.
using CommandHandler = std::function<bool(Call&)>;

// A shell operation: must settle the call's responder, now or later.
using ShellOperation = std::function<void(Call&)>;

constexpr std::string_view kShellPrefix = "shell:";

// Whether the page may call this shell operation.
bool is_granted_operation(std::string_view name);

class Bridge {
 public:
  void set_command_handler(CommandHandler handler);
  // Where an operation may run: on the main thread (the default), or on the
  // thread that received the call, for operations that are thread-safe and
  // hand their work to threads of their own (the SQL bridge).
  enum class Affinity { MainThread, AnyThread };

  // Registers a shell operation; the name must be granted. Operations are
  // registered before any transport starts and never change afterwards.
  void add_operation(const std::string& name, ShellOperation op, Affinity affinity = Affinity::MainThread);

  // Routes one call; called on the main thread.
  void dispatch(Call call);

  // Routes a call that arrived on another thread: operations that may run
  // anywhere run here and now, everything else is posted to the main thread.
  void dispatch_from_any_thread(Call call);

  // Page lifecycle: listeners hear when a page instance went away (reload,
  // navigation, close), so they can drop what it held.
  void add_page_gone_listener(std::function<void(const std::string& page)> listener);
  void page_gone(const std::string& page);

 private:
  CommandHandler handler_;
  struct Operation {
    ShellOperation run;
    Affinity affinity;
  };
  std::map<std::string, Operation, std::less<>> operations_;
  std::mutex listeners_mu_;
  std::vector<std::function<void(const std::string&)>> page_listeners_;
};

std::string not_found_text(std::string_view command);
std::string not_permitted_text(std::string_view operation);

}  // namespace quintavo::shell
