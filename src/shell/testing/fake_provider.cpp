/*
 * Runs a scripted HTTP server on the loopback interface, with two helpers for capturing standard
 * error and setting an environment variable. One thread accepts connections and gives each its own
 * thread, which reads a single request, records it, takes the next scripted answer or the default,
 * and sends it with the delays, cuts or padding it asks for. mu_ guards the script, the recorded
 * requests, the open sockets and the stopping flag. arrived_ wakes both a test waiting for
 * requests and a connection that is pausing when the server is destroyed.
 */
#include "shell/testing/fake_provider.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace quintavo::testing {
namespace {

// Header names compare without case. The cast matters because tolower is undefined for negative
// char values.
bool iequals(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// send may take only part of the bytes, hence the loop. MSG_NOSIGNAL makes a closed connection an
// error result instead of a SIGPIPE that would end the process.
bool send_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

std::string default_reason(int status) { return status >= 200 && status <= 299 ? "OK" : "Status"; }

// Binds to port 0 so the system picks a free port, then reads the choice back with getsockname.
// The caller owns the returned descriptor.
int bind_loopback(int& port) {
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) throw std::runtime_error("socket failed");
  int yes = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = 0;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    ::close(fd);
    throw std::runtime_error("bind failed");
  }
  socklen_t len = sizeof addr;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  port = ntohs(addr.sin_port);
  return fd;
}

}  // namespace

FakeAnswer FakeAnswer::json(int status, std::string body) {
  FakeAnswer a;
  a.status = status;
  a.body = std::move(body);
  a.headers.push_back({"Content-Type", "application/json"});
  return a;
}

FakeAnswer FakeAnswer::closed() {
  FakeAnswer a;
  a.close_before_head = true;
  return a;
}

// Like the modifiers below, works on a copy, so calls can be chained and a base answer reused.
FakeAnswer FakeAnswer::delayed(std::chrono::milliseconds before_head) const {
  FakeAnswer a = *this;
  a.delay_before_head = before_head;
  return a;
}

// The first body_bytes go out with the head, the rest after the pause.
FakeAnswer FakeAnswer::stalled_after(std::size_t body_bytes, std::chrono::milliseconds pause) const {
  FakeAnswer a = *this;
  a.body_split = body_bytes;
  a.delay_in_body = pause;
  return a;
}

// Shares body_split with stalled_after, so in a chain the later call decides where the body
// breaks.
FakeAnswer FakeAnswer::cut_after(std::size_t body_bytes) const {
  FakeAnswer a = *this;
  a.body_split = body_bytes;
  a.close_in_body = true;
  return a;
}

FakeAnswer FakeAnswer::chunked(std::size_t piece_bytes) const {
  FakeAnswer a = *this;
  // Zero becomes 1 because serve() takes a chunk size of 0 to mean a body that is not chunked.
  a.chunk_bytes = piece_bytes == 0 ? 1 : piece_bytes;
  return a;
}

// The blanks follow the body and are generated while sending, so a huge answer needs little
// memory.
FakeAnswer FakeAnswer::padded(std::uint64_t bytes) const {
  FakeAnswer a = *this;
  a.filler_bytes = bytes;
  return a;
}

// Replaces the computed Content-Length but not the bytes sent, so the head can promise more or
// less than arrives. A chunked answer does not use it.
FakeAnswer FakeAnswer::declaring(std::uint64_t length) const {
  FakeAnswer a = *this;
  a.declared_length = length;
  return a;
}

std::optional<std::string> RecordedRequest::header(std::string_view name) const {
  for (const auto& [n, v] : headers)
    if (iequals(n, name)) return v;
  return std::nullopt;
}

std::size_t RecordedRequest::header_count(std::string_view name) const {
  return static_cast<std::size_t>(
      std::count_if(headers.begin(), headers.end(), [&](const auto& h) { return iequals(h.first, name); }));
}

// A second Authorization header makes this false even when the first one matches; the value is
// compared exactly, case included.
bool RecordedRequest::has_bearer(std::string_view token) const {
  auto auth = header("Authorization");
  return header_count("Authorization") == 1 && auth && *auth == "Bearer " + std::string(token);
}

