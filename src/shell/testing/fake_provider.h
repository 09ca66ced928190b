#pragma once
// A scripted HTTP service on 127.0.0.1 for tests of the outside calls. It
// records every request exactly as it arrived and answers each from the next
// step of the script (or the default step once the script is used up). Every
// connection is served on its own thread and closed after one answer.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace quintavo::testing {

struct FakeAnswer {
  int status = 200;
  std::string reason;                                        // empty: "OK" for 2xx, else "Status"
  std::vector<std::pair<std::string, std::string>> headers;  // besides Content-Length (or Transfer-Encoding) and Connection
  std::string body;
  std::chrono::milliseconds delay_before_head{0};
  // The body is sent in two parts, the first `body_split` bytes, then after
  // `delay_in_body` the rest.
  std::size_t body_split = 0;
  std::chrono::milliseconds delay_in_body{0};
  bool close_before_head = false;  // read the request, then close without a byte
  bool close_in_body = false;      // send the head and the first part, then close
  // Non-zero: the body goes out with Transfer-Encoding chunked, in pieces of
  // this many bytes, and no Content-Length.
  std::size_t chunk_bytes = 0;
  // After `body`, this many blanks, made as they are sent (a body of hundreds
  // of megabytes without holding it); Content-Length counts them.
  std::uint64_t filler_bytes = 0;
  // Sent as Content-Length in place of the true length (the connection closes
  // after what there is).
  std::optional<std::uint64_t> declared_length;

  static FakeAnswer json(int status, std::string body);
  static FakeAnswer closed();

  // The same answer, sent late, or broken off inside the body.
  FakeAnswer delayed(std::chrono::milliseconds before_head) const;
  FakeAnswer stalled_after(std::size_t body_bytes, std::chrono::milliseconds pause) const;
  FakeAnswer cut_after(std::size_t body_bytes) const;
  FakeAnswer chunked(std::size_t piece_bytes) const;
  // The same answer followed by `bytes` blanks, or declaring `length` bytes.
  FakeAnswer padded(std::uint64_t bytes) const;
  FakeAnswer declaring(std::uint64_t length) const;
};

struct RecordedRequest {
  std::string method;
  std::string target;                                        // as on the request line
  std::string path;                                          // target before "?"
  std::string query;                                         // after "?", without it; empty when none
  std::vector<std::pair<std::string, std::string>> headers;  // in order, names as sent
  std::string body;
  std::string raw;  // every byte of the request

  // The first header of that name (case-insensitive).
  std::optional<std::string> header(std::string_view name) const;
  std::size_t header_count(std::string_view name) const;
  // Exactly one Authorization header, "Bearer " and the token. A bool, so a
  // failing assertion never prints the token.
  bool has_bearer(std::string_view token) const;
};

class FakeProvider {
 public:
  FakeProvider();  // binds 127.0.0.1 on a port chosen by the system
  ~FakeProvider();
  FakeProvider(const FakeProvider&) = delete;
  FakeProvider& operator=(const FakeProvider&) = delete;

  std::string origin() const;  // http://127.0.0.1:PORT
  int port() const { return port_; }

  void push(FakeAnswer answer);
  void set_default(FakeAnswer answer);

  std::vector<RecordedRequest> requests() const;
  std::size_t request_count() const;
  // Waits until at least `count` requests have arrived.
  bool wait_for_requests(std::size_t count, std::chrono::milliseconds limit) const;

 private:
  void accept_loop();
  void serve(int fd);

  int listen_fd_ = -1;
  int port_ = 0;
  mutable std::mutex mu_;
  mutable std::condition_variable arrived_;
  std::deque<FakeAnswer> script_;
  FakeAnswer default_;
  std::vector<RecordedRequest> requests_;
  std::vector<std::thread> connections_;
  std::vector<int> open_fds_;
  bool stopping_ = false;
  std::thread acceptor_;
};

// An origin on 127.0.0.1 where nothing listens (a port bound, then released).
std::string closed_port_origin();

// Captures what the process writes to standard error while it lives.
class StderrCapture {
 public:
  StderrCapture();
  ~StderrCapture();
  // Stops capturing (once) and answers everything written meanwhile.
  std::string finish();

 private:
  int saved_fd_ = -1;
  int file_fd_ = -1;
  std::string text_;
  bool finished_ = false;
};

// Sets an environment variable for the lifetime of the object.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value);
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string name_;
  std::optional<std::string> old_;
};

}  // namespace quintavo::testing
