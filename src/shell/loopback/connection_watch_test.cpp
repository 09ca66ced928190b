// The connection watch looks at the descriptors once a tick, however many
// answers go out, and still closes what must be closed at its next tick.
#include "shell/loopback/connection_watch.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <vector>

namespace quintavo::shell {
namespace {

using namespace std::chrono_literals;

int port_of(int sock, bool peer) {
  sockaddr_in a{};
  socklen_t n = sizeof a;
  if (peer) ::getpeername(sock, reinterpret_cast<sockaddr*>(&a), &n);
  else ::getsockname(sock, reinterpret_cast<sockaddr*>(&a), &n);
  return ntohs(a.sin_port);
}

// A listening socket on 127.0.0.1 and the connections made to it, both ends in this process.
class Connections {
 public:
  Connections() {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(listener_, 128) != 0)
      throw std::runtime_error("listen failed");
    port_ = port_of(listener_, false);
  }
  ~Connections() {
    for (int fd : clients_) ::close(fd);
    for (int fd : accepted_) ::close(fd);
    ::close(listener_);
  }
  int port() const { return port_; }
  // Connects one client; answers its port, by which the watch knows the connection.
  int connect() {
    int client = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<std::uint16_t>(port_));
    if (::connect(client, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) throw std::runtime_error("connect failed");
    accepted_.push_back(::accept(listener_, nullptr, nullptr));
    clients_.push_back(client);
    return port_of(client, false);
  }
  // Whether the server's end of client `i` was shut down: its client reads the end of the stream.
  bool closed(std::size_t i, std::chrono::milliseconds wait) {
    pollfd p{clients_[i], POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(wait.count())) != 1) return false;
    char byte;
    return ::recv(clients_[i], &byte, 1, MSG_DONTWAIT) == 0;
  }

 private:
  int listener_ = -1, port_ = 0;
  std::vector<int> clients_, accepted_;
};

TEST(ConnectionWatch, LooksOnceATickNotOnceAnAnswer) {
  Connections connections;
  int peer = connections.connect();
  auto watch = std::make_unique<ConnectionWatch>(connections.port(), std::chrono::hours(1));
  for (int call = 0; call < 1000; ++call) {
    watch->head_arrived(peer, 100);
    watch->handling(peer);
    watch->answered(peer);
  }
  EXPECT_LE(watch->scans(), 1u);  // the first look, when it starts
  watch.reset();  // and it ends at once, in the middle of its tick
  EXPECT_FALSE(connections.closed(0, 0ms));
}

TEST(ConnectionWatch, TheOldestIdleConnectionsBeyondTheCapAreClosedAtTheNextTick) {
  Connections connections;
  ConnectionWatch watch(connections.port(), 20ms);
  constexpr std::size_t kOver = 2;
  std::vector<int> peers;
  for (std::size_t i = 0; i < ConnectionWatch::kMaxIdleConnections + kOver; ++i) peers.push_back(connections.connect());
  for (int peer : peers) watch.answered(peer);
  for (std::size_t i = 0; i < kOver; ++i) EXPECT_TRUE(connections.closed(i, 30s)) << i;
  for (std::size_t i = kOver; i < peers.size(); ++i) EXPECT_FALSE(connections.closed(i, 0ms)) << i;
}

}  // namespace
}  // namespace quintavo::shell
