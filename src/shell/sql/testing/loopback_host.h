#pragma once
// Test and benchmark support: the SQL bridge served over the real loopback
// transport inside this process, with the main loop on a thread of its own,
// and a keep-alive client that posts calls to it.
#include <httplib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "shell/application.h"
#include "shell/loopback.h"
#include "shell/main_thread.h"
#include "shell/sql/sql_bridge.h"

namespace quintavo::shell::sql::testing {

class LoopbackHost {
 public:
  LoopbackHost(std::vector<Migration> migrations, const std::filesystem::path& folder)
      : service_(std::make_shared<SqlService>(std::move(migrations), "sqlite:quintavo.db")) {
    service_->attach(app_.bridge(), folder);
    static const AssetTable no_files{nullptr, 0};
    transport_ = make_loopback_transport(app_, no_files, LoopbackAddress{});
    url_ = start_and_read_url();
    auto colon = url_.find(':', std::string("http://").size());
    port_ = std::stoi(url_.substr(colon + 1));
    token_ = url_.substr(url_.find("token=") + 6);
    loop_ = std::thread([] { run_main_loop(); });
  }
  ~LoopbackHost() {
    quit_main_loop(0);
    if (loop_.joinable()) loop_.join();
    transport_->stop();
    service_->close_all();
  }
  LoopbackHost(const LoopbackHost&) = delete;
  LoopbackHost& operator=(const LoopbackHost&) = delete;

  int port() const { return port_; }
  const std::string& token() const { return token_; }
  SqlService& service() { return *service_; }

 private:
  // The transport prints its address on standard output as it starts.
  std::string start_and_read_url() {
    int fds[2];
    if (pipe(fds) != 0) throw std::runtime_error("pipe failed");
    std::fflush(stdout);
    int saved = dup(STDOUT_FILENO);
    dup2(fds[1], STDOUT_FILENO);
    transport_->start();
    std::fflush(stdout);
    dup2(saved, STDOUT_FILENO);
    close(saved);
    close(fds[1]);
    std::string line;
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n') line.push_back(c);
    close(fds[0]);
    const std::string prefix = "QUINTAVO_URL=";
    if (!line.starts_with(prefix)) throw std::runtime_error("no address from the transport: " + line);
    return line.substr(prefix.size());
  }

  AppHandle app_;
  std::shared_ptr<SqlService> service_;
  std::unique_ptr<Transport> transport_;
  std::thread loop_;
  std::string url_, token_;
  int port_ = 0;
};

// One keep-alive connection posting {"cmd","args"} to /ipc/invoke.
class LoopbackClient {
 public:
  LoopbackClient(int port, std::string token, std::string page = "page-1")
      : client_("127.0.0.1", port), token_(std::move(token)), page_(std::move(page)) {
    client_.set_keep_alive(true);
    client_.set_tcp_nodelay(true);
    client_.set_read_timeout(120, 0);
  }

  // The answer {"ok":..,"value"|"error":..}; throws when no HTTP answer came.
  Json invoke(const std::string& cmd, const Json& args) {
    return Json::parse(post("/ipc/invoke", Json{{"cmd", cmd}, {"args", args}}.dump()));
  }

  // The raw body of a POST to `path` (the same client serves the echo floor).
  std::string post(const std::string& path, const std::string& body) {
    httplib::Headers headers = {{"X-Quintavo-Token", token_}, {"X-Quintavo-Page", page_}};
    auto res = client_.Post(path, headers, body, "application/json");
    if (!res) throw std::runtime_error("no answer from 127.0.0.1");
    return res->body;
  }

 private:
  httplib::Client client_;
  std::string token_;
  std::string page_;
};

}  // namespace quintavo::shell::sql::testing
