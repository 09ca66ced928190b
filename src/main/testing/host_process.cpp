/*
 * Forks and executes the program with a prepared environment, then reads the address, port and
 * token it prints on standard output. Later calls post JSON commands to that port with the token
 * as a header, and turn either a single JSON answer or one event per line into a HostAnswer. The
 * process id is the shared state: it is positive until the child has been reaped, and waiting for
 * the child resets it to -1.
 */
#include "main/testing/host_process.h"

#include <httplib.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <random>
#include <stdexcept>
#include <vector>

extern char** environ;

namespace quintavo::testing {

HostProcess::HostProcess(const std::filesystem::path& data_dir, std::map<std::string, std::string> env,
                         const std::filesystem::path& executable) {
  const std::string program = executable.empty() ? std::string(QUINTAVO_EXECUTABLE) : executable.string();
  std::map<std::string, std::string> vars;
  for (char** e = environ; *e; ++e) {
    std::string kv = *e;
    auto eq = kv.find('=');
    if (eq != std::string::npos) vars[kv.substr(0, eq)] = kv.substr(eq + 1);
  }
  // Order decides here: these lines override inherited values and `env` overrides these, so a test
  // can pass its own token although an inherited one is dropped.
  vars["QUINTAVO_SERVE"] = "127.0.0.1:0";
  vars["QUINTAVO_DATA_DIR"] = data_dir.string();
  vars.erase("QUINTAVO_SERVE_TOKEN");
  for (auto& [k, v] : env) vars[k] = v;
  std::vector<std::string> flat;
  for (auto& [k, v] : vars) flat.push_back(k + "=" + v);
  // envp points into the strings of `flat`, which therefore must not change after this.
  std::vector<char*> envp;
  for (auto& s : flat) envp.push_back(s.data());
  envp.push_back(nullptr);

  int fds[2];
  if (pipe(fds) != 0) throw std::runtime_error("pipe failed");
  pid_ = fork();
  if (pid_ == 0) {
    dup2(fds[1], STDOUT_FILENO);
    close(fds[0]);
    close(fds[1]);
    char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
    execve(program.c_str(), argv, envp.data());
    _exit(127);
  }
  close(fds[1]);
  out_fd_ = fds[0];
  std::string line;
  char c;
  while (read(out_fd_, &c, 1) == 1 && c != '\n') line.push_back(c);
  const std::string prefix = "QUINTAVO_URL=";
  if (line.rfind(prefix, 0) != 0) throw std::runtime_error("host did not print its URL: " + line);
  url_ = line.substr(prefix.size());
  // For a URL ending in ":4000/?token=ab", stoi stops at the slash and gives 4000, and the token
  // is all that follows "token=".
  auto colon = url_.rfind(':');
  port_ = std::stoi(url_.substr(colon + 1));
  token_ = url_.substr(url_.find("token=") + 6);
}

HostProcess::~HostProcess() {
  if (pid_ > 0) terminate();
  if (out_fd_ >= 0) close(out_fd_);
}

HostAnswer HostProcess::invoke(const std::string& cmd, const Json& args) {
  httplib::Client client("127.0.0.1", port_);
  client.set_read_timeout(std::chrono::seconds(60));
  Json body = {{"cmd", cmd}, {"args", args}};
  auto res = client.Post("/ipc/invoke", {{"X-Quintavo-Token", token_}}, body.dump(), "application/json");
  HostAnswer answer;
  if (!res) return answer;
  answer.status = res->status;
  answer.content_type = res->get_header_value("Content-Type");
  if (res->status != 200) return answer;
  answer.body = Json::parse(res->body, nullptr, false);
  // Several lines do not parse as one document. Lines A, B and C leave A and B in `events` and C
  // as the body; an answer of one line parses whole and has no events.
  if (answer.body.is_discarded()) {
    // A streamed answer: one event per line, the answer last.
    std::size_t at = 0;
    while (at < res->body.size()) {
      auto cut = res->body.find('\n', at);
      std::string line = res->body.substr(at, cut == std::string::npos ? std::string::npos : cut - at);
      if (!line.empty()) answer.events.push_back(Json::parse(line, nullptr, false));
      if (cut == std::string::npos) break;
      at = cut + 1;
    }
    if (!answer.events.empty()) {
      answer.body = answer.events.back();
      answer.events.pop_back();
    }
  }
  return answer;
}

int HostProcess::terminate(int signal) {
  if (pid_ <= 0) return -1;
  kill(pid_, signal);
  return wait();
}

int HostProcess::wait() {
  if (pid_ <= 0) return -1;
  int status = 0;
  waitpid(pid_, &status, 0);
  // Cleared once reaped, since the system may give the id to another process, which the destructor
  // would then signal.
  pid_ = -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace quintavo::testing
