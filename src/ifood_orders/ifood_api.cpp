/*
 * Carries out blocking exchanges with the iFood API and keeps one access token for the whole
 * process. A command that has something to send first goes through begin, which checks its input,
 * gets a token and builds a client, and then sends through the resulting Session. The token cache
 * is the shared state: ifood_access_token fills it, and Session::send empties it on a 401 answer,
 * so the following command logs in again. Details of a refusal go to standard error with secrets
 * masked, while the caller gets a short operator text.
 */
#include "ifood_orders/ifood_api.h"
#include "ifood_orders/ifood_api_internal.h"

#include <limits>
#include <mutex>
#include <utility>

#include "shell/http_client/http_client.h"
#include "ifood_build_settings.h"
#include "shell/strict_json/strict_json.h"
#include "shell/text/utf8.h"
#include "shell/text/white_space.h"
#include "shell/secret_settings/secret_settings.h"

namespace quintavo::ifood {
namespace {

namespace http = shell::http;
using Clock = std::chrono::steady_clock;
using shell::Result;
using shell::Status;

// Read in two places: it redirects the API origin, and only while it does so may a test change the
// client's time limit.
constexpr const char* kTestApiBase = "QUINTAVO_TEST_IFOOD_API_BASE";
constexpr const char* kTokenPath = "/authentication/v1.0/oauth/token";
constexpr const char* kEventsPath = "/order/v1.0/events:polling";
constexpr const char* kAcknowledgmentPath = "/order/v1.0/events:acknowledgment";
constexpr const char* kOrdersPath = "/order/v1.0/orders/";

constexpr const char* kAcknowledgmentFailedText = "Não foi possível confirmar os eventos do iFood";
constexpr const char* kInvalidOrderIdText = "Identificador do pedido do iFood inválido";

// The process-wide access token, kept with the credentials it was obtained
// with, under its own lock.
struct IfoodTokenCache {
  // Guards the fields below. It is held for a lookup or a store, not during the token request, so
  // two threads that both find no usable token each request one and the last store wins.
  std::mutex mu;
  std::optional<std::string> token;
  // Means something only while token holds a value; the lookup tests token first.
  Clock::time_point valid_until;
  // The lookup compares these with the caller's settings, so a changed id or secret misses the
  // cache even before the token expires.
  std::optional<std::string> client_id;
  std::optional<std::string> client_secret;
};

IfoodTokenCache& token_cache() {
  // Not destroyed at exit, so a pool thread still running then can lock the mutex.
  static auto* cache = new IfoodTokenCache();  // lives for the process
  return *cache;
}

// A token the service refused is not offered again; a newer one stays.
void drop_token(const std::string& token) {
  auto& cache = token_cache();
  std::lock_guard lock(cache.mu);
  // An empty optional equals no string, so a second refusal of the same token does nothing. If
  // "old" is refused after another thread has stored "new", the comparison fails and "new" stays.
  if (cache.token == token) cache.token.reset();
}

Result<http::Client> ifood_http_client() {
  http::ClientOptions options;
  // Covers the token request as well as the commands, since both get their client here.
  options.timeout = std::chrono::seconds(QUINTAVO_IFOOD_HTTP_TIMEOUT_SECS);
  options.max_body_bytes = http::kServiceAnswerLimit;
  if (http::loopback_override(kTestApiBase)) {  // a test origin may shorten it
    if (auto limit = http::test_timeout_override()) options.timeout = *limit;
  }
  // If a client with the time limit can't be created, one without it is tried, and only that
  // second failure reaches the caller. The body limit is set in both.
  if (auto client = http::Client::create(options); client.is_ok()) return client;
  http::ClientOptions fallback;  // no time limit
  fallback.max_body_bytes = http::kServiceAnswerLimit;
  return http::Client::create(fallback);
}

// The client secret as configured and as the token request form carries it.
std::vector<std::string> credential_secrets(const IfoodIntegrationConfig& settings) {
  if (!settings.client_secret) return {};
  // Both spellings are needed because a refusal may echo the form: the secret "a&b" is sent as
  // "a%26b", which a search for the plain text would miss.
  return {*settings.client_secret, http::encode_form_component(*settings.client_secret)};
}

// A standard-error line, every secret in `secrets` masked.
void diagnostic(std::string line, std::vector<std::string> secrets) {
  http::write_diagnostic_line(shell::mask_secrets(std::move(line), std::move(secrets)));
}

// A refused answer's body as text for the diagnostic line; unreadable is empty.
std::string body_text(const http::Response& response) {
  return response.body_complete ? shell::repair_utf8(response.body) : std::string();
}

// A body passed on as received: any JSON value, or nothing when it is
// incomplete, not JSON, nested past the strict reader's depth, holds a key
// twice or too many values.
std::optional<Json> read_body(const http::Response& response) {
  if (!response.body_complete) return std::nullopt;
  // Callers see just an empty optional for any of these causes, so they report them with one text.
  return shell::parse_strict_json(response.body, shell::kMaxAnswerValues).value;
}

// The two fields a login needs. expires_in is kept as received, so it can be zero or negative
// until token_lifetime raises it.
struct DecodedToken {
  std::string access_token;
  std::int64_t expires_in = 0;
};

// Walks the object once, pointing token and expires at the values found under either spelling,
// then checks their types. Other keys are ignored; a missing or mistyped field gives an empty
// optional.
std::optional<DecodedToken> decode_token_response(std::string_view body) {
  auto parsed = shell::parse_strict_json(body, shell::kMaxAnswerValues).value;
  if (!parsed || !parsed->is_object()) return std::nullopt;
  const Json* token = nullptr;
  const Json* expires = nullptr;
  for (const auto& [key, value] : parsed->items()) {
    // Picks which pointer this key fills, so both spellings share one slot and the duplicate check
    // below covers them together.
    const Json** slot = key == "access_token" || key == "accessToken" ? &token
                        : key == "expires_in" || key == "expiresIn"   ? &expires
                                                                      : nullptr;
    if (!slot) continue;
    // The strict reader refuses a repeated identical key; this catches "access_token" beside
    // "accessToken", where choosing one would be arbitrary.
    if (*slot) return std::nullopt;  // the same field twice, under either name
    *slot = &value;
  }
  // Fractional notation counts as a float, so 3600.0 and 1e3 are refused although their values are
  // whole.
  if (!token || !expires || !token->is_string() || !expires->is_number_integer()) return std::nullopt;
  // 9223372036854775808 is read as unsigned and would turn negative in the signed field, so it is
  // refused. Negative input is not unsigned and skips this test.
  if (expires->is_number_unsigned() &&
      expires->get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
    return std::nullopt;
  // The strings are copied because the pointers refer into parsed, which ends with this function.
  return DecodedToken{token->get<std::string>(), expires->get<std::int64_t>()};
}

// Adds a lifetime without overflowing the clock. The comparison is made in whole seconds, because
// converting a lifetime such as 9223372036854775747 s to a finer clock tick would itself overflow;
// such a token gets the latest time the clock can hold.
Clock::time_point deadline_after(Clock::time_point now, std::chrono::seconds lifetime) {
  auto room = std::chrono::duration_cast<std::chrono::seconds>(Clock::time_point::max() - now);
  return lifetime >= room ? Clock::time_point::max() : now + lifetime;
}

// What every call needs: its settings, the bearer token and its own client.
struct Session {
  // The session's own copy, so send can name exactly the token that was refused even if the cache
  // has changed since.
  std::string token;
  http::Client client;
  // Holds the client secret's spellings; the bearer token is added when a line is written.
  std::vector<std::string> secrets;  // masked in diagnostic lines

  void diagnostic(std::string line) const {
    auto all = secrets;
    all.push_back(token);
    ifood::diagnostic(std::move(line), std::move(all));
  }

  // Adds the bearer header and sends once. A 401 removes the token from the cache but is still
  // returned as it is, so the current command fails and the next one fetches a new token.
  http::Response send(http::Request request) const {
    request.bearer(token);
    http::Response response = client.send(request);
    // Other refusals, such as 403, leave the token cached.
    if (response.answered && response.status == 401) drop_token(token);
    return response;
  }
};

// The steps every command runs first: its settings, the check of an order id
// (when it has one) before anything is sent, then the token and its own client.
Result<Session> begin(const IfoodContext& context, const std::string* order_id = nullptr) {
  // Settings come first, so a disabled integration is reported even when the order id is also
  // empty.
  auto settings = require_ifood_settings(context.data_dir, *context.store);
  if (!settings.is_ok()) return settings.status();
  // A null pointer means the command has no order id. An empty id would make the URL end at the
  // orders path itself.
  if (order_id && order_id->empty()) return Status::failure(kInvalidOrderIdText);
  auto token = ifood_access_token(*settings);
  if (!token.is_ok()) return token.status();
  // A token request made just above used a separate client; this one serves the command.
  auto client = ifood_http_client();
  if (!client.is_ok()) return Status::failure(kConnectFailedText);
  return Session{std::move(*token), std::move(*client), credential_secrets(*settings)};
}

// An answer past the size limit is unreadable whatever its status: the
// diagnostic line, then the command's text for an unreadable answer.
Status oversized(const Session& session, const http::Response& response, const char* unreadable) {
  // The default Status counts as ok. Callers run this before looking at the status, so an
  // oversized 500 is reported as unreadable rather than as refused.
  if (!response.over_limit) return {};
  session.diagnostic("iFood answer over the size limit (" + http::status_text(response.status) + "): " + response.error);
  return Status::failure(unreadable);
}

// A status outside 2xx: the diagnostic line with the body, then the
// operator's text with the status.
Status refused(const Session& session, const http::Response& response, const std::string& diagnostic,
               const std::string& text) {
  std::string status = http::status_text(response.status);
  session.diagnostic(diagnostic + " (" + status + "): " + body_text(response));
  return Status::failure(text + " (status " + status + ")");
}

std::string order_url(const std::string& order_id, const char* suffix = "") {
  // Only the id is encoded: "a/b" with "/confirm" ends in "a%2Fb/confirm", so the id can't add
  // path steps while the suffix stays one.
  return ifood_api_base() + kOrdersPath + http::encode_path_segment(order_id) + suffix;
}

http::Request request_to(const char* method, std::string url) {
  http::Request request;
  request.method = method;
  request.url = std::move(url);
  return request;
}

}  // namespace

std::string ifood_api_base() {
  return http::loopback_override(kTestApiBase).value_or(QUINTAVO_IFOOD_API_BASE);
}

std::chrono::seconds token_lifetime(std::int64_t expires_in) {
  // The limit of 121 joins the two rules: 121 gives 61, while 120 and below give 60. Small values
  // never reach the subtraction, so the most negative input can't overflow.
  return std::chrono::seconds(expires_in >= 121 ? expires_in - 60 : 60);
}

// Looks in the cache first, then logs in and replaces the single cached entry. Checking for blank
// credentials after the lookup is sound, because an entry is stored only for credentials that
// passed those checks.
Result<std::string> ifood_access_token(const IfoodIntegrationConfig& settings) {
  auto& cache = token_cache();
  {
    // The block ends the lock before the network request, so a slow login doesn't hold up threads
    // that only need the cache.
    std::lock_guard lock(cache.mu);
    if (cache.token && Clock::now() < cache.valid_until && cache.client_id == settings.client_id &&
        cache.client_secret == settings.client_secret)
      return *cache.token;
  }
  if (!settings.client_id || shell::is_blank(*settings.client_id))
    return Status::failure("Client ID do iFood não configurado");
  if (!settings.client_secret || shell::is_blank(*settings.client_secret))
    return Status::failure("Client Secret do iFood não configurado");

  auto client = ifood_http_client();
  if (!client.is_ok()) return Status::failure(kConnectFailedText);
  http::Request request = request_to("POST", ifood_api_base() + kTokenPath);
  request.header("Content-Type", "application/x-www-form-urlencoded");
  request.body = "grantType=client_credentials&clientId=" + http::encode_form_component(*settings.client_id) +
                 "&clientSecret=" + http::encode_form_component(*settings.client_secret);
  http::Response response = client->send(request);
  if (!response.answered) return Status::failure(kConnectFailedText);
  constexpr const char* kUnreadable = "Resposta inesperada da autenticação do iFood";
  if (response.over_limit) {  // unreadable whatever its status
    diagnostic("iFood auth answer over the size limit (" + http::status_text(response.status) + "): " + response.error,
               credential_secrets(settings));
    return Status::failure(kUnreadable);
  }
  if (!response.success()) {
    std::string status = http::status_text(response.status);
    // The body may echo the submitted form, so the line goes through masking.
    diagnostic("iFood auth failed (" + status + "): " + body_text(response), credential_secrets(settings));
    return Status::failure("iFood recusou a autenticação (status " + status +
                           ") — confira o Client ID e Client Secret nas Configurações");
  }
  std::optional<DecodedToken> decoded;
  if (response.body_complete) decoded = decode_token_response(response.body);
  if (!decoded) return Status::failure(kUnreadable);

  // Counted from the moment the answer has been decoded, not from when the request was sent.
  Clock::time_point valid_until = deadline_after(Clock::now(), token_lifetime(decoded->expires_in));
  // Token, deadline and credentials change under one lock, so a lookup can't pair a new token with
  // old credentials.
  std::lock_guard lock(cache.mu);
  cache.token = decoded->access_token;
  cache.valid_until = valid_until;
  cache.client_id = settings.client_id;
  cache.client_secret = settings.client_secret;
  // Moved only after the cache took its copy; in the opposite order the cache could keep an empty
  // token.
  return std::move(decoded->access_token);
}

Result<Json> poll_ifood_events(const IfoodContext& context) {
  auto session = begin(context);
  if (!session.is_ok()) return session.status();
  http::Response response = session->send(request_to("GET", ifood_api_base() + kEventsPath));
  if (!response.answered) return Status::failure(kConnectFailedText);
  constexpr const char* kUnreadable = "Resposta inesperada da consulta de pedidos do iFood";
  if (Status over = oversized(*session, response, kUnreadable); !over.is_ok()) return over;
  // Means no events. It is handled before the body is read, since an empty body is not JSON and
  // would count as unreadable.
  if (response.status == 204) return Json::array();
  if (!response.success())
    return refused(*session, response, "iFood events:polling failed", "iFood recusou a consulta de pedidos");
  auto events = read_body(response);
  // Only the outer array is required; its elements go to the caller unchecked.
  if (!events || !events->is_array()) return Status::failure(kUnreadable);
  // Nothing is acknowledged here: the page acknowledges the events it has stored.
  return std::move(*events);
}

Result<Json> acknowledge_ifood_events(const IfoodContext& context, const std::vector<std::string>& event_ids) {
  if (event_ids.empty()) {
    // An empty list still reports bad settings, but needs no token.
    if (auto settings = require_ifood_settings(context.data_dir, *context.store); !settings.is_ok())
      return settings.status();
    return Json(nullptr);  // nothing to send
  }
  auto session = begin(context);
  if (!session.is_ok()) return session.status();
  Json body = Json::array();
  // The service gets an array of objects: "e1" and "e2" become [{"id":"e1"},{"id":"e2"}].
  for (const auto& id : event_ids) body.push_back(Json{{"id", id}});
  http::Request request = request_to("POST", ifood_api_base() + kAcknowledgmentPath);
  request.json(body);
  http::Response response = session->send(std::move(request));
  // Any 2xx is enough; the answer's body is not looked at.
  if (response.answered && response.success()) return Json(nullptr);
  const std::string line = "iFood events:acknowledgment falhou (não vai travar o app): ";
  if (!response.answered)
    session->diagnostic(line + response.error);
  else
    session->diagnostic(line + "status " + http::status_text(response.status) + ": " + body_text(response));
  // Lost connections and refusals share this text; only the diagnostic line tells them apart.
  return Status::failure(kAcknowledgmentFailedText);
}

Result<Json> get_ifood_order_details(const IfoodContext& context, const std::string& order_id) {
  auto session = begin(context, &order_id);
  if (!session.is_ok()) return session.status();
  http::Response response = session->send(request_to("GET", order_url(order_id)));
  if (!response.answered) return Status::failure(kConnectFailedText);
  constexpr const char* kUnreadable = "Resposta inesperada ao buscar detalhes do pedido no iFood";
  if (Status over = oversized(*session, response, kUnreadable); !over.is_ok()) return over;
  if (!response.success())
    return refused(*session, response, "iFood get order details failed", "iFood recusou a consulta do pedido");
  auto order = read_body(response);
  // Any JSON value passes, not just an object; the caller gets it as received.
  if (!order) return Status::failure(kUnreadable);
  return std::move(*order);
}

Result<Json> confirm_ifood_order(const IfoodContext& context, const std::string& order_id) {
  auto session = begin(context, &order_id);
  if (!session.is_ok()) return session.status();
  http::Response response = session->send(request_to("POST", order_url(order_id, "/confirm")));
  if (!response.answered) return Status::failure(kConnectFailedText);
  // Only the status decides, so a 2xx answer needs no readable body.
  if (!response.success())
    return refused(*session, response, "iFood confirm order failed", "iFood recusou a confirmação do pedido");
  return Json(nullptr);
}

void start_poll_ifood_events(IfoodContext context, shell::Responder responder) {
  // The closure copies the context, but its store is a raw pointer, so the store must outlive the
  // queued work.
  http::run_on_blocking_pool(std::move(responder), [context] { return poll_ifood_events(context); });
}

void start_acknowledge_ifood_events(IfoodContext context, std::vector<std::string> event_ids,
                                    shell::Responder responder) {
  // The ids are moved into the closure, so the work doesn't depend on the caller's list.
  http::run_on_blocking_pool(std::move(responder), [context, ids = std::move(event_ids)] {
    return acknowledge_ifood_events(context, ids);
  });
}

void start_get_ifood_order_details(IfoodContext context, std::string order_id, shell::Responder responder) {
  http::run_on_blocking_pool(std::move(responder), [context, id = std::move(order_id)] {
    return get_ifood_order_details(context, id);
  });
}

void start_confirm_ifood_order(IfoodContext context, std::string order_id, shell::Responder responder) {
  http::run_on_blocking_pool(std::move(responder), [context, id = std::move(order_id)] {
    return confirm_ifood_order(context, id);
  });
}

}  // namespace quintavo::ifood
