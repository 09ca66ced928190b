#include "shell/loopback.h"

#include <httplib.h>
#include <glib-unix.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <future>
#include <stdexcept>
#include <thread>

#include "shell/main_thread.h"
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

class LoopbackTransport final : public Transport {
 public:
  LoopbackTransport(AppHandle& app, const AssetTable& assets, LoopbackAddress address)
      : app_(app), assets_(assets), token_(address.token.empty() ? random_hex(32) : address.token) {
    server_.new_task_queue = [] { return new httplib::ThreadPool(128); };
    server_.set_keep_alive_max_count(1000);
    server_.set_tcp_nodelay(true);  // headers and body leave at once, not after a delayed ACK
    server_.set_payload_max_length(256ull * 1024 * 1024);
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
    origin_ = "http://" + host_;
    routes();
  }

  void start() override {
    std::printf("QUINTAVO_URL=%s/?token=%s\n", origin_.c_str(), token_.c_str());
    std::fflush(stdout);
    set_restart_environment({{"QUINTAVO_SERVE", host_}, {"QUINTAVO_SERVE_TOKEN", token_}});
    for (int sig : {SIGTERM, SIGINT})
      g_unix_signal_add(sig, [](gpointer) -> gboolean {
        quit_main_loop(0);
        return G_SOURCE_REMOVE;
      }, nullptr);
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
      if (req.get_header_value("Host") != host_) return forbid(res);
      if (req.path == "/ipc/invoke") {
        if (!same_secret(req.get_header_value("X-Quintavo-Token"), token_)) return forbid(res);
        if (req.has_header("Origin") && req.get_header_value("Origin") != origin_) return forbid(res);
      }
      return httplib::Server::HandlerResponse::Unhandled;
    });
    server_.Post("/ipc/invoke", [this](const httplib::Request& req, httplib::Response& res) { invoke(req, res); });
    server_.Get(R"(/.*)", [this](const httplib::Request& req, httplib::Response& res) {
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
    res.set_content("Forbidden", "text/plain");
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
    auto done = std::make_shared<std::promise<Outcome>>();
    auto future = done->get_future();
    Call call;
    call.name = body["cmd"].get<std::string>();
    call.args = body.contains("args") ? body["args"] : Json::object();
    if (call.args.is_null()) call.args = Json::object();
    call.page = req.get_header_value("X-Quintavo-Page");
    call.responder = Responder([done](const Outcome& o) { done->set_value(o); });
    app_.bridge().dispatch_from_any_thread(std::move(call));
    while (future.wait_for(std::chrono::milliseconds(200)) != std::future_status::ready) {
      if (stopping_) {
        res.status = 503;
        res.set_content(answer_json(Outcome::fail("O Quintavo está encerrando")), "application/json");
        return;
      }
    }
    res.set_content(answer_json(future.get()), "application/json");
  }

  AppHandle& app_;
  const AssetTable& assets_;
  std::string token_;
  int port_ = -1;
  std::string host_, origin_;
  httplib::Server server_;
  std::thread listener_;
  std::atomic<bool> stopping_{false};
};

}  // namespace

std::unique_ptr<Transport> make_loopback_transport(AppHandle& app, const AssetTable& assets,
                                                   LoopbackAddress address) {
  return std::make_unique<LoopbackTransport>(app, assets, std::move(address));
}

}  // namespace quintavo::shell
