/*
 * Keeps this run's arguments and extra variables in file-wide state and starts the program again
 * from them in one of two ways. For a restart in place, request_restart raises a flag before
 * ending the main loop, and exec_restart later replaces the process image. start_detached instead
 * forks twice, leaves this process running and learns through a pipe whether the new program
 * started.
 */
#include "shell/process.h"

#include <dirent.h>
#include <linux/close_range.h>
#include <fcntl.h>
#include <unistd.h>

#include <sys/wait.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <map>

#include "shell/file_error/file_error.h"

#include "shell/main_thread.h"

namespace quintavo::shell {
namespace {
std::vector<std::string> g_args;
std::vector<std::pair<std::string, std::string>> g_env;
std::atomic<bool> g_restart{false};
}  // namespace

void remember_arguments(int argc, char** argv) { g_args.assign(argv, argv + argc); }

const std::vector<std::string>& remembered_arguments() { return g_args; }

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
      // The entries "." and ".." convert to 0 and are skipped with the standard streams. Marking
      // instead of closing keeps the descriptors usable if execv fails.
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

extern "C" char** environ;

namespace quintavo::shell {

Status start_detached(const std::filesystem::path& program) {
  // Everything the child needs is built before the fork: after it, only
  // calls that are safe in a copy of a threaded process.
  std::vector<std::string> args = g_args.empty() ? std::vector<std::string>{program.string()} : g_args;
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::map<std::string, std::string> vars;
  std::vector<std::string> order;
  for (char** e = environ; e && *e; ++e) {
    std::string kv = *e;
    auto eq = kv.find('=');
    if (eq == std::string::npos) continue;
    // A repeated name keeps its first position but takes the last value: A=1, B=2 with a restart
    // variable A=3 gives A=3, B=2.
    if (!vars.count(kv.substr(0, eq))) order.push_back(kv.substr(0, eq));
    vars[kv.substr(0, eq)] = kv.substr(eq + 1);
  }
  for (const auto& [name, value] : g_env) {
    if (!vars.count(name)) order.push_back(name);
    vars[name] = value;
  }
  std::vector<std::string> flat;
  for (const auto& name : order) flat.push_back(name + "=" + vars[name]);
  // Pointers are taken only once flat is complete, since its growth could move the strings.
  std::vector<char*> envp;
  for (auto& kv : flat) envp.push_back(kv.data());
  envp.push_back(nullptr);
  const std::string path = program.string();

  // Close-on-exec makes a successful execve end the pipe with no data, while a failed one sends
  // its errno through it.
  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0) return file_failure(errno, program);
  pid_t middle = ::fork();
  if (middle < 0) {
    int err = errno;
    ::close(report[0]);
    ::close(report[1]);
    return file_failure(err, program);
  }
  if (middle == 0) {
    ::close(report[0]);
    ::setsid();
    pid_t child = ::fork();
    // The middle process exits at once, so the caller can reap it quickly and the program is no
    // longer the caller's child to wait for.
    if (child != 0) ::_exit(child < 0 ? 1 : 0);
    ::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC);
    ::execve(path.c_str(), argv.data(), envp.data());
    int err = errno;
    ssize_t ignored = ::write(report[1], &err, sizeof err);
    (void)ignored;
    ::_exit(127);
  }
  ::close(report[1]);
  int status = 0;
  while (::waitpid(middle, &status, 0) < 0 && errno == EINTR) {
  }
  int err = 0;
  ssize_t n;
  while ((n = ::read(report[0], &err, sizeof err)) < 0 && errno == EINTR) {
  }
  ::close(report[0]);
  if (n == static_cast<ssize_t>(sizeof err)) return file_failure(err, program);
  // With no errno in the pipe, a nonzero exit means the second fork failed; its own errno is not
  // passed on.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return file_failure(EAGAIN, program);
  return {};
}

}  // namespace quintavo::shell
