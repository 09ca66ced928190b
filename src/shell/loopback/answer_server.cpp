/*
 * Hands each large answer to the page through a one-time address. hold() files the shared text
 * under a fresh id; the page's GET passes the pre-routing checks, then take() moves the text out
 * of the map into the content provider, which keeps it alive while it is sent. Server threads and
 * callers of hold() and drop() meet at held_, guarded by mu_; the token, host and origin strings
 * are set before the listener starts and only read afterwards.
 */
#include "shell/loopback/answer_server.h"

#include <stdexcept>

#include "shell/diagnostic_line.h"
#include "shell/loopback/growing_pool.h"
#include "shell/random/random_bytes.h"

namespace quintavo::shell {

namespace {

constexpr std::string_view kAnswerPath = "/ipc/answer/";

// Handled makes httplib skip the routes, so a refused request does not reach take() and uses up no
// answer.
httplib::Server::HandlerResponse forbid(httplib::Response& res, std::string_view why) {
  write_diagnostic_line(std::string("resposta grande: pedido recusado (") + std::string(why) + ")");
  res.status = 403;
  return httplib::Server::HandlerResponse::Handled;
}

}  // namespace

AnswerServer::AnswerServer(std::string page_origin)
    : page_origin_(std::move(page_origin)), token_(random_hex(32)) {
  server_.new_task_queue = [] { return new GrowingPool(); };
  server_.set_tcp_nodelay(true);
  server_.set_payload_max_length(1024);  // a fetch carries no body
  // Binding comes before the thread starts because host_ and origin_, which the handlers compare
  // and hold() hands out, need the real port.
  const int port = server_.bind_to_any_port("127.0.0.1");
  if (port <= 0) throw std::runtime_error("não foi possível abrir a porta local");
  host_ = "127.0.0.1:" + std::to_string(port);
  origin_ = "http://" + host_;
  routes();
  listener_ = std::thread([this] { server_.listen_after_bind(); });
}

AnswerServer::~AnswerServer() {
  // The handlers use this object's members, so the thread must have ended before those are
  // destroyed; stop() is what lets join() return.
  server_.stop();
  if (listener_.joinable()) listener_.join();
}

std::string AnswerServer::hold(std::shared_ptr<const AnswerText> text) {
  // The route matches exactly 32 hex digits, so this length and the pattern in routes() must
  // change together.
  std::string id = random_hex(16);
  std::lock_guard lock(mu_);
  held_[id] = std::move(text);
  return origin_ + std::string(kAnswerPath) + id;
}

void AnswerServer::drop(const std::string& address) {
  const std::string prefix = origin_ + std::string(kAnswerPath);
  if (!address.starts_with(prefix)) return;
  std::lock_guard lock(mu_);
  if (held_.erase(address.substr(prefix.size())) > 0)
    write_diagnostic_line("resposta grande não buscada a tempo pela página: descartada");
}

void AnswerServer::drop_all() {
  std::lock_guard lock(mu_);
  held_.clear();
}

std::shared_ptr<const AnswerText> AnswerServer::take(std::string_view id) {
  std::lock_guard lock(mu_);
  // Walks the map because find() would compare ids by ordinary string order and not through
  // same_secret().
  for (auto it = held_.begin(); it != held_.end(); ++it)
    if (same_secret(it->first, id)) {
      // Moving out and erasing under one lock means that of two simultaneous fetches only one gets
      // the text; the other gets null and a 404.
      auto text = std::move(it->second);
      held_.erase(it);
      return text;
    }
  return nullptr;
}

void AnswerServer::routes() {
  server_.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
    // The count is checked too, since get_header_value() returns just the first of several values.
    if (req.get_header_value_count("Host") != 1 || req.get_header_value("Host") != host_)
      return forbid(res, "Host");
    if (req.get_header_value_count("Origin") != 1 || req.get_header_value("Origin") != page_origin_)
      return forbid(res, "origem " + req.get_header_value("Origin"));
    res.set_header("Vary", "Origin");
    // Answered before the token check: a browser's preflight only names the token header and does
    // not carry its value.
    if (req.method == "OPTIONS") {
      res.status = 204;
      res.set_header("Access-Control-Allow-Origin", page_origin_);
      res.set_header("Access-Control-Allow-Methods", "GET");
      res.set_header("Access-Control-Allow-Headers", "X-Quintavo-Token");
      res.set_header("Access-Control-Max-Age", "600");
      return httplib::Server::HandlerResponse::Handled;
    }
    if (req.get_header_value_count("X-Quintavo-Token") != 1 ||
        !same_secret(req.get_header_value("X-Quintavo-Token"), token_))
      return forbid(res, "token");
    res.set_header("Access-Control-Allow-Origin", page_origin_);
    return httplib::Server::HandlerResponse::Unhandled;
  });
  server_.Get(R"(/ipc/answer/([0-9a-f]{32}))", [this](const httplib::Request& req, httplib::Response& res) {
    // The answer is spent here, before any byte is sent, so a transfer that breaks off cannot be
    // repeated.
    auto text = take(req.matches[1].str());
    if (!text) {
      write_diagnostic_line("resposta grande: pedida de novo ou já descartada");
      res.status = 404;
      return;
    }
    res.set_header("Cache-Control", "no-store");
    // Read before the capture below moves text away and leaves it null.
    const std::size_t size = text->text().size();
    res.set_content_provider(size, "application/json",
                             [text = std::move(text)](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                               return sink.write(text->text().data() + offset, length);
                             });
  });
}

}  // namespace quintavo::shell
