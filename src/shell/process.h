#pragma once
// Process restart: the page asks, the main loop ends, the services shut down,
// then the program re-executes itself with the same arguments.
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "shell/status.h"

namespace quintavo::shell {

void remember_arguments(int argc, char** argv);
const std::vector<std::string>& remembered_arguments();

// Marks the run for restart and ends the main loop.
void request_restart();
bool restart_requested();

// Variables the new process must see (the loopback port and token).
void set_restart_environment(std::vector<std::pair<std::string, std::string>> vars);

// Replaces the process with a fresh run; returns only when that fails.
void exec_restart();

// Starts `program` with the remembered arguments (the first one as given),
// this process's environment and the restart variables, in a session of its
// own that outlives this process and holds none of its files. Answers once
// the program has started, or why it could not.
Status start_detached(const std::filesystem::path& program);

}  // namespace quintavo::shell
