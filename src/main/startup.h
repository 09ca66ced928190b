#pragma once
// Start-up helpers shared by the program and the shell's desktop probe.
#include <functional>

#include "shell/application.h"

namespace quintavo {

// Builds the configuration on a thread of its own with an 8 MiB stack. When
// the thread cannot start or the build fails, writes to standard error and
// ends the process at once with exit code 101.
shell::AppConfig build_config_on_own_thread(const std::function<shell::AppConfig()>& build);

// Builds the application; on failure writes "erro ao iniciar o Quintavo" and
// the description to standard error and ends the process with exit code 101.
// When the program's window is open in another process (which was asked to
// bring it to the front), ends this one with exit code 0, before any of its
// own work.
std::unique_ptr<shell::Application> build_or_exit(shell::Builder& builder, shell::AppConfig config,
                                                  const shell::AssetTable& assets);

}  // namespace quintavo