FakeProvider::FakeProvider() {
  default_ = FakeAnswer::json(500, R"({"message":"no scripted answer"})");
  listen_fd_ = bind_loopback(port_);
  if (::listen(listen_fd_, 128) != 0) {
    ::close(listen_fd_);
    throw std::runtime_error("listen failed");
  }
  // Started last, because the loop uses the listening socket and its connections may need the
  // default answer at once.
  acceptor_ = std::thread([this] { accept_loop(); });
}

// The order matters. Setting the flag and shutting the open sockets down releases threads blocked
// in recv or send, and the notification releases those in a pause. Shutting the listening socket
// down makes accept4 return, and once the acceptor is joined no new connection thread can appear.
FakeProvider::~FakeProvider() {
  {
    std::lock_guard lock(mu_);
    stopping_ = true;
    for (int fd : open_fds_) ::shutdown(fd, SHUT_RDWR);
  }
  arrived_.notify_all();
  ::shutdown(listen_fd_, SHUT_RDWR);
  if (acceptor_.joinable()) acceptor_.join();
  ::close(listen_fd_);
  // Joined without holding mu_, since each connection thread takes that lock in order to finish.
  std::vector<std::thread> threads;
  {
    std::lock_guard lock(mu_);
    threads.swap(connections_);
  }
  for (auto& t : threads)
    if (t.joinable()) t.join();
}

std::string FakeProvider::origin() const { return "http://127.0.0.1:" + std::to_string(port_); }

void FakeProvider::push(FakeAnswer answer) {
  std::lock_guard lock(mu_);
  script_.push_back(std::move(answer));
}

void FakeProvider::set_default(FakeAnswer answer) {
  std::lock_guard lock(mu_);
  default_ = std::move(answer);
}

std::vector<RecordedRequest> FakeProvider::requests() const {
  std::lock_guard lock(mu_);
  return requests_;
}

std::size_t FakeProvider::request_count() const {
  std::lock_guard lock(mu_);
  return requests_.size();
}

// Gives false when the limit passes with fewer than count requests recorded.
bool FakeProvider::wait_for_requests(std::size_t count, std::chrono::milliseconds limit) const {
  std::unique_lock lock(mu_);
  return arrived_.wait_for(lock, limit, [&] { return requests_.size() >= count; });
}

void FakeProvider::accept_loop() {
  for (;;) {
    int fd = ::accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
    // Saved at once, before taking the lock can change errno.
    int err = errno;
    std::lock_guard lock(mu_);
    if (fd < 0 || stopping_) {
      if (fd >= 0) ::close(fd);
      // An interrupted call or a client that gave up early is retried; another accept error ends
      // the loop.
      if (stopping_ || (err != EINTR && err != ECONNABORTED)) return;
      continue;
    }
    // Added under the same lock as the stopping_ check, so the destructor either finds this socket
    // in the list or the loop sees the flag.
    open_fds_.push_back(fd);
    connections_.emplace_back([this, fd] { serve(fd); });
  }
}

