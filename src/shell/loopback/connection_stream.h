#pragma once
// One accepted connection of the loopback server as the HTTP library's
// stream: buffered reads that also keep each request head as it came, and
// writes that wait for a slow reader as long as it keeps reading.
#include <httplib.h>

#include <chrono>
#include <cstddef>
#include <string>

namespace quintavo::shell {

// Bytes written to `sock` that its reader has not taken yet; -1 when unknown.
int queued_output(int sock);

class ConnectionStream final : public httplib::Stream {
 public:
  // `read_limit`: the longest wait for the next bytes of a request;
  // `write_limit`: the longest an answer waits while its reader takes nothing.
  ConnectionStream(int sock, std::chrono::milliseconds read_limit, std::chrono::milliseconds write_limit);

  // A new request begins: its head is kept from here until take_head().
  void begin_request();
  std::string take_head();
  // Bytes of the next request already read, or arriving within `limit`.
  bool request_waiting(std::chrono::milliseconds limit);
  // A write failed or stalled: the connection was shut down.
  bool failed() const { return failed_; }

  bool is_readable() const override;
  bool is_writable() const override;
  ssize_t read(char* ptr, std::size_t size) override;
  ssize_t write(const char* ptr, std::size_t size) override;
  void get_remote_ip_and_port(std::string& ip, int& port) const override;
  void get_local_ip_and_port(std::string& ip, int& port) const override;
  socket_t socket() const override { return sock_; }

 private:
  bool wait(short events, std::chrono::milliseconds limit) const;
  void fail();

  static constexpr std::size_t kBufferBytes = 64 * 1024;
  static constexpr std::size_t kMaxHeadBytes = 64 * 1024;

  int sock_;
  std::chrono::milliseconds read_limit_, write_limit_;
  char buffer_[kBufferBytes];
  std::size_t begin_ = 0, end_ = 0;
  bool recording_ = false;
  std::string head_;
  bool failed_ = false;
};

}  // namespace quintavo::shell
