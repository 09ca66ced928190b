#pragma once
// The program's command dispatcher: a fixed table of commands. A name is
// matched exactly (byte for byte, case-sensitive); the arguments are decoded
// key by key in the table's order; synchronous commands run at once on the
// calling (main) thread, asynchronous ones as detached tasks of the runtime.
#include <span>
#include <string_view>

#include "shell/application.h"
#include "main/commands/arguments.h"

namespace quintavo::commands {

// True when the name is a command of the table (the call then belongs to it
// until its promise is settled); false, leaving the call untouched, otherwise.
bool invoke_handler(shell::AppHandle& app, shell::Call& call);

enum class Runs { Sync, Async };

// A command body. Sync bodies answer on the main thread; async bodies run on a
// runtime worker and settle the responder, now or later (they must not block
// the worker on a network wait).
using SyncBody = Outcome (*)(shell::AppHandle&, const Args&);
using AsyncBody = void (*)(shell::AppHandle&, const Args&, shell::Responder);

struct Command {
  std::string_view name;
  std::span<const ArgumentKey> keys;
  Runs runs;
  SyncBody sync = nullptr;
  AsyncBody async = nullptr;
};

// The table, in the order of the command list.
std::span<const Command> command_table();

}  // namespace quintavo::commands
