#include "shell/loopback.h"

#include <httplib.h>

#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "shell/loopback/connection_watch.h"
#include "shell/loopback/growing_pool.h"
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

constexpr const char* kExitingText = "O Quintavo está encerrando";

// Limits of the transport besides the connection watch's: the largest body,
// and the most JSON values one call may hold (counted while it is read, so a
// body of a million tiny values is refused before it becomes a tree).
constexpr std::size_t kMaxBodyBytes = 64ull * 1024 * 1024;
constexpr std::size_t kMaxCallValues = 1'000'000;
// How long a stop waits for the answers of calls being answered to start.
constexpr auto kAnswerStartLimit = std::chrono::seconds(1);

std::string error_body(const std::string& text) { return std::string(Outcome::fail(text).wire()->text()); }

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
    // The server writes no answer once it is stopping: the calls being
    // answered now start theirs first (each is then written whole).
    {
      std::unique_lock lock(answering_mu_);
      answered_.wait_for(lock, kAnswerStartLimit, [this] { return answering_ == 0; });
    }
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
          if (!res.body.empty() || res.content_provider_) return httplib::Server::HandlerResponse::Unhandled;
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

  static void refuse_call(httplib::Response& res, const Status& why) {
    res.status = 400;
    res.set_content(std::string(Outcome::from(why).wire()->text()), "application/json");
  }

  // One call being answered, from its arrival until its answer starts to be
  // written (or is dropped); stop() waits for these.
  class Answering {
   public:
    explicit Answering(LoopbackTransport& t) : t_(t) {
      std::lock_guard lock(t_.answering_mu_);
      ++t_.answering_;
    }
    ~Answering() { started(); }
    void started() {
      if (done_.exchange(true)) return;
      std::lock_guard lock(t_.answering_mu_);
      --t_.answering_;
      t_.answered_.notify_all();
    }

   private:
    LoopbackTransport& t_;
    std::atomic<bool> done_{false};
  };

  // Sends an answer's text from where it lies.
  static void send_text(httplib::Response& res, std::shared_ptr<const AnswerText> text,
                        const std::shared_ptr<Answering>& answering) {
    std::size_t size = text->text().size();
    res.set_content_provider(
        size, "application/json",
        [text = std::move(text), answering](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
          answering->started();
          return sink.write(text->text().data() + offset, length);
        });
  }

  void invoke(const httplib::Request& req, httplib::Response& res) {
    auto answering = std::make_shared<Answering>(*this);
    // Strict: a key given twice anywhere is refused, so no argument can be
    // silently replaced before a command's own reader sees it; so is
    // anything but blanks after the call.
    auto parsed = parse_strict_json(req.body, kMaxCallValues);
    if (!parsed.value) return refuse_call(res, Status::failure("Chamada inválida: " + parsed.error, parsed.detail));
    Json body = std::move(*parsed.value);
    if (!body.is_object() || !body.contains("cmd") || !body["cmd"].is_string())
      return refuse_call(res, Status::failure("Chamada inválida: é esperado {\"cmd\", \"args\"}"));
    auto stream = std::make_shared<AnswerStream>();
    Call call;
    call.name = body["cmd"].get<std::string>();
    call.args = body.contains("args") ? body["args"] : Json::object();
    if (call.args.is_null()) call.args = Json::object();
    call.page = req.get_header_value("X-Quintavo-Page");
    call.responder = Responder([stream](const Outcome& o) { stream->push(o.wire(), true); },
                               [stream](const Json& event) { stream->push(Outcome::wire_of(event), false); });
    app_.bridge().dispatch_from_any_thread(std::move(call));
    std::unique_lock lock(stream->mu);
    while (stream->lines.empty()) {
      if (stopping_) {
        res.status = 503;
        res.set_content(error_body(kExitingText), "application/json");
        return;
      }
      stream->arrived.wait_for(lock, std::chrono::milliseconds(100));
    }
    if (stream->settled && stream->lines.size() == 1) {
      send_text(res, std::move(stream->lines.front()), answering);
      return;
    }
    // Events came first: one NDJSON answer, each event on its line as it
    // comes and the usual answer last.
    res.set_chunked_content_provider("application/x-ndjson", [this, stream, answering](std::size_t,
                                                                                        httplib::DataSink& sink) {
      answering->started();
      std::unique_lock lock(stream->mu);
      while (stream->lines.empty() && !stream->settled) {
        if (stopping_) {
          stream->lines.push_back(Outcome::fail(kExitingText).wire());
          stream->settled = true;
          break;
        }
        stream->arrived.wait_for(lock, std::chrono::milliseconds(200));
      }
      std::deque<std::shared_ptr<const AnswerText>> batch;
      batch.swap(stream->lines);
      const bool last = stream->settled;
      lock.unlock();
      for (auto& line : batch) {
        if (!sink.write(line->text().data(), line->text().size()) || !sink.write("\n", 1)) return false;
      }
      if (last) sink.done();
      return true;
    });
  }

  // The lines of one call's answer as they arrive: events, then the answer.
  struct AnswerStream {
    std::mutex mu;
    std::condition_variable arrived;
    std::deque<std::shared_ptr<const AnswerText>> lines;
    bool settled = false;
    void push(std::shared_ptr<const AnswerText> line, bool answer) {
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
  std::mutex answering_mu_;
  std::condition_variable answered_;
  int answering_ = 0;
};

}  // namespace

std::unique_ptr<Transport> make_loopback_transport(AppHandle& app, const AssetTable& assets,
                                                   LoopbackAddress address) {
  return std::make_unique<LoopbackTransport>(app, assets, std::move(address));
}

}  // namespace quintavo::shell
