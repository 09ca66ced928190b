#pragma once
// The program's command dispatcher: a fixed table of commands. A name is
// matched exactly (byte for byte, case-sensitive); the arguments are decoded
// key by key in the table's order; `main` commands run at once on the calling
// (main) thread, `blocking` ones are posted straight to the runtime's pool for
// blocking work.
#include <span>
#include <string_view>

#include "shell/application.h"
#include "shell/json.h"
#include "shell/status.h"
#include "main/commands/arguments.h"

namespace quintavo::commands {

// True when the name is a command of the table (the call then belongs to it
// until its promise is settled); false, leaving the call untouched, otherwise.
bool invoke_handler(shell::AppHandle& app, shell::Call& call);

// Where a body runs. `Main`: quick local work (settings, small exchange files)
// on the main thread, in the order the calls arrive. `Blocking`: a copy of the
// database or a wait on the network, a terminal or its library, on the pool
// for blocking work, so the window never waits for it; such calls run at once,
// in no order between them.
enum class Runs { Main, Blocking };

// A command body: answers its JSON value (null when it has none) or its
// failure, on the thread it runs on; the table turns it into the bridge's answer.
using Body = shell::Result<Json> (*)(shell::AppHandle&, const Args&);

struct Command {
  std::string_view name;
  std::span<const ArgumentKey> keys;
  Runs runs;
  Body body = nullptr;
};

// The table, in the order of the command list.
std::span<const Command> command_table();

}  // namespace quintavo::commands
