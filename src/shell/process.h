#pragma once
// Process restart: the page asks, the main loop ends, the services shut down,
// then the program re-executes itself with the same arguments.
#include <string>
#include <utility>
#include <vector>

namespace quintavo::shell {

void remember_arguments(int argc, char** argv);

// Marks the run for restart and ends the main loop.
void request_restart();
bool restart_requested();

// Variables the new process must see (the loopback port and token).
void set_restart_environment(std::vector<std::pair<std::string, std::string>> vars);

// Replaces the process with a fresh run; returns only when that fails.
void exec_restart();

}  // namespace quintavo::shell
