#pragma once
// Starts the real executable in loopback mode for a test and talks to it.
#include <sys/types.h>

#include <csignal>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "shell/json.h"
#include "shell/testing/temp_dir.h"

namespace quintavo::testing {

struct HostAnswer {
  int status = 0;   // HTTP status; 0 when no answer came
  Json body;        // {"ok":..,"value"|"error":..} when the status is 200
  // The events of a streamed (NDJSON) answer, in order; `body` is its last line.
  std::vector<Json> events;
  std::string content_type;
  bool ok() const { return status == 200 && body.value("ok", false); }
  const Json& value() const { return body.at("value"); }
  std::string error() const { return body.value("error", std::string()); }
};

class HostProcess {
 public:
  // Starts QUINTAVO_EXECUTABLE (or `executable`, a copy of it) with
  // QUINTAVO_SERVE=127.0.0.1:0 (unless `env` sets it), QUINTAVO_DATA_DIR=data_dir
  // and the extra variables; waits for the QUINTAVO_URL line.
  HostProcess(const std::filesystem::path& data_dir, std::map<std::string, std::string> env = {},
              const std::filesystem::path& executable = {});
  ~HostProcess();
  HostProcess(const HostProcess&) = delete;
  HostProcess& operator=(const HostProcess&) = delete;

  int port() const { return port_; }
  const std::string& token() const { return token_; }
  const std::string& url() const { return url_; }
  pid_t pid() const { return pid_; }

  HostAnswer invoke(const std::string& cmd, const Json& args = Json::object());

  // Sends `signal` (SIGTERM by default) and answers the exit code (-1 when
  // killed by a signal).
  int terminate(int signal = SIGTERM);
  // Waits for the process to end by itself.
  int wait();

 private:
  pid_t pid_ = -1;
  int out_fd_ = -1;
  int port_ = 0;
  std::string token_, url_;
};

}  // namespace quintavo::testing
