/*
 * Moves one connection's bytes between its socket and httplib. read() serves from buffer_ and
 * refills it once begin_ reaches end_, so bytes of a following request may already lie there.
 * Between begin_request() and take_head(), what read() hands out is also copied to head_. write()
 * sends a whole block or shuts the connection down for good. Nothing here locks, so one thread at
 * a time may use a stream.
 */
#include "shell/loopback/connection_stream.h"

#include <linux/sockios.h>
#include <netdb.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace quintavo::shell {

namespace {

using Clock = std::chrono::steady_clock;

// On failure ip and port keep the caller's values. The numeric flags avoid a name lookup.
void address_of(int sock, bool peer, std::string& ip, int& port) {
  sockaddr_storage address{};
  socklen_t length = sizeof address;
  auto* a = reinterpret_cast<sockaddr*>(&address);
  if ((peer ? ::getpeername(sock, a, &length) : ::getsockname(sock, a, &length)) != 0) return;
  char host[NI_MAXHOST], service[NI_MAXSERV];
  if (::getnameinfo(a, length, host, sizeof host, service, sizeof service, NI_NUMERICHOST | NI_NUMERICSERV) != 0)
    return;
  ip = host;
  port = std::atoi(service);
}

}  // namespace

int queued_output(int sock) {
  int queued = 0;
  return ::ioctl(sock, SIOCOUTQ, &queued) == 0 ? queued : -1;
}

ConnectionStream::ConnectionStream(int sock, std::chrono::milliseconds read_limit,
                                   std::chrono::milliseconds write_limit)
    : sock_(sock), read_limit_(read_limit), write_limit_(write_limit) {}

void ConnectionStream::begin_request() {
  recording_ = true;
  head_.clear();
}

// Recording stops here, so body bytes read afterwards are not copied.
std::string ConnectionStream::take_head() {
  recording_ = false;
  return std::move(head_);
}

bool ConnectionStream::request_waiting(std::chrono::milliseconds limit) {
  // Buffered bytes have left the socket and poll() would not report them, so they are looked at
  // first.
  return begin_ < end_ || wait(POLLIN, limit);
}

bool ConnectionStream::wait(short events, std::chrono::milliseconds limit) const {
  // A fixed end time keeps repeated signals from stretching the wait. Time left is held at zero or
  // more because poll() takes a negative timeout as endless.
  auto end = Clock::now() + limit;
  for (;;) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
    pollfd p{sock_, events, 0};
    int n = ::poll(&p, 1, static_cast<int>(std::max<long long>(left.count(), 0)));
    // Also true on a hang-up or socket error; the recv() or send() that follows finds out which.
    if (n > 0) return true;
    if (n == 0 || errno != EINTR) return false;
  }
}

bool ConnectionStream::is_readable() const { return begin_ < end_ || wait(POLLIN, read_limit_); }

bool ConnectionStream::is_writable() const { return !failed_ && wait(POLLOUT, write_limit_); }

// Returns 0 when the peer has closed and -1 on an error or when read_limit_ passes without bytes.
ssize_t ConnectionStream::read(char* ptr, std::size_t size) {
  if (begin_ == end_) {
    ssize_t n = -1;
    while (n < 0) {
      if (!wait(POLLIN, read_limit_)) return -1;
      n = ::recv(sock_, buffer_, sizeof buffer_, MSG_DONTWAIT);
      if (n < 0 && errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK) return -1;
    }
    if (n == 0) return 0;
    begin_ = 0;
    end_ = static_cast<std::size_t>(n);
  }
  std::size_t n = std::min(size, end_ - begin_);
  std::memcpy(ptr, buffer_ + begin_, n);
  begin_ += n;
  // With 65,000 bytes kept and 1,000 more read, only 536 are added, which fills the 65,536.
  if (recording_) {
    // An over-long head is kept only in part, which no check accepts.
    head_.append(ptr, std::min(n, kMaxHeadBytes - std::min(head_.size(), kMaxHeadBytes)));
  }
  return static_cast<ssize_t>(n);
}

ssize_t ConnectionStream::write(const char* ptr, std::size_t size) {
  if (failed_) return -1;
  std::size_t done = 0;
  // The reader makes progress while the bytes waiting for it go down; an
  // answer is cut off only after write_limit_ without any.
  int waiting = queued_output(sock_);
  auto last_progress = Clock::now();
  while (done < size) {
    // MSG_NOSIGNAL turns a write to a closed connection into an error instead of a SIGPIPE that
    // could end the process.
    ssize_t n = ::send(sock_, ptr + done, size - done, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
      waiting = queued_output(sock_);
      last_progress = Clock::now();
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) break;
    auto now = Clock::now();
    int now_waiting = queued_output(sock_);
    // A queue falling from 300,000 to 200,000 bytes restarts the clock; one staying at 200,000
    // does not, nor does an unknown count (-1).
    if (now_waiting >= 0 && now_waiting < waiting) last_progress = now;
    waiting = now_waiting;
    // The cast below rounds down, so 0.4 ms left would become a zero wait and a busy loop; the
    // added millisecond prevents that.
    auto left = last_progress + write_limit_ - now;
    if (left <= Clock::duration::zero()) break;
    // Woken when there is room again, or at least every second to look at
    // the reader's progress.
    wait(POLLOUT, std::min(std::chrono::duration_cast<std::chrono::milliseconds>(left) + std::chrono::milliseconds(1),
                           std::chrono::milliseconds(1000)));
  }
  if (done < size) {
    fail();
    return -1;
  }
  return static_cast<ssize_t>(size);
}

// Shuts down both directions but leaves the descriptor open; is_writable() and write() refuse from
// now on.
void ConnectionStream::fail() {
  failed_ = true;
  ::shutdown(sock_, SHUT_RDWR);
}

void ConnectionStream::get_remote_ip_and_port(std::string& ip, int& port) const { address_of(sock_, true, ip, port); }

void ConnectionStream::get_local_ip_and_port(std::string& ip, int& port) const { address_of(sock_, false, ip, port); }

}  // namespace quintavo::shell
