#include "shell/loopback.h"

#include <httplib.h>

#include <dirent.h>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>

#include <atomic>
#include <charconv>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <functional>
#include <map>
#include <algorithm>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "shell/loopback/loopback_server.h"
#include "shell/process.h"
#include "shell/random/random_bytes.h"
#include "shell/strict_json/strict_json.h"

namespace quintavo::shell {

LoopbackAddress parse_serve_setting(const std::string& value) {
  const std::string prefix = "127.0.0.1:";
  if (!value.starts_with(prefix)) throw std::runtime_error("QUINTAVO_SERVE deve ser 127.0.0.1:PORTA");
  std::string port = value.substr(prefix.size());
  if (port.empty() || port.size() > 5 || port.find_first_not_of("0123456789") != std::string::npos)
    throw std::runtime_error("QUINTAVO_SERVE deve ser 127.0.0.1:PORTA");
  int p = std::stoi(port);
  if (p > 65535) throw std::runtime_error("QUINTAVO_SERVE: porta inválida");
  LoopbackAddress address;
  address.port = p;
  return address;
}

namespace {

bool same_secret(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  unsigned char diff = 0;
  for (std::size_t i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
  return diff == 0;
}

std::string answer_json(const Outcome& o) { return o.envelope(); }

using Clock = std::chrono::steady_clock;

// Limits of the transport. A request's head, and then its body, must arrive
// within kArrivalLimit (a body of many megabytes gets a second more for every
// kBodyBytesPerSecond); a kept-alive connection that carries no new request
// within kArrivalLimit of its last answer is closed, and so is the oldest
// idle one beyond kMaxIdleConnections. Each connection is served by a thread
// of a pool that grows with the connections up to kMaxServerThreads (an
// answer waiting on a provider holds its thread), and shrinks when idle.
constexpr auto kArrivalLimit = std::chrono::seconds(5);
constexpr std::size_t kMaxIdleConnections = 64;
constexpr std::size_t kMaxServerThreads = 1024;
constexpr std::size_t kMinServerThreads = 8;
constexpr auto kIdleThreadLife = std::chrono::seconds(30);
constexpr std::size_t kMaxBodyBytes = 64ull * 1024 * 1024;
constexpr std::uint64_t kBodyBytesPerSecond = 4ull * 1024 * 1024;

// A thread pool that starts a thread whenever every thread is busy, up to its bound.
class GrowingPool final : public httplib::TaskQueue {
 public:
  void enqueue(std::function<void()> fn) override {
    std::unique_lock lock(mu_);
    jobs_.push_back(std::move(fn));
    if (jobs_.size() > idle_ && threads_ < kMaxServerThreads) {
      ++threads_;
      std::thread([this] { work(); }).detach();
    }
    wake_.notify_one();
  }
  void shutdown() override {
    std::unique_lock lock(mu_);
    stopping_ = true;
    wake_.notify_all();
    done_.wait(lock, [this] { return threads_ == 0; });
  }

 private:
  void work() {
    std::unique_lock lock(mu_);
    for (;;) {
      ++idle_;
      bool woke = wake_.wait_for(lock, kIdleThreadLife, [this] { return stopping_ || !jobs_.empty(); });
      --idle_;
      if (jobs_.empty() && (stopping_ || (!woke && threads_ > kMinServerThreads))) break;
      if (jobs_.empty()) continue;
      auto fn = std::move(jobs_.front());
      jobs_.pop_front();
      lock.unlock();
      fn();
      lock.lock();
    }
    --threads_;
    done_.notify_all();
  }

  std::mutex mu_;
  std::condition_variable wake_, done_;
  std::deque<std::function<void()>> jobs_;
  std::size_t threads_ = 0, idle_ = 0;
  bool stopping_ = false;
};

// A watchdog over the server's connections: one that misses its deadline is
// shut down, which ends the read its thread waits in. The server does not
// hand out its accepted sockets, so the watchdog finds them among the
// process's descriptors (local port = the server's, a peer) and knows a
// connection by its peer's port, which the requests carry.
class ConnectionWatch {
 public:
  explicit ConnectionWatch(int port) : port_(port), thread_([this] { watch(); }) {}
  ~ConnectionWatch() {
    {
      std::lock_guard lock(mu_);
      quit_ = true;
    }
    wake_.notify_all();
    thread_.join();
  }

  // The head of a request is here; its body must follow in time (a large
  // body has kBodyBytesPerSecond more time per byte declared).
  void head_arrived(int peer, std::uint64_t body_bytes) {
    auto extra = std::chrono::milliseconds(body_bytes * 1000 / kBodyBytesPerSecond);
    update(peer, Clock::now() + kArrivalLimit + extra, false);
  }
  // A handler runs: no deadline (an answer may wait on a provider).
  void handling(int peer) { update(peer, Clock::time_point::max(), false); }
  // An answer went out: the next request must begin in time, and the idle
  // connections beyond the cap are closed, oldest first.
  void answered(int peer) {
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
    wake_.notify_all();
  }

 private:
  struct Entry {
    int fd = -1;
    ino_t inode = 0;
    Clock::time_point deadline = Clock::now() + kArrivalLimit;  // first: the head
    bool idle = false;
    Clock::time_point idle_since{};
    bool seen = false;  // found among the descriptors in this scan
    Clock::time_point created = Clock::now();
  };

  void update(int peer, Clock::time_point deadline, bool idle) {
    std::lock_guard lock(mu_);
    Entry& e = entries_[peer];
    e.deadline = deadline;
    e.idle = idle;
  }

  // Brings the entries in line with the accepted sockets that exist now.
  void scan(Clock::time_point now) {
    for (auto& [peer, e] : entries_) e.seen = false;
    if (DIR* dir = ::opendir("/proc/self/fd")) {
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
        int peer = ntohs(remote.sin_port);
        auto it = entries_.find(peer);
        if (it == entries_.end() || (it->second.inode != 0 && it->second.inode != st.st_ino)) {
          Entry fresh;
          fresh.deadline = now + kArrivalLimit;
          it = entries_.insert_or_assign(peer, fresh).first;
        }
        it->second.fd = static_cast<int>(fd);
        it->second.inode = st.st_ino;
        it->second.seen = true;
      }
      ::closedir(dir);
    }
    for (auto it = entries_.begin(); it != entries_.end();) {
      // Entries of connections gone (or not found yet: a request can be
      // handled before the first scan sees its socket) are kept briefly.
      bool gone = it->second.inode != 0 || now - it->second.created > std::chrono::seconds(2);
      if (!it->second.seen && gone) it = entries_.erase(it);
      else ++it;
    }
  }

  void watch() {
    std::unique_lock lock(mu_);
    while (!quit_) {
      auto now = Clock::now();
      scan(now);
      for (auto& [peer, e] : entries_) {
        struct stat st {};
        if (e.fd < 0 || e.deadline > now || ::fstat(e.fd, &st) != 0 || st.st_ino != e.inode) continue;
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
      wake_.wait_for(lock, std::chrono::milliseconds(250));
    }
  }

  int port_;
  std::mutex mu_;
  std::condition_variable wake_;
  std::map<int, Entry> entries_;
  bool quit_ = false;
  std::thread thread_;
};

std::string error_body(const std::string& text) { return Outcome::fail(text).envelope(); }

class LoopbackTransport final : public Transport {
 public:
  LoopbackTransport(AppHandle& app, const AssetTable& assets, LoopbackAddress address)
      : app_(app), assets_(assets), token_(address.token.empty() ? random_hex(32) : address.token) {
    server_.new_task_queue = [] { return new GrowingPool(); };
    server_.set_keep_alive_max_count(1000);
    server_.set_keep_alive_timeout(std::chrono::duration_cast<std::chrono::seconds>(kArrivalLimit).count());
    server_.set_tcp_nodelay(true);  // headers and body leave at once, not after a delayed ACK
    server_.set_payload_max_length(kMaxBodyBytes);
    // SO_REUSEADDR on every socket of every run (never SO_REUSEPORT, which
    // would let another process share the port), so a restarted run can bind
    // the port while the old run's connections linger.
    server_.set_socket_options([](socket_t sock) {
      int yes = 1;
      setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    if (address.port == 0) {
      port_ = server_.bind_to_any_port("127.0.0.1");
    } else {
      // A restarted run may find the old socket still closing: retry briefly.
      for (int attempt = 0; attempt < 50; ++attempt) {
        if (server_.bind_to_port("127.0.0.1", address.port)) {
          port_ = address.port;
          break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
      }
    }
    if (port_ <= 0) throw std::runtime_error("não foi possível abrir a porta local");
    host_ = "127.0.0.1:" + std::to_string(port_);
    watch_ = std::make_unique<ConnectionWatch>(port_);
    origin_ = "http://" + host_;
    routes();
  }

  void start() override {
    std::printf("QUINTAVO_URL=%s/?token=%s\n", origin_.c_str(), token_.c_str());
    std::fflush(stdout);
    set_restart_environment({{"QUINTAVO_SERVE", host_}, {"QUINTAVO_SERVE_TOKEN", token_}});
    listener_ = std::thread([this] { server_.listen_after_bind(); });
  }

  void stop() override {
    stopping_ = true;
    server_.stop();
    if (listener_.joinable()) listener_.join();
  }

 private:
  void routes() {
    server_.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
      // The head is here; the body has its own time.
      std::uint64_t declared = 0;
      const std::string length = req.get_header_value("Content-Length");
      std::from_chars(length.data(), length.data() + length.size(), declared);
      watch_->head_arrived(req.remote_port, std::min<std::uint64_t>(declared, kMaxBodyBytes));
      // Exactly one Host, at most one Origin, never an empty one, one token;
      // the server hands these headers on as they came, nothing decoded.
      if (req.get_header_value_count("Host") != 1 || req.get_header_value("Host") != host_) return forbid(res);
      if (req.get_header_value_count("Origin") > 1) return forbid(res);
      if (req.has_header("Origin") && req.get_header_value("Origin").empty()) return forbid(res);
      if (req.path == "/ipc/invoke") {
        if (req.get_header_value_count("X-Quintavo-Token") != 1) return forbid(res);
        if (!same_secret(req.get_header_value("X-Quintavo-Token"), token_)) return forbid(res);
        if (req.has_header("Origin") && req.get_header_value("Origin") != origin_) return forbid(res);
        // The body is read as it came, whatever its declared type (a form
        // type would otherwise have it parsed into fields).
        const_cast<httplib::Request&>(req).headers.erase("Content-Type");
      }
      return httplib::Server::HandlerResponse::Unhandled;
    });
    server_.set_error_handler(httplib::Server::HandlerWithResponse(
        [](const httplib::Request& req, httplib::Response& res) -> httplib::Server::HandlerResponse {
          if (!res.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
          if (res.status == 413) {
            res.set_content(error_body("Chamada grande demais (limite de 64 MiB)"), "application/json");
            return httplib::Server::HandlerResponse::Handled;
          }
          if (req.path == "/ipc/invoke") {
            res.set_content(error_body("Chamada inválida"), "application/json");
            return httplib::Server::HandlerResponse::Handled;
          }
          return httplib::Server::HandlerResponse::Unhandled;
        }));
    server_.set_logger([this](const httplib::Request& req, const httplib::Response&) {
      watch_->answered(req.remote_port);
    });
    server_.Post("/ipc/invoke", [this](const httplib::Request& req, httplib::Response& res) {
      watch_->handling(req.remote_port);
      invoke(req, res);
    });
    server_.Get(R"(/.*)", [this](const httplib::Request& req, httplib::Response& res) {
      watch_->handling(req.remote_port);
      auto asset = lookup_asset(assets_, req.path);
      if (!asset) {
        res.status = 404;
        return;
      }
      res.set_header("Access-Control-Allow-Origin", origin_);
      res.set_content(std::move(asset->bytes), asset->content_type.c_str());
    });
  }

  static httplib::Server::HandlerResponse forbid(httplib::Response& res) {
    res.status = 403;
    res.set_content(error_body("Acesso negado pelo Quintavo"), "application/json");
    return httplib::Server::HandlerResponse::Handled;
  }

  void invoke(const httplib::Request& req, httplib::Response& res) {
    // Strict: a key given twice anywhere is refused, so no argument can be
    // silently replaced before a command's own reader sees it.
    auto parsed = parse_strict_json(req.body);
    Json body = parsed.value ? std::move(*parsed.value) : Json();
    if (!body.is_object() || !body.contains("cmd") || !body["cmd"].is_string()) {
      res.status = 400;
      res.set_content(answer_json(Outcome::fail("Chamada inválida: é esperado {\"cmd\", \"args\"}")),
                      "application/json");
      return;
    }
    auto stream = std::make_shared<AnswerStream>();
    Call call;
    call.name = body["cmd"].get<std::string>();
    call.args = body.contains("args") ? body["args"] : Json::object();
    if (call.args.is_null()) call.args = Json::object();
    call.page = req.get_header_value("X-Quintavo-Page");
    call.responder = Responder([stream](const Outcome& o) { stream->push(o.envelope(), true); },
                               [stream](const Json& event) {
                                 stream->push(event.dump(-1, ' ', false, Json::error_handler_t::replace), false);
                               });
    app_.bridge().dispatch_from_any_thread(std::move(call));
    std::unique_lock lock(stream->mu);
    while (stream->lines.empty()) {
      if (stopping_) {
        res.status = 503;
        res.set_content(answer_json(Outcome::fail("O Quintavo está encerrando")), "application/json");
        return;
      }
      stream->arrived.wait_for(lock, std::chrono::milliseconds(200));
    }
    if (stream->settled && stream->lines.size() == 1) {
      res.set_content(std::move(stream->lines.front()), "application/json");
      return;
    }
    // Events came first: one NDJSON answer, each event on its line as it
    // comes and the usual answer last.
    res.set_chunked_content_provider("application/x-ndjson", [this, stream](std::size_t, httplib::DataSink& sink) {
      std::unique_lock lock(stream->mu);
      while (stream->lines.empty() && !stream->settled) {
        if (stopping_) {
          stream->lines.push_back(answer_json(Outcome::fail("O Quintavo está encerrando")));
          stream->settled = true;
          break;
        }
        stream->arrived.wait_for(lock, std::chrono::milliseconds(200));
      }
      std::deque<std::string> batch;
      batch.swap(stream->lines);
      const bool last = stream->settled;
      lock.unlock();
      for (auto& line : batch) {
        line += '\n';
        if (!sink.write(line.data(), line.size())) return false;
      }
      if (last) sink.done();
      return true;
    });
  }

  // The lines of one call's answer as they arrive: events, then the answer.
  struct AnswerStream {
    std::mutex mu;
    std::condition_variable arrived;
    std::deque<std::string> lines;
    bool settled = false;
    void push(std::string line, bool answer) {
      std::lock_guard lock(mu);
      if (settled) return;
      lines.push_back(std::move(line));
      settled = answer;
      arrived.notify_all();
    }
  };

  AppHandle& app_;
  const AssetTable& assets_;
  std::string token_;
  int port_ = -1;
  std::string host_, origin_;
  LoopbackServer server_{{"Host", "Origin", "X-Quintavo-Token"}};
  std::unique_ptr<ConnectionWatch> watch_;
  std::thread listener_;
  std::atomic<bool> stopping_{false};
};

}  // namespace

std::unique_ptr<Transport> make_loopback_transport(AppHandle& app, const AssetTable& assets,
                                                   LoopbackAddress address) {
  return std::make_unique<LoopbackTransport>(app, assets, std::move(address));
}

}  // namespace quintavo::shell
