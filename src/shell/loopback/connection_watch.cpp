#include "shell/loopback/connection_watch.h"

#include <dirent.h>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "shell/loopback/connection_stream.h"

#ifndef QUINTAVO_CONNECTION_WATCH_TICK_MS
#define QUINTAVO_CONNECTION_WATCH_TICK_MS 250
#endif

namespace quintavo::shell {

ConnectionWatch::ConnectionWatch(int port)
    : ConnectionWatch(port, std::chrono::milliseconds(QUINTAVO_CONNECTION_WATCH_TICK_MS)) {}

ConnectionWatch::ConnectionWatch(int port, std::chrono::milliseconds tick)
    : port_(port), tick_(tick), thread_([this] { watch(); }) {}

ConnectionWatch::~ConnectionWatch() {
  {
    std::lock_guard lock(mu_);
    quit_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

void ConnectionWatch::head_arrived(int peer, std::uint64_t body_bytes) {
  auto extra = std::chrono::milliseconds(body_bytes * 1000 / kBodyBytesPerSecond);
  update(peer, Clock::now() + kArrivalLimit + extra);
}

void ConnectionWatch::handling(int peer) { update(peer, Clock::time_point::max()); }

void ConnectionWatch::answered(int peer) {
  std::lock_guard lock(mu_);
  auto now = Clock::now();
  Entry& e = entries_[peer];
  e.deadline = now + kArrivalLimit;
  e.idle = true;
  e.idle_since = now;
  std::vector<Entry*> idle;
  for (auto& [p, other] : entries_)
    if (other.idle) idle.push_back(&other);
  if (idle.size() > kMaxIdleConnections) {
    std::sort(idle.begin(), idle.end(), [](Entry* a, Entry* b) { return a->idle_since < b->idle_since; });
    for (std::size_t i = 0; i + kMaxIdleConnections < idle.size(); ++i) idle[i]->deadline = now;
  }
}

std::size_t ConnectionWatch::scans() {
  std::lock_guard lock(mu_);
  return scans_;
}

void ConnectionWatch::update(int peer, Clock::time_point deadline) {
  std::lock_guard lock(mu_);
  Entry& e = entries_[peer];
  e.deadline = deadline;
  e.idle = false;
}

// The accepted sockets of the server's port that exist now.
std::vector<ConnectionWatch::Socket> ConnectionWatch::sockets() const {
  std::vector<Socket> found;
  DIR* dir = ::opendir("/proc/self/fd");
  if (!dir) return found;
  while (dirent* d = ::readdir(dir)) {
    char* end = nullptr;
    long fd = std::strtol(d->d_name, &end, 10);
    if (!end || *end != '\0' || fd == ::dirfd(dir)) continue;
    struct stat st {};
    if (::fstat(static_cast<int>(fd), &st) != 0 || !S_ISSOCK(st.st_mode)) continue;
    sockaddr_in local{}, remote{};
    socklen_t n = sizeof local;
    if (::getsockname(static_cast<int>(fd), reinterpret_cast<sockaddr*>(&local), &n) != 0 ||
        local.sin_family != AF_INET || ntohs(local.sin_port) != port_)
      continue;
    n = sizeof remote;
    if (::getpeername(static_cast<int>(fd), reinterpret_cast<sockaddr*>(&remote), &n) != 0) continue;
    found.push_back({ntohs(remote.sin_port), static_cast<int>(fd), st.st_ino});
  }
  ::closedir(dir);
  return found;
}

// Brings the entries in line with the accepted sockets found.
void ConnectionWatch::merge(const std::vector<Socket>& found, Clock::time_point now) {
  for (auto& [peer, e] : entries_) e.seen = false;
  for (const Socket& s : found) {
    auto it = entries_.find(s.peer);
    if (it == entries_.end() || (it->second.inode != 0 && it->second.inode != s.inode)) {
      Entry fresh;
      fresh.deadline = now + kArrivalLimit;
      it = entries_.insert_or_assign(s.peer, fresh).first;
    }
    it->second.fd = s.fd;
    it->second.inode = s.inode;
    it->second.seen = true;
  }
  for (auto it = entries_.begin(); it != entries_.end();) {
    // Entries of connections gone (or not found yet: a request can be
    // handled before the first scan sees its socket) are kept briefly.
    bool gone = it->second.inode != 0 || now - it->second.created > std::chrono::seconds(2);
    if (!it->second.seen && gone) it = entries_.erase(it);
    else ++it;
  }
}

void ConnectionWatch::watch() {
  std::unique_lock lock(mu_);
  while (!quit_) {
    lock.unlock();
    std::vector<Socket> found = sockets();
    lock.lock();
    ++scans_;
    auto now = Clock::now();
    merge(found, now);
    for (auto& [peer, e] : entries_) {
      struct stat st {};
      if (e.fd < 0 || ::fstat(e.fd, &st) != 0 || st.st_ino != e.inode) continue;
      // An idle connection's time runs from when its client has taken the
      // whole answer (the connection's own loop cuts one that stalls).
      if (e.idle && queued_output(e.fd) > 0) {
        e.deadline = std::max(e.deadline, now + kArrivalLimit);
        continue;
      }
      if (e.deadline > now) continue;
      // Bytes waiting unread mean the client sent in time and the server is
      // the slow one (a loaded machine reading a large body): more time.
      int unread = 0;
      if (::ioctl(e.fd, FIONREAD, &unread) == 0 && unread > 0) {
        e.deadline = now + kArrivalLimit;
        continue;
      }
      ::shutdown(e.fd, SHUT_RDWR);
      e.deadline = Clock::time_point::max();
    }
    wake_.wait_for(lock, tick_, [this] { return quit_; });
  }
}

}  // namespace quintavo::shell
