#pragma once
// HTTP client for the outside services (libcurl). One client per command call;
// its time limit bounds each transfer from connecting to the answer's last
// byte. Only http and https are spoken, and header names and values are
// checked before anything is sent. By default redirects are never followed
// and the whole body is collected; downloads opt in to a stream of chunks, a
// size cap and redirects to https addresses (ClientOptions).
//
// Transfers block: call send() only on the runtime's blocking pool
// (run_on_blocking_pool below), never on a runtime worker or the main thread,
// so the number of calls in flight is not capped by the worker count.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/bridge.h"
#include "shell/json.h"
#include "shell/status.h"

namespace quintavo::shell::http {

struct Header {
  std::string name;
  std::string value;
};

struct Request {
  std::string method = "GET";  // GET, POST, PATCH, PUT, DELETE
  std::string url;             // absolute http:// or https:// URL
  std::vector<Header> headers;
  // Sent as is. A request without a body (a bodiless POST included) carries
  // no Content-Type.
  std::optional<std::string> body;

  // Adds "Authorization: Bearer <token>".
  Request& bearer(std::string_view token);
  Request& header(std::string name, std::string value);
  // Sets the body to write_request_json(value) with Content-Type application/json.
  Request& json(const Json& value);
};

struct Response {
  // False when no answer's head arrived: the request could not be built or
  // sent (a header value with a control character, an unresolvable name, a
  // refused or broken connection, a failed secure channel) or the time limit
  // ran out first. `error` then says why; nothing else is set.
  bool answered = false;
  long status = 0;
  std::vector<Header> headers;  // as received, in order
  std::string body;             // the bytes received
  // False when the connection broke or the time limit ran out while the body
  // was arriving; `body` then holds what came before.
  bool body_complete = false;
  // The body (or its declared length) passed ClientOptions::max_body_bytes:
  // the transfer was ended there (`body_complete` false).
  bool over_limit = false;
  std::string error;

  bool success() const { return status >= 200 && status <= 299; }
  // The first header of that name (case-insensitive).
  std::optional<std::string> header(std::string_view name) const;
};

// The most an outside service's answer may hold, declared or received: the
// payment, delivery and usage services answer a few kilobytes of JSON, and a
// body past this is unreadable (ClientOptions::max_body_bytes).
inline constexpr std::uint64_t kServiceAnswerLimit = 4ull * 1024 * 1024;

struct ClientOptions {
  // Overall limit of each transfer; zero means none.
  std::chrono::milliseconds timeout{0};
  // False: the transfer ends once the answer's head has arrived; the body is
  // never read (`body` stays empty, `body_complete` false when one followed).
  bool read_body = true;

  // Opt-in, for downloads. Called once with the final answer's head (status
  // and headers; no body) before its first chunk, or at the end when it had
  // no body; answering false ends the transfer there.
  std::function<bool(const Response& head)> on_head = nullptr;
  // Called with each piece of the body as it arrives, which then is not
  // collected in `body`; answering false ends the transfer.
  std::function<bool(std::string_view chunk)> on_chunk = nullptr;
  // A body beyond this many bytes ends the transfer (`over_limit`); zero
  // means no cap.
  std::uint64_t max_body_bytes = 0;
  // Redirects followed, each only to an https address; zero: none followed
  // (a redirect is then the answer).
  int max_https_redirects = 0;
};

class Client {
 public:
  // Builds a client; a failure carries the library's text as its detail.
  static Result<Client> create(const ClientOptions& options);

  Client(Client&&) noexcept;
  Client& operator=(Client&&) noexcept;
  ~Client();

  // Performs one transfer and waits for it (see the note at the top).
  Response send(const Request& request) const;

 private:
  struct Impl;
  explicit Client(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

// "<code> <reason phrase>", as in "403 Forbidden"; "<code> <unknown status
// code>" for a code without a standard phrase.
std::string status_text(long code);

// Percent-encodes `text` as one path segment: every byte but ASCII letters,
// digits, "-", "_" and "~" is escaped, so "/", "?", "#", "%" and dots can
// never change the path.
std::string encode_path_segment(std::string_view text);

// Percent-encodes for application/x-www-form-urlencoded ("a b" -> "a+b").
std::string encode_form_component(std::string_view text);

using shell::write_diagnostic_line;

// Runs `body` (which may wait on the network) on the runtime's blocking pool
// and settles `responder` with its result (answer.h); returns at once. An
// exception from the body settles the call with its text.
void run_on_blocking_pool(Responder responder, std::function<Result<Json>()> body);

// Test overrides of the build settings. An environment variable
// QUINTAVO_TEST_... is honoured only when it holds http://127.0.0.1:PORT.
std::optional<std::string> loopback_override(const char* variable);

// QUINTAVO_TEST_HTTP_TIMEOUT_MS, when set to a whole number of milliseconds.
std::optional<std::chrono::milliseconds> test_timeout_override();

}  // namespace quintavo::shell::http
