#include "shell/loopback/loopback_server.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <strings.h>

#include "shell/loopback/connection_stream.h"
#include "shell/loopback/raw_head.h"

#ifndef QUINTAVO_LOOPBACK_WRITE_LIMIT_MS
#define QUINTAVO_LOOPBACK_WRITE_LIMIT_MS 30000
#endif

namespace quintavo::shell {

std::chrono::milliseconds answer_write_limit() {
  if (const char* text = std::getenv("QUINTAVO_TEST_LOOPBACK_WRITE_LIMIT_MS")) {
    char* end = nullptr;
    long ms = std::strtol(text, &end, 10);
    if (end && *end == '\0' && ms > 0) return std::chrono::milliseconds(ms);
  }
  return std::chrono::milliseconds(QUINTAVO_LOOPBACK_WRITE_LIMIT_MS);
}

LoopbackServer::LoopbackServer(std::vector<std::string> raw_headers)
    : raw_headers_(std::move(raw_headers)), write_limit_(answer_write_limit()) {}

void LoopbackServer::keep_raw_headers(httplib::Request& req, const std::string& head) const {
  auto raw = parse_raw_head(head);
  for (const auto& name : raw_headers_) {
    req.headers.erase(name);
    if (!raw) continue;
    for (const auto& header : *raw)
      if (::strcasecmp(header.name.c_str(), name.c_str()) == 0) req.headers.emplace(header.name, header.value);
  }
}

// The library's own connection loop, over a ConnectionStream that lives as
// long as the connection (bytes of a next request read early stay in it).
bool LoopbackServer::process_and_close_socket(socket_t sock) {
  using std::chrono::milliseconds;
  using std::chrono::seconds;
  ConnectionStream stream(sock, seconds(read_timeout_sec_), write_limit_);
  bool ok = false;
  auto keep_alive = milliseconds(seconds(keep_alive_timeout_sec_));
  constexpr auto step = milliseconds(100);
  for (std::size_t left = keep_alive_max_count_; left > 0 && svr_sock_ != INVALID_SOCKET; --left) {
    // Waits for the next request in short steps, so that a stopping server
    // is seen at once. The idle time counts from when the client has taken
    // the whole answer, which may be long after its last write returned; a
    // client that takes none of it for the write limit is cut off.
    bool waiting = false;
    auto idle = milliseconds(0);
    int queued = queued_output(sock);
    auto progress = std::chrono::steady_clock::now();
    while (!waiting && idle < keep_alive && svr_sock_ != INVALID_SOCKET) {
      waiting = stream.request_waiting(step);
      int now_queued = queued_output(sock);
      if (waiting || now_queued <= 0) {
        idle += step;
        continue;
      }
      idle = milliseconds(0);
      auto now = std::chrono::steady_clock::now();
      if (now_queued < queued) progress = now;
      queued = now_queued;
      if (now - progress >= write_limit_) break;
    }
    if (!waiting) break;
    bool closed = false;
    stream.begin_request();
    ok = process_request(stream, left == 1, closed, [&](httplib::Request& req) {
      keep_raw_headers(req, stream.take_head());
      req.headers.erase("Accept-Encoding");
    });
    if (!ok || closed || stream.failed()) break;
  }
  ::shutdown(sock, SHUT_RDWR);
  ::close(sock);
  return ok;
}

}  // namespace quintavo::shell