void FakeProvider::serve(int fd) {
  // Waits `d` unless the provider is being destroyed; answers false then.
  auto pause = [this](std::chrono::milliseconds d) {
    std::unique_lock lock(mu_);
    // A notification for a new request only rechecks the flag, and the wait goes on for the rest
    // of d.
    return !arrived_.wait_for(lock, d, [this] { return stopping_; });
  };
  // Ends a connection: stops sending, drains what the client still sends until it closes or is
  // quiet for 200 ms, then closes. Closing with unread input could reset the connection and lose
  // the answer. Removal from the list and close share one lock, so the destructor cannot shut down
  // a descriptor number that has been reused.
  auto finish = [this, fd] {
    ::shutdown(fd, SHUT_WR);
    // Let the client read what was sent before the socket goes away.
    char sink[256];
    pollfd p{fd, POLLIN, 0};
    while (::poll(&p, 1, 200) > 0 && ::recv(fd, sink, sizeof sink, 0) > 0) {
    }
    std::lock_guard lock(mu_);
    open_fds_.erase(std::remove(open_fds_.begin(), open_fds_.end(), fd), open_fds_.end());
    ::close(fd);
  };

  RecordedRequest req;
  std::string& raw = req.raw;
  std::size_t head_end = std::string::npos;
  char buffer[4096];
  while ((head_end = raw.find("\r\n\r\n")) == std::string::npos) {
    ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    // A client that leaves, or a head past 1 MiB without its blank line, ends the connection with
    // nothing recorded.
    if (n <= 0 || raw.size() > (1u << 20)) return finish();
    raw.append(buffer, static_cast<std::size_t>(n));
  }
  // This view points into raw, which may move when the body is appended, so what is kept from the
  // head is copied into strings first.
  std::string_view head(raw.data(), head_end);
  auto line_end = head.find("\r\n");
  std::string_view request_line = head.substr(0, line_end);
  auto sp1 = request_line.find(' ');
  auto sp2 = request_line.rfind(' ');
  // Needs two separate spaces. In "GET /a?x=1 HTTP/1.1" they are at 3 and 10, giving the
  // 6-character target "/a?x=1", path "/a" and query "x=1".
  if (sp1 == std::string_view::npos || sp2 == sp1) return finish();
  req.method = std::string(request_line.substr(0, sp1));
  req.target = std::string(request_line.substr(sp1 + 1, sp2 - sp1 - 1));
  auto q = req.target.find('?');
  req.path = req.target.substr(0, q);
  req.query = q == std::string::npos ? "" : req.target.substr(q + 1);
  std::size_t content_length = 0;
  std::size_t pos = line_end == std::string_view::npos ? head.size() : line_end + 2;
  while (pos < head.size()) {
    auto next = head.find("\r\n", pos);
    if (next == std::string_view::npos) next = head.size();
    std::string_view line = head.substr(pos, next - pos);
    pos = next + 2;
    auto colon = line.find(':');
    if (colon == std::string_view::npos) continue;
    std::string_view value = line.substr(colon + 1);
    while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
    while (!value.empty() && value.back() == ' ') value.remove_suffix(1);
    req.headers.emplace_back(std::string(line.substr(0, colon)), std::string(value));
    if (iequals(line.substr(0, colon), "Content-Length"))
      content_length = std::strtoul(std::string(value).c_str(), nullptr, 10);
  }
  std::size_t body_start = head_end + 4;
  // Part of the body may have come with the head. Without a Content-Length nothing more is read,
  // and a client that closes early leaves a shorter body.
  while (raw.size() < body_start + content_length) {
    ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    if (n <= 0) break;
    raw.append(buffer, static_cast<std::size_t>(n));
  }
  req.body = raw.substr(body_start, content_length);

  FakeAnswer answer;
  {
    // Recording and taking the answer under one lock keeps the two in step: with a fully scripted
    // run, the nth recorded request gets the nth answer.
    std::lock_guard lock(mu_);
    requests_.push_back(req);
    if (!script_.empty()) {
      answer = std::move(script_.front());
      script_.pop_front();
    } else {
      answer = default_;
    }
  }
  // Sent before the delays, so a test can act while the answer is still being held back.
  arrived_.notify_all();

  if (answer.delay_before_head.count() > 0 && !pause(answer.delay_before_head)) return finish();
  // Checked after the delay, so a closed answer can also be a late one.
  if (answer.close_before_head) return finish();
  std::string out = "HTTP/1.1 " + std::to_string(answer.status) + " " +
                    (answer.reason.empty() ? default_reason(answer.status) : answer.reason) + "\r\n";
  if (answer.chunk_bytes > 0)
    out += "Transfer-Encoding: chunked\r\nConnection: close\r\n";
  else
    out += "Content-Length: " + std::to_string(answer.declared_length.value_or(answer.body.size() + answer.filler_bytes)) +
           "\r\nConnection: close\r\n";
  for (const auto& [n, v] : answer.headers) out += n + ": " + v + "\r\n";
  out += "\r\n";
  // The split, pause and cut settings are not applied to a chunked answer.
  if (answer.chunk_bytes > 0) {
    if (!send_all(fd, out)) return finish();
    char size_line[32];
    // A 10-byte body with chunk_bytes 4 goes out as pieces of 4, 4 and 2, each after its size in
    // hexadecimal.
    for (std::size_t at = 0; at < answer.body.size(); at += answer.chunk_bytes) {
      std::string_view piece = std::string_view(answer.body).substr(at, answer.chunk_bytes);
      std::snprintf(size_line, sizeof size_line, "%zx\r\n", piece.size());
      if (!send_all(fd, size_line) || !send_all(fd, piece) || !send_all(fd, "\r\n")) return finish();
    }
    const std::string blanks(std::min<std::uint64_t>(answer.filler_bytes, std::max<std::size_t>(answer.chunk_bytes, 1)), ' ');
    for (std::uint64_t left = answer.filler_bytes; left > 0;) {
      std::string_view piece = std::string_view(blanks).substr(0, std::min<std::uint64_t>(left, blanks.size()));
      std::snprintf(size_line, sizeof size_line, "%zx\r\n", piece.size());
      if (!send_all(fd, size_line) || !send_all(fd, piece) || !send_all(fd, "\r\n")) return finish();
      left -= piece.size();
    }
    // A chunk of size zero tells the client that the body is complete.
    send_all(fd, "0\r\n\r\n");
    return finish();
  }
  bool split = answer.body_split > 0 || answer.delay_in_body.count() > 0 || answer.close_in_body;
  // Limited to the body's size: a split at 4 in a 10-byte body sends 4 bytes now and 6 later, a
  // split at 20 sends all 10 now.
  std::size_t first = split ? std::min(answer.body_split, answer.body.size()) : answer.body.size();
  out.append(answer.body, 0, first);
  if (!send_all(fd, out)) return finish();
  if (split) {
    if (answer.delay_in_body.count() > 0 && !pause(answer.delay_in_body)) return finish();
    if (answer.close_in_body) return finish();
    send_all(fd, std::string_view(answer.body).substr(first));
  }
  // One block of up to 64 KiB is sent repeatedly: 150000 blanks go out as 65536, 65536 and 18928.
  // A failed send ends the loop.
  const std::string blanks(std::min<std::uint64_t>(answer.filler_bytes, 64 * 1024), ' ');
  for (std::uint64_t left = answer.filler_bytes; left > 0;) {
    std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(left, blanks.size()));
    if (!send_all(fd, std::string_view(blanks).substr(0, n))) break;
    left -= n;
  }
  finish();
}

