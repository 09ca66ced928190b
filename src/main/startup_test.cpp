// Start-up failures end the process with exit code 101 and a line on standard error.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "main/testing/host_process.h"

namespace quintavo {
namespace {

struct HostRun {
  int code;
  std::string err;
};

// The child gets exactly `env` and inherits nothing, so a display or home folder set for the test
// run cannot reach it.
HostRun run_host(std::vector<std::string> env) {
  int fds[2];
  EXPECT_EQ(pipe(fds), 0);
  pid_t pid = fork();
  if (pid == 0) {
    dup2(fds[1], STDERR_FILENO);
    close(fds[0]);
    close(fds[1]);
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    char* argv[] = {const_cast<char*>(QUINTAVO_EXECUTABLE), nullptr};
    execve(QUINTAVO_EXECUTABLE, argv, envp.data());
    // Reached when execve fails; _exit keeps the forked child from going on as a second test
    // runner.
    _exit(127);
  }
  // With this write end left open, the read loop would never see end of file.
  close(fds[1]);
  // Standard error is drained before waitpid, so a child with much to write cannot block on a full
  // pipe.
  std::string err;
  char buf[512];
  ssize_t n;
  while ((n = read(fds[0], buf, sizeof buf)) > 0) err.append(buf, n);
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, err};
}

TEST(Startup, FailsWith101WhenTheApplicationCannotBeBuilt) {
  testing::TempDir dir;
  std::string data = "QUINTAVO_DATA_DIR=" + dir.path().string();
  struct Case {
    const char* label;
    std::vector<std::string> env;
  } cases[] = {
      {"desktop without a display", {data, "HOME=" + dir.path().string()}},
      {"loopback on a foreign address", {data, "QUINTAVO_SERVE=0.0.0.0:0"}},
      {"loopback with a bad port", {data, "QUINTAVO_SERVE=127.0.0.1:99999"}},
  };
  for (auto& c : cases) {
    HostRun r = run_host(c.env);
    EXPECT_EQ(r.code, 101) << c.label;
    // rfind from position 0 can match nowhere but at the start, so 0 means the text begins with
    // this message.
    EXPECT_EQ(r.err.rfind("erro ao iniciar o Quintavo", 0), 0u) << c.label << ": " << r.err;
  }
}

}  // namespace
}  // namespace quintavo
