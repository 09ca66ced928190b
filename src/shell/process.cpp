#include "shell/process.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>

#include "shell/main_thread.h"

namespace quintavo::shell {
namespace {
std::vector<std::string> g_args;
std::vector<std::pair<std::string, std::string>> g_env;
std::atomic<bool> g_restart{false};
}  // namespace

void remember_arguments(int argc, char** argv) { g_args.assign(argv, argv + argc); }

void request_restart() {
  g_restart = true;
  quit_main_loop(0);
}

bool restart_requested() { return g_restart.load(); }

void set_restart_environment(std::vector<std::pair<std::string, std::string>> vars) { g_env = std::move(vars); }

void exec_restart() {
  // Nothing of this run (sockets, database files) may leak into the next.
  if (DIR* fds = opendir("/proc/self/fd")) {
    int own = dirfd(fds);
    while (dirent* e = readdir(fds)) {
      int fd = std::atoi(e->d_name);
      if (fd > 2 && fd != own) fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
    closedir(fds);
  }
  for (const auto& [name, value] : g_env) setenv(name.c_str(), value.c_str(), 1);
  std::vector<char*> argv;
  for (auto& a : g_args) argv.push_back(a.data());
  if (argv.empty()) argv.push_back(const_cast<char*>("quintavo"));
  argv.push_back(nullptr);
  execv("/proc/self/exe", argv.data());
}

}  // namespace quintavo::shell