// The port was free a moment ago and has no listener once closed, so a connection to it is
// normally refused.
std::string closed_port_origin() {
  int port = 0;
  int fd = bind_loopback(port);
  ::close(fd);
  return "http://127.0.0.1:" + std::to_string(port);
}

StderrCapture::StderrCapture() {
  // Text buffered earlier goes to the real standard error, not into the capture.
  std::fflush(stderr);
  char path[] = "/tmp/quintavo-stderr-XXXXXX";
  file_fd_ = ::mkstemp(path);
  // The file is unlinked right after this check and lives on through its descriptor, so no name is
  // left behind.
  if (file_fd_ < 0) throw std::runtime_error("mkstemp failed");
  ::unlink(path);
  saved_fd_ = ::dup(STDERR_FILENO);
  ::dup2(file_fd_, STDERR_FILENO);
}

StderrCapture::~StderrCapture() { finish(); }

// Flushes before switching back so that buffered text still lands in the file, then rewinds,
// because writing left the shared offset at the end. Later calls, the destructor's included,
// return the stored text.
std::string StderrCapture::finish() {
  if (finished_) return text_;
  finished_ = true;
  std::fflush(stderr);
  ::dup2(saved_fd_, STDERR_FILENO);
  ::close(saved_fd_);
  ::lseek(file_fd_, 0, SEEK_SET);
  char buffer[4096];
  ssize_t n;
  while ((n = ::read(file_fd_, buffer, sizeof buffer)) > 0) text_.append(buffer, static_cast<std::size_t>(n));
  ::close(file_fd_);
  return text_;
}

ScopedEnv::ScopedEnv(const char* name, const std::string& value) : name_(name) {
  // Copied before setenv can invalidate the pointer. old_ stays empty when the variable was not
  // set, and the destructor then removes it instead of restoring a value.
  if (const char* old = std::getenv(name)) old_ = old;
  ::setenv(name, value.c_str(), 1);
}

ScopedEnv::~ScopedEnv() {
  if (old_)
    ::setenv(name_.c_str(), old_->c_str(), 1);
  else
    ::unsetenv(name_.c_str());
}

}  // namespace quintavo::testing
