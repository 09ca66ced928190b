#pragma once
// A watchdog over the loopback server's connections: one that misses its
// deadline is shut down, which ends the read its thread waits in. A request's
// head, and then its body, must arrive within kArrivalLimit (a body of many
// megabytes gets a second more for every kBodyBytesPerSecond); a kept-alive
// connection must carry its next request within kArrivalLimit of the moment
// its client has taken the whole answer, and the oldest idle connections
// beyond kMaxIdleConnections are closed.
//
// The server does not hand out its accepted sockets, so the watchdog finds
// them among the process's descriptors (local port = the server's, a peer)
// and knows a connection by its peer's port, which the requests carry. It
// looks once a tick (QUINTAVO_CONNECTION_WATCH_TICK_MS, a build setting),
// never once an answer, and reads the descriptors without its lock, so that
// the requests' own calls here never wait for that.
#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace quintavo::shell {

inline constexpr auto kArrivalLimit = std::chrono::seconds(5);

class ConnectionWatch {
 public:
  static constexpr std::size_t kMaxIdleConnections = 64;
  static constexpr std::uint64_t kBodyBytesPerSecond = 4ull * 1024 * 1024;

  explicit ConnectionWatch(int port);
  ConnectionWatch(int port, std::chrono::milliseconds tick);
  ~ConnectionWatch();
  ConnectionWatch(const ConnectionWatch&) = delete;
  ConnectionWatch& operator=(const ConnectionWatch&) = delete;

  // The head of a request is here; its body must follow in time.
  void head_arrived(int peer, std::uint64_t body_bytes);
  // A handler runs: no deadline (an answer may wait on a provider).
  void handling(int peer);
  // An answer went out: the next request must begin in time, and the idle
  // connections beyond the cap are closed, oldest first, at the next tick.
  void answered(int peer);

  // How many times it has looked at the descriptors.
  std::size_t scans();

 private:
  using Clock = std::chrono::steady_clock;
  struct Entry {
    int fd = -1;
    ino_t inode = 0;
    Clock::time_point deadline = Clock::now() + kArrivalLimit;  // first: the head
    bool idle = false;
    Clock::time_point idle_since{};
    bool seen = false;  // found among the descriptors in this scan
    Clock::time_point created = Clock::now();
  };

  // One accepted socket of the server's port, found among the descriptors.
  struct Socket {
    int peer = 0;
    int fd = -1;
    ino_t inode = 0;
  };

  void update(int peer, Clock::time_point deadline);
  std::vector<Socket> sockets() const;  // without mu_
  void merge(const std::vector<Socket>& found, Clock::time_point now);  // with mu_ held
  void watch();

  int port_;
  std::chrono::milliseconds tick_;
  std::size_t scans_ = 0;
  std::mutex mu_;
  std::condition_variable wake_;
  std::map<int, Entry> entries_;
  bool quit_ = false;
  std::thread thread_;
};

}  // namespace quintavo::shell
