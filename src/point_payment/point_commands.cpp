/*
 * Turns each terminal command into one HTTP request and its answer into a small JSON record, null
 * or a failure text. A command picks its token from the stored settings first, so a missing
 * setting fails before the network is touched. It then hands the request to exchange(), which
 * sends it and lets read_point_response() sort the answer into JSON or a failure. The order
 * commands share load_point_order_settings(), and create and check also share parse_point_order().
 * No state is kept here between calls.
 */
#include "point_payment/point_commands.h"

#include <algorithm>
#include <cmath>

#include "shell/http_client/http_client.h"
#include "shell/http_client/endpoint.h"
#include "shell/random/random_bytes.h"
#include "mercadopago/mercadopago.h"
#include "point_build_settings.h"
#include "shell/strict_json/strict_json.h"
#include "shell/text/decimal_rounding.h"
#include "shell/text/white_space.h"

namespace quintavo::point {
namespace {

namespace http = shell::http;

using shell::Result;
using shell::Status;

// The order commands word missing settings differently from list and setup, hence two texts.
constexpr const char* kNoOrderSettings = "Configure o Mercado Pago em Configurações";
constexpr const char* kNoSettings = "Configure o Mercado Pago primeiro";
constexpr const char* kUnreachable = "Não foi possível conectar ao Mercado Pago";
constexpr const char* kInvalidOrderId = "Identificador de cobrança inválido";

// Neither field is blank once load_point_order_settings() has succeeded.
struct OrderSettings {
  std::string token;
  std::string terminal_id;
};

// The first thing missing decides the text: settings, then token, then terminal. Check and cancel
// pass through here too, so they need a chosen terminal although their requests do not carry it.
Result<OrderSettings> load_point_order_settings(const std::filesystem::path& data_dir,
                                                const payment_settings::SecretVault& vault) {
  auto config = payment_settings::load_pix_integration(data_dir, vault);
  if (!config) return Status::failure(kNoOrderSettings);
  auto token = point_access_token(*config);
  if (!token) return Status::failure(std::string(mercadopago::NO_ACCESS_TOKEN_TEXT));
  if (!config->mp_terminal_id || shell::is_blank(*config->mp_terminal_id))
    return Status::failure("Selecione uma maquininha Point nas Configurações");
  return OrderSettings{*token, *config->mp_terminal_id};
}

// Returns a copy, and null both for an absent key and for a value that is not an object. Calls can
// therefore be nested without checks: member(member(answer, "data"), "terminals") is null when
// "data" is missing.
Json member(const Json& value, const char* key) {
  if (!value.is_object()) return nullptr;
  auto it = value.find(key);
  return it == value.end() ? Json(nullptr) : *it;
}

// The text at a path of object keys and array indexes, as a JSON pointer reads it.
std::optional<std::string> text_at(const Json& value, std::initializer_list<std::string_view> path) {
  // The container decides how a key is read: "0" is the first element of an array but a member
  // name in an object.
  const Json* at = &value;
  for (std::string_view key : path) {
    if (at->is_object()) {
      auto it = at->find(std::string(key));
      if (it == at->end()) return std::nullopt;
      at = &*it;
    } else if (at->is_array()) {
      // stoul would throw on an empty or non-numeric key and would accept a sign or leading
      // blanks, so such keys end the walk here.
      if (key.empty() || !std::all_of(key.begin(), key.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
      std::size_t index = std::stoul(std::string(key));
      if (index >= at->size()) return std::nullopt;
      at = &(*at)[index];
    } else {
      return std::nullopt;
    }
  }
  // A value of another type counts as absent, which lets the caller go on to its next source.
  return at->is_string() ? std::optional<std::string>(at->get<std::string>()) : std::nullopt;
}

// The messages of an "errors" list ({"errors":[{"code":..,"message":..}]}),
// joined by "; "; nothing when it has none.
std::optional<std::string> error_list_messages(const Json& value) {
  if (!value.is_object()) return std::nullopt;
  auto list = value.find("errors");
  if (list == value.end() || !list->is_array()) return std::nullopt;
  std::string joined;
  for (const auto& error : *list) {
    auto message = text_at(error, {"message"});
    // An entry without a usable text is skipped and does not spoil the rest: messages "a", 5 and
    // "b" give "a; b".
    if (!message || shell::is_blank(*message)) continue;
    if (!joined.empty()) joined += "; ";
    joined += *message;
  }
  return joined.empty() ? std::nullopt : std::optional<std::string>(std::move(joined));
}

// The answer's JSON value, or the command's failure.
Result<Json> read_point_response(const http::Response& response, std::string_view action) {
  // The body is judged before the status, so a 401 with an empty body gives the unreadable-answer
  // text and not the one about the token.
  std::optional<Json> parsed;
  // A body that did not arrive whole is not parsed at all, even if the part received would read as
  // valid JSON.
  if (response.body_complete) parsed = shell::parse_strict_json(response.body, shell::kMaxAnswerValues).value;
  if (!parsed)
    return Status::failure("O Mercado Pago retornou uma resposta vazia ou inválida ao " + std::string(action));
  const Json& value = *parsed;
  if (response.success()) return std::move(*parsed);
  if (response.status == 401)
    return Status::failure(
        "Access Token inválido ou pertencente a outra conta. Use o Access Token de produção da mesma conta em que a "
        "Point está cadastrada.");
  if (response.status == 403)
    return Status::failure(
        "A conta ou a aplicação não tem permissão para usar a integração Point. Confirme a identidade da conta e "
        "habilite Point Management nas permissões da aplicação.");
  // The first source holding a string wins, from the plainest to the most nested. With
  // {"message":5,"cause":[{"description":"invalid terminal"}]} the number is passed over and the
  // reason comes from the cause.
  auto reason = text_at(value, {"message"});
  if (!reason) reason = text_at(value, {"error"});
  if (!reason) reason = error_list_messages(value);
  if (!reason) reason = text_at(value, {"cause", "0", "description"});
  return Status::failure("Mercado Pago: " + reason.value_or("operação recusada") + " (" +
                         http::status_text(response.status) + ")");
}

// One request with a client of its own; `no_answer` is the command's text when
// nothing came back, `action` completes the text for an unreadable answer.
Result<Json> exchange(http::Request request, std::string_view path, std::string_view no_answer,
                      std::string_view action) {
  const auto endpoint = mercadopago::mp_api_endpoint();
  const auto limit = http::request_time_limit(endpoint, std::chrono::seconds(QUINTAVO_POINT_HTTP_TIMEOUT_SECS));
  http::ClientOptions options;
  options.timeout = limit;
  options.max_body_bytes = http::kServiceAnswerLimit;  // past it the answer is unreadable
  auto client = http::Client::create(options);
  // The status is passed on as it is, so any detail it holds reaches the caller.
  if (!client.is_ok()) return client.status();  // no fallback client here
  // The path must start with a slash and have its variable parts encoded already, since it is
  // simply appended to the origin.
  request.url = endpoint.origin + std::string(path);
  auto response = client->send(request);
  // Covers a request that got no response head, such as a refused connection or a time limit hit
  // too early. Once a head has arrived, a broken body is left to read_point_response().
  if (!response.answered) return Status::failure(std::string(no_answer));
  return read_point_response(response, action);
}

// Null tells collect_point_terminals() to drop the entry, because a terminal without a usable id
// cannot be chosen. A number in id, store_id or external_pos_id becomes text, 123 giving "123",
// while pos_id keeps whatever JSON type it had.
Json point_terminal_from_json(const Json& value) {
  auto id_value = member(value, "id");
  auto id = json_value_text(&id_value);
  if (!id) return nullptr;
  auto mode_value = member(value, "operating_mode");
  auto store_value = member(value, "store_id");
  auto external_value = member(value, "external_pos_id");
  auto store_id = json_value_text(&store_value);
  auto external_pos_id = json_value_text(&external_value);
  Json terminal = Json::object();
  terminal["id"] = *id;
  // operatingMode is always text, with a placeholder word when the mode is missing, whereas the
  // ids below become null.
  terminal["operatingMode"] = json_value_text(&mode_value).value_or("desconhecido");
  terminal["posId"] = member(value, "pos_id");
  terminal["storeId"] = store_id ? Json(*store_id) : Json(nullptr);
  terminal["externalPosId"] = external_pos_id ? Json(*external_pos_id) : Json(nullptr);
  return terminal;
}

// Keeps the order received, and one malformed entry does not fail the whole list.
Json collect_point_terminals(const Json& list) {
  Json out = Json::array();
  for (const auto& element : list) {
    auto terminal = point_terminal_from_json(element);
    if (!terminal.is_null()) out.push_back(std::move(terminal));
  }
  return out;
}

// Only the id is required, because an order without one could not be checked or cancelled later.
// It must be a string: unlike a terminal id, the number 123 is refused. Other fields of a missing
// or wrong type fall back to a default.
Result<Json> parse_point_order(const Json& value) {
  auto id = text_at(value, {"id"});
  if (!id) return Status::failure("Mercado Pago não retornou o código da cobrança");
  Json order = Json::object();
  order["id"] = *id;
  order["status"] = text_at(value, {"status"}).value_or("created");
  order["statusDetail"] = text_at(value, {"status_detail"}).value_or("");
  // Only the first payment is read, which matches the single payment that create sends.
  auto method = text_at(value, {"transactions", "payments", "0", "payment_method", "type"});
  order["paymentMethod"] = method ? Json(*method) : Json(nullptr);
  return order;
}

}  // namespace

std::optional<std::string> point_access_token(const payment_settings::PixIntegrationConfig& config) {
  // The order of this list is the order of preference.
  for (const auto* token : {&config.mp_point_access_token, &config.mp_access_token})
    if (*token && !shell::is_blank(**token)) return **token;
  return std::nullopt;
}

std::optional<std::string> json_value_text(const Json* value) {
  if (!value) return std::nullopt;
  if (value->is_string()) return value->get<std::string>();
  // The unsigned test must come first: is_number_integer() is also true for unsigned values, and
  // one above the int64 maximum would come out wrong if read as signed.
  if (value->is_number_unsigned()) return std::to_string(value->get<std::uint64_t>());
  if (value->is_number_integer()) return std::to_string(value->get<std::int64_t>());
  if (value->is_number_float()) return shell::shortest_number_text(value->get<double>());
  return std::nullopt;
}

Result<Json> list_mp_point_terminals(const std::filesystem::path& data_dir,
                                     const payment_settings::SecretVault& vault) {
  // The order settings loader is not used here, since the list has to work before any terminal has
  // been chosen.
  auto config = payment_settings::load_pix_integration(data_dir, vault);
  if (!config) return Status::failure(kNoSettings);
  auto token = point_access_token(*config);
  if (!token) return Status::failure("Informe e salve o Access Token do Mercado Pago");
  http::Request request;
  request.bearer(*token);
  auto result = exchange(std::move(request), "/terminals/v1/list?limit=" + std::to_string(POINT_TERMINAL_LIST_LIMIT),
                         kUnreachable, "buscar as maquininhas");
  if (!result.is_ok()) return result;
  const Json& answer = *result;
  const Json nested = member(member(answer, "data"), "terminals");
  const Json terminals = member(answer, "terminals");
  const Json data = member(answer, "data");
  // The first of the four places that holds an array wins, even an empty one. If data.terminals is
  // the text "none", the top-level "terminals" is tried next.
  if (nested.is_array()) return collect_point_terminals(nested);
  if (terminals.is_array()) return collect_point_terminals(terminals);
  if (data.is_array()) return collect_point_terminals(data);
  if (answer.is_array()) return collect_point_terminals(answer);
  // An answer of an unexpected shape counts as having no terminals and is not a failure.
  return Json::array();
}

Result<Json> setup_mp_point_terminal(const std::filesystem::path& data_dir, const std::string& terminal_id,
                                     const payment_settings::SecretVault& vault) {
  // The terminal comes from the caller, so it can be switched to PDV mode before it is saved in
  // the settings.
  auto config = payment_settings::load_pix_integration(data_dir, vault);
  if (!config) return Status::failure(kNoSettings);
  auto token = point_access_token(*config);
  if (!token) return Status::failure("Access Token da Point não configurado");
  Json terminal = Json::object();
  terminal["id"] = terminal_id;
  terminal["operating_mode"] = "PDV";
  http::Request request;
  request.method = "PATCH";
  request.bearer(*token).json(Json{{"terminals", Json::array({terminal})}});
  auto result = exchange(std::move(request), "/terminals/v1/setup", kUnreachable, "ativar o modo PDV");
  if (!result.is_ok()) return result;
  // The answer had to be readable JSON with a success status to get here, but its content is not
  // used.
  return Json(nullptr);
}

Result<Json> create_mp_point_order(const std::filesystem::path& data_dir, double amount,
                                   const std::string& external_reference, const payment_settings::SecretVault& vault) {
  // NaN makes every comparison false, so "amount <= 0" alone would let it through. A tiny amount
  // such as 0.004 passes, travels as "0.00" and is left for the provider to refuse.
  if (!std::isfinite(amount) || amount <= 0) return Status::failure("Informe um valor válido");
  auto loaded = load_point_order_settings(data_dir, vault);
  if (!loaded.is_ok()) return loaded.status();

  // Keys are written in the order they are added here, and the tests compare the body as text.
  Json config = Json::object();
  config["payment_method"] =
      Json{{"default_installments", 1}, {"default_type", "credit_card"}, {"installments_cost", "seller"}};
  config["point"] = Json{{"print_on_terminal", "no_ticket"}, {"terminal_id", loaded->terminal_id}};
  Json body = Json::object();
  body["config"] = std::move(config);
  body["description"] = "Venda Quintavo";
  // An ISO 8601 duration of ten minutes.
  body["expiration_time"] = "PT10M";
  body["external_reference"] = external_reference;
  // The amount travels as text with two decimals, 12.5 as "12.50", and not as a JSON number.
  body["transactions"] = Json{{"payments", Json::array({Json{{"amount", shell::two_decimal_text(amount)}}})}};
  body["type"] = "point";

  http::Request request;
  request.method = "POST";
  // The key is built from the reference, so repeating a sale repeats its key and the provider can
  // recognise the duplicate. Each sale therefore needs a reference of its own: "venda_abc" gives
  // "quintavo-venda_abc".
  request.bearer(loaded->token).header("X-Idempotency-Key", "quintavo-" + external_reference).json(body);
  auto result =
      exchange(std::move(request), "/v1/orders", "Não foi possível enviar a cobrança para a Point", "criar a cobrança");
  if (!result.is_ok()) return result;
  return parse_point_order(*result);
}

namespace {

// Check and cancel: the order settings, an id that is not empty, then one
// request to "/v1/orders/<id><suffix>" with the id as one path segment and
// the `headers` given.
Result<Json> order_exchange(const std::filesystem::path& data_dir, const payment_settings::SecretVault& vault,
                            const std::string& order_id, const char* method, std::string_view suffix,
                            std::string_view no_answer, std::string_view action,
                            const std::vector<std::pair<std::string, std::string>>& headers = {}) {
  // Settings come before the id, so when both are wrong the settings text is returned.
  auto loaded = load_point_order_settings(data_dir, vault);
  if (!loaded.is_ok()) return loaded.status();
  // An empty id would leave a path that names no order.
  if (order_id.empty()) return Status::failure(kInvalidOrderId);
  http::Request request;
  request.method = method;
  request.bearer(loaded->token);
  for (const auto& [name, value] : headers) request.header(name, value);
  // Encoding stops an id from changing the path: "a/b" stays one segment, as "a%2Fb".
  return exchange(std::move(request), "/v1/orders/" + http::encode_path_segment(order_id) + std::string(suffix),
                  no_answer, action);
}

}  // namespace

Result<Json> check_mp_point_order(const std::filesystem::path& data_dir, const std::string& order_id,
                                  const payment_settings::SecretVault& vault) {
  auto result = order_exchange(data_dir, vault, order_id, "GET", "", "Não foi possível consultar a cobrança",
                               "consultar a cobrança");
  if (!result.is_ok()) return result;
  return parse_point_order(*result);
}

Result<Json> cancel_mp_point_order(const std::filesystem::path& data_dir, const std::string& order_id,
                                   const payment_settings::SecretVault& vault) {
  // A key of its own for every attempt: a retry after a refusal is a new
  // request, not the refusal replayed. "at_terminal" lets the provider
  // withdraw an order the terminal is already showing.
  std::string key;
  try {
    // Sixteen random bytes become 32 hex digits. A failure to produce them arrives as an
    // exception, which is turned into a status so that the command still answers normally.
    key = "quintavo-cancel-" + shell::random_hex(16);
  } catch (const std::exception& e) {
    return Status::failure("Não foi possível cancelar a cobrança", e.what());
  }
  auto result = order_exchange(data_dir, vault, order_id, "POST", "/cancel", "Não foi possível cancelar a cobrança",
                               "cancelar a cobrança",
                               {{"X-Idempotency-Key", key}, {"x-allow-cancelable-status", "at_terminal"}});
  if (!result.is_ok()) return result;
  // An accepted cancel carries no record, so a caller that needs the order's state has to check
  // it.
  return Json(nullptr);
}

}  // namespace quintavo::point
