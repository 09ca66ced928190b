#pragma once
// Answers too large for a window's script-message reply, each held for one
// fetch by the window's page over 127.0.0.1 (a port of its own, a per-run
// token):
//   GET /ipc/answer/<id>  with X-Quintavo-Token (the server's, once) and
//                         Origin the page's own (once): the answer's bytes
//                         from where they lie, once; a second fetch is 404
//   OPTIONS               the page's preflight for the token header, from
//                         the page's origin only; nothing is served
// Every request must carry Host 127.0.0.1:PORT once; the headers are checked
// as they came, nothing decoded. Anything else: 403, and a line on standard
// error. The ids are random and compared as the token is.
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "shell/answer_text/answer_text.h"
#include "shell/loopback/loopback_server.h"

namespace quintavo::shell {

class AnswerServer {
 public:
  // Binds a free port of 127.0.0.1 and starts serving; throws
  // std::runtime_error when no port can be had. `page_origin`: the only
  // Origin whose requests are answered.
  explicit AnswerServer(std::string page_origin);
  ~AnswerServer();
  AnswerServer(const AnswerServer&) = delete;
  AnswerServer& operator=(const AnswerServer&) = delete;

  // Keeps `text` for one fetch; the address to fetch it from.
  std::string hold(std::shared_ptr<const AnswerText> text);
  // Drops one answer not fetched (a no-op once fetched), or every one.
  void drop(const std::string& address);
  void drop_all();

  const std::string& token() const { return token_; }
  const std::string& origin() const { return origin_; }  // http://127.0.0.1:PORT

 private:
  void routes();
  std::shared_ptr<const AnswerText> take(std::string_view id);

  std::string page_origin_;
  std::string token_;
  std::string host_, origin_;
  LoopbackServer server_{{"Host", "Origin", "X-Quintavo-Token"}};
  std::mutex mu_;
  std::map<std::string, std::shared_ptr<const AnswerText>> held_;
  std::thread listener_;
};

}  // namespace quintavo::shell
