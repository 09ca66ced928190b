/*
 * Creates a charge at the provider named in the settings and later asks whether it was paid.
 * Creation picks a provider, posts the sale and reduces the answer to a payment id, the text to
 * pay with and its picture in base64. Nothing is remembered here between the two steps: the
 * payment id handed out must come back unchanged, since the check gets from it what it asks about.
 * Both providers share the HTTP sending and the strict reading of optional keys. Failures meant
 * for the user are Portuguese texts; diagnostic lines have the configured secrets masked.
 */
#include "pix_payment/pix_charges.h"

#include <algorithm>
#include <chrono>

#include "shell/http_client/endpoint.h"
#include "shell/http_client/http_client.h"
#include "mercadopago/mercadopago.h"
#include "pix_payment/provider_endpoints.h"
#include "pix_payment/qr_png.h"
#include "shell/strict_json/strict_json.h"
#include "shell/text/decimal_rounding.h"
#include "shell/text/utf8.h"
#include "shell/text/white_space.h"
#include "shell/secret_settings/secret_settings.h"

namespace quintavo::pix {
namespace {

namespace http = shell::http;
using http::Endpoint;
using mercadopago::mp_api_endpoint;
using payment_settings::load_pix_integration;
using payment_settings::normalize_secret;

using shell::Result;
using shell::Status;

constexpr const char* kNoSettings = "Nenhuma integração Pix configurada";
constexpr const char* kMpUnreachable = "Não foi possível conectar ao Mercado Pago. Verifique sua internet.";
constexpr const char* kMpUnexpected = "Resposta inesperada do Mercado Pago";
constexpr const char* kInvalidPaymentId = "Identificador de cobrança inválido";
constexpr const char* kNoAutoCheck = "Confirmação automática não disponível para este provedor";
constexpr const char* kQrFailed = "Link gerado, mas não foi possível montar o QR Code.";

Status no_mp_token() { return Status::failure(std::string(mercadopago::NO_ACCESS_TOKEN_TEXT)); }

// A standard-error line, every configured secret in it masked.
void diagnostic(const PixIntegrationConfig& config, std::string line) {
  http::write_diagnostic_line(shell::mask_secrets(std::move(line), payment_settings::secret_values(config)));
}

// A client bounded by the PIX time limit, or, when that cannot be built, one
// with the library's defaults.
Result<http::Client> pix_http_client(const Endpoint& endpoint) {
  http::ClientOptions options;
  options.timeout = http::request_time_limit(endpoint, pix_http_timeout_setting());
  options.max_body_bytes = http::kServiceAnswerLimit;
  if (auto client = http::Client::create(options); client.is_ok()) return client;
  http::ClientOptions fallback;
  // The size limit is set again because this is a fresh options object; only the time limit is
  // given up.
  fallback.max_body_bytes = http::kServiceAnswerLimit;
  return http::Client::create(fallback);
}

http::Response send(const Endpoint& endpoint, const http::Request& request) {
  auto client = pix_http_client(endpoint);
  if (!client.is_ok()) {
    http::Response none;
    none.error = "cliente HTTP indisponível";
    return none;
  }
  return client->send(request);
}

// An answer past the size limit is unreadable whatever its status: its
// diagnostic line, then true.
bool oversized(const PixIntegrationConfig& config, const http::Response& response) {
  // Callers ask this before looking at the status, so a 400 with a body past the limit ends as an
  // unexpected answer and does not reach the refusal texts.
  if (!response.over_limit) return false;
  diagnostic(config, "Mercado Pago answer over the size limit (" + http::status_text(response.status) + "): " +
                         response.error);
  return true;
}

// The body as text; empty when it could not be read whole.
std::string body_text(const http::Response& response) {
  return response.body_complete ? shell::repair_utf8(response.body) : std::string();
}

// An optional key of a provider answer: missing or null is absent; another
// type than the one asked for makes the answer unreadable.
enum class Kind { Text, Boolean, Object };

bool kind_matches(const Json& value, Kind kind) {
  switch (kind) {
    case Kind::Text:
      return value.is_string();
    case Kind::Boolean:
      return value.is_boolean();
    case Kind::Object:
      return value.is_object();
  }
  return false;
}

// False when the key holds a value of another kind; `out` points at the value when present.
bool optional_key(const Json& object, const char* key, Kind kind, const Json*& out) {
  // Cleared first, so that true with a null pointer means absent. Callers leave their pointers
  // uninitialised and may read one only after its call returned true; it points into the parsed
  // object and lives no longer than that.
  out = nullptr;
  auto it = object.find(key);
  if (it == object.end() || it->is_null()) return true;
  if (!kind_matches(*it, kind)) return false;
  out = &*it;
  return true;
}

// The parts of a payment answer that creating and checking need. The id stays raw JSON because
// creation judges its type, while a check uses just the status; the two codes are optional because
// a check can do without them.
struct MpPayment {
  Json id;
  std::string status;
  bool has_transaction_data = false;
  std::optional<std::string> qr_code;
  std::optional<std::string> qr_code_base64;
};

// Gives nothing when the body is incomplete, is not an object, lacks an id or a text status, or
// holds an optional key of the wrong type. A missing point_of_interaction is accepted and leaves
// the codes empty.
std::optional<MpPayment> read_mp_payment(const http::Response& response) {
  if (!response.body_complete) return std::nullopt;
  auto value = shell::read_strict_json(response.body);
  if (!value || !value->is_object()) return std::nullopt;
  MpPayment payment;
  auto id = value->find("id");
  auto status = value->find("status");
  if (id == value->end() || status == value->end() || !status->is_string()) return std::nullopt;
  payment.id = *id;
  payment.status = status->get<std::string>();
  const Json *poi, *data, *qr, *qr64;
  if (!optional_key(*value, "point_of_interaction", Kind::Object, poi)) return std::nullopt;
  if (poi) {
    if (!optional_key(*poi, "transaction_data", Kind::Object, data)) return std::nullopt;
    if (data) {
      payment.has_transaction_data = true;
      if (!optional_key(*data, "qr_code", Kind::Text, qr) || !optional_key(*data, "qr_code_base64", Kind::Text, qr64))
        return std::nullopt;
      if (qr) payment.qr_code = qr->get<std::string>();
      if (qr64) payment.qr_code_base64 = qr64->get<std::string>();
    }
  }
  return payment;
}

bool is_non_negative_integer(const Json& value) {
  // The unsigned test comes first, so a value above the signed 64-bit range is accepted without
  // being converted. 7 passes; -1, 7.0 and "7" do not.
  return value.is_number_unsigned() || (value.is_number_integer() && value.get<std::int64_t>() >= 0);
}

bool all_digits(std::string_view text) {
  // The empty check is needed because all_of is true for an empty range. "123" passes, "12/3" and
  // "-1" do not.
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

Json charge(std::string payment_id, std::string qr_code, std::string qr_code_base64) {
  Json out = Json::object();
  out["paymentId"] = std::move(payment_id);
  out["qrCode"] = std::move(qr_code);
  out["qrCodeBase64"] = std::move(qr_code_base64);
  return out;
}

// What a refusal's body says: its "message" and the "description" of each
// "cause", each once, joined by "; "; nothing when it says nothing readable.
std::optional<std::string> refusal_reason(const http::Response& response) {
  if (!response.body_complete) return std::nullopt;
  auto value = shell::parse_strict_json(response.body, shell::kMaxAnswerValues).value;
  if (!value || !value->is_object()) return std::nullopt;
  std::vector<std::string> parts;
  // Trims a text and adds it unless it is blank or already there, keeping the order of arrival.
  // Message "Invalid token" with causes "Invalid token" and "Blocked" gives "Invalid token;
  // Blocked".
  auto add = [&parts](const Json* text) {
    if (!text || !text->is_string()) return;
    std::string part(shell::trim_white_space(text->get_ref<const std::string&>()));
    if (!part.empty() && std::find(parts.begin(), parts.end(), part) == parts.end()) parts.push_back(std::move(part));
  };
  auto message = value->find("message");
  if (message != value->end()) add(&*message);
  auto causes = value->find("cause");
  if (causes != value->end() && causes->is_array()) {
    for (const auto& cause : *causes) {
      if (!cause.is_object()) continue;
      auto description = cause.find("description");
      if (description != cause.end()) add(&*description);
    }
  }
  if (parts.empty()) return std::nullopt;
  std::string joined = parts.front();
  for (std::size_t i = 1; i < parts.size(); ++i) joined += "; " + parts[i];
  return joined;
}

// Checks the token before any request, then tests the answer in a fixed order: no answer, too
// large, refused, unreadable, incomplete. Changing that order changes which text the user sees.
Result<Json> create_mercadopago_charge(const PixIntegrationConfig& config, double amount,
                                       const std::optional<std::string>& description) {
  if (!config.mp_access_token) return no_mp_token();
  auto token = normalize_secret(config.mp_access_token).value_or("");
  if (!mercadopago::is_production_token(token))
    return Status::failure("Access Token inválido. Use a credencial de produção iniciada por " +
                         std::string(mercadopago::MP_PRODUCTION_TOKEN_PREFIX) + ".");

  const auto endpoint = mp_api_endpoint();
  Json body = Json::object();
  body["description"] = description.value_or(std::string(DEFAULT_CHARGE_DESCRIPTION));
  body["payer"] = Json{{"email", pix_payer_email()}};
  body["payment_method_id"] = "pix";
  // The amount the page shows, written in its shortest form; NaN and infinities as null.
  body["transaction_amount"] = shell::round2(amount);
  http::Request request;
  request.method = "POST";
  request.url = endpoint.origin + "/v1/payments";
  // The idempotency key is made from the clock on each call, so calling again asks for a new
  // charge and does not repeat this one.
  request.bearer(token).header("X-Idempotency-Key", new_external_reference()).json(body);

  auto response = send(endpoint, request);
  if (!response.answered) return Status::failure(kMpUnreachable);
  if (oversized(config, response)) return Status::failure(kMpUnexpected);
  const std::string status = http::status_text(response.status);
  if (!response.success()) {
    // Written before the status is judged, so the provider's own words are kept even for 401 and
    // 403, whose texts below leave them out.
    diagnostic(config, "Mercado Pago rejected charge (" + status + "): " + body_text(response));
    if (response.status == 403)
      return Status::failure(
          "O Mercado Pago bloqueou esta credencial para criar cobranças (403). Confirme a identidade e as permissões "
          "da conta ou renove o Access Token de produção.");
    if (response.status == 401)
      return Status::failure(
          "O Mercado Pago não reconheceu o Access Token. Gere uma nova credencial de produção e salve novamente.");
    std::string text = "Mercado Pago recusou a cobrança (status " + status + ")";
    if (auto reason = refusal_reason(response))
      text += ": " + shell::mask_secrets(std::move(*reason), payment_settings::secret_values(config));
    return Status::failure(std::move(text));
  }
  auto payment = read_mp_payment(response);
  // The id becomes the path of every later check: only a plain number is taken.
  if (!payment || !is_non_negative_integer(payment->id)) return Status::failure(kMpUnexpected);
  // A missing transaction_data object and a missing code get different texts, which tells a charge
  // without PIX data from one with only part of it.
  if (!payment->has_transaction_data) return Status::failure("Mercado Pago não retornou os dados do QR Code");
  if (!payment->qr_code || !payment->qr_code_base64) return Status::failure("QR Code ausente na resposta");
  // An id of 123 becomes the text "123", digits alone, which is the form check_mercadopago_charge
  // accepts.
  return charge(payment->id.dump(), *payment->qr_code, *payment->qr_code_base64);
}

struct LinkAnswer {
  std::optional<std::string> slug, url, message;
  std::optional<bool> success;
};

std::optional<LinkAnswer> read_link_answer(std::string_view text) {
  auto value = shell::read_strict_json(text);
  if (!value || !value->is_object()) return std::nullopt;
  LinkAnswer answer;
  const Json *slug, *url, *success, *message;
  if (!optional_key(*value, "slug", Kind::Text, slug) || !optional_key(*value, "url", Kind::Text, url) ||
      !optional_key(*value, "success", Kind::Boolean, success) || !optional_key(*value, "message", Kind::Text, message))
    return std::nullopt;
  if (slug) answer.slug = slug->get<std::string>();
  if (url) answer.url = url->get<std::string>();
  if (success) answer.success = success->get<bool>();
  if (message) answer.message = message->get<std::string>();
  return answer;
}

Result<Json> create_infinitepay_charge(const PixIntegrationConfig& config, double amount,
                                       const std::optional<std::string>& description) {
  if (!config.infinite_handle || shell::is_blank(*config.infinite_handle))
    return Status::failure("Handle da InfinitePay não configurado");
  const std::string& stored = *config.infinite_handle;
  // Leading dollar signs are dropped and later ones stay: "$$loja" becomes "loja", "a$b" is
  // unchanged.
  const auto first = stored.find_first_not_of('$');
  const std::string handle = first == std::string::npos ? std::string() : stored.substr(first);

  const std::string order_nsu = new_external_reference();
  const auto endpoint = infinitepay_endpoint();
  Json item = Json::object();
  item["description"] = description.value_or(std::string(DEFAULT_CHARGE_DESCRIPTION));
  // Sent in hundredths, where the Mercado Pago body carries reais: 12.50 goes out as 1250 here and
  // as 12.5 there.
  item["price"] = shell::hundredths(amount);
  item["quantity"] = 1;
  Json body = Json::object();
  body["handle"] = handle;
  body["items"] = Json::array({item});
  body["order_nsu"] = order_nsu;
  http::Request request;
  request.method = "POST";
  request.url = endpoint.origin + "/links";
  request.json(body);

  auto response = send(endpoint, request);
  if (!response.answered) return Status::failure("Não foi possível conectar à InfinitePay. Verifique sua internet.");
  const std::string status = http::status_text(response.status);
  const std::string text = body_text(response);
  // The body is read before the status is judged, because a refusal's message comes from it. So an
  // error page that is not JSON ends as an unexpected answer, whatever its status.
  auto answer = read_link_answer(text);
  if (!answer) {
    diagnostic(config, "InfinitePay: resposta inesperada (" + status + "): " + text);
    return Status::failure("Resposta inesperada da InfinitePay");
  }
  // An absent success is not equal to false, so only an explicit false refuses a link whose HTTP
  // status was good.
  if (!response.success() || answer->success == false) {
    diagnostic(config, "InfinitePay recusou o link (" + status + "): " + text);
    if (answer->message) return Status::failure(*answer->message);
    return Status::failure("InfinitePay recusou a criação do link (status " + status + ")");
  }
  if (!answer->url) return Status::failure("InfinitePay não retornou o link de pagamento");
  auto png = qr_code_png(*answer->url);
  if (!png) return Status::failure(kQrFailed);

  // The payment id here is a JSON text of three values, all that check_infinitepay_charge needs to
  // ask about the order. An absent slug is written as null and read back as absent.
  Json id = Json::object();
  id["order_nsu"] = order_nsu;
  id["slug"] = answer->slug ? Json(*answer->slug) : Json(nullptr);
  id["handle"] = handle;
  return charge(id.dump(), *answer->url, base64_encode(*png));
}

Json charge_status(std::string_view status) { return Json{{"status", status}}; }

Result<Json> check_mercadopago_charge(const PixIntegrationConfig& config, const std::string& payment_id) {
  if (!config.mp_access_token) return no_mp_token();
  // Tested before the id goes into the URL, so a text such as "12/3" or an InfinitePay id is
  // turned away without a request.
  if (!all_digits(payment_id)) return Status::failure(kInvalidPaymentId);
  const auto endpoint = mp_api_endpoint();
  http::Request request;
  request.url = endpoint.origin + "/v1/payments/" + http::encode_path_segment(payment_id);
  request.bearer(*config.mp_access_token);
  auto response = send(endpoint, request);
  if (!response.answered) return Status::failure(kMpUnreachable);
  if (oversized(config, response)) return Status::failure(kMpUnexpected);
  if (!response.success()) {
    const std::string status = http::status_text(response.status);
    diagnostic(config, "Mercado Pago status check failed (" + status + ") for payment " + payment_id);
    return Status::failure("Mercado Pago retornou erro (status " + status + ") ao consultar o status");
  }
  auto payment = read_mp_payment(response);
  if (!payment) return Status::failure(kMpUnexpected);
  // Provider states are narrowed to five. in_process counts as pending, and a state not listed,
  // such as refunded, becomes unknown rather than an error.
  const std::string& s = payment->status;
  if (s == "approved") return charge_status("approved");
  if (s == "pending" || s == "in_process") return charge_status("pending");
  if (s == "rejected") return charge_status("rejected");
  if (s == "cancelled") return charge_status("cancelled");
  return charge_status("unknown");
}

// A link paid by card: {"status":"approved","method":"credito"|"debito",
// "installments":n,"paidAmount":reais} from "capture_method", "installments"
// and "paid_amount" (cents, what the customer paid, interest included); nothing
// for a PIX payment or a capture method we do not know.
std::optional<Json> card_capture(const Json& answer) {
  auto method = answer.find("capture_method");
  if (method == answer.end() || !method->is_string()) return std::nullopt;
  const std::string& capture = method->get_ref<const std::string&>();
  // Nothing here does not mean unpaid: check_infinitepay_charge has already seen paid and then
  // answers a plain approved.
  if (capture != "credit_card" && capture != "debit_card") return std::nullopt;
  const bool credit = capture == "credit_card";
  Json out = charge_status("approved");
  out["method"] = credit ? "credito" : "debito";
  // One instalment stands unless a credit answer gives a whole number from 1 to 24. Credit with 3
  // gives 3, credit with 25 gives 1, and debit gives 1 whatever was sent.
  std::int64_t installments = 1;
  auto given = answer.find("installments");
  if (credit && given != answer.end() && given->is_number_integer() && given->get<std::int64_t>() >= 1 &&
      given->get<std::int64_t>() <= 24)
    installments = given->get<std::int64_t>();
  out["installments"] = installments;
  auto paid = answer.find("paid_amount");
  // Whole cents up to 10,000,000,000, that is 100,000,000.00 reais; 1999 becomes 19.99. Another
  // value leaves paidAmount out, and the payment still counts as approved.
  if (paid != answer.end() && is_non_negative_integer(*paid) && paid->get<std::uint64_t>() <= 10'000'000'000ull)
    out["paidAmount"] = static_cast<double>(paid->get<std::uint64_t>()) / 100.0;
  return out;
}

struct InfinitePayHandle {
  std::string order_nsu;
  std::optional<std::string> slug;
  std::string handle;
};

std::optional<InfinitePayHandle> read_infinitepay_handle(std::string_view text) {
  auto value = shell::read_strict_json(text);
  if (!value || !value->is_object()) return std::nullopt;
  // order_nsu and handle must be texts, while slug may be missing or null. Id text that fails here
  // is reported as an invalid id, not as pending.
  auto order = value->find("order_nsu");
  auto handle = value->find("handle");
  if (order == value->end() || !order->is_string() || handle == value->end() || !handle->is_string())
    return std::nullopt;
  const Json* slug;
  if (!optional_key(*value, "slug", Kind::Text, slug)) return std::nullopt;
  InfinitePayHandle out{order->get<std::string>(), std::nullopt, handle->get<std::string>()};
  if (slug) out.slug = slug->get<std::string>();
  return out;
}

// Takes no settings, because the handle travels inside the id: a check still asks about the
// account that made the link after the configured handle changes.
Result<Json> check_infinitepay_charge(const std::string& payment_id) {
  auto id = read_infinitepay_handle(payment_id);
  if (!id) return Status::failure(kInvalidPaymentId);
  const auto endpoint = infinitepay_endpoint();
  Json body = Json::object();
  body["handle"] = id->handle;
  body["order_nsu"] = id->order_nsu;
  body["slug"] = id->slug ? Json(*id->slug) : Json(nullptr);
  body["transaction_nsu"] = "";
  http::Request request;
  request.method = "POST";
  request.url = endpoint.origin + "/payment_check";
  request.json(body);
  auto response = send(endpoint, request);
  // From here on a doubtful answer is pending, not a failure: no connection, unreadable JSON, a
  // key of the wrong type. Approval needs both success and paid to be present and true, so a lost
  // connection is neither a payment nor an error.
  const Json pending = charge_status("pending");
  if (!response.answered) return pending;
  auto value = shell::parse_strict_json(body_text(response), shell::kMaxAnswerValues).value;
  if (!value || !value->is_object()) return pending;
  const Json *success, *paid;
  if (!optional_key(*value, "success", Kind::Boolean, success) || !optional_key(*value, "paid", Kind::Boolean, paid))
    return pending;
  if (!(success && success->get<bool>() && paid && paid->get<bool>())) return pending;
  return card_capture(*value).value_or(charge_status("approved"));
}

}  // namespace

std::string new_external_reference() {
  auto since = std::chrono::system_clock::now().time_since_epoch();
  // A clock set before 1970 would give a negative count, whose minus sign is avoided by using 0.
  auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(since).count();
  return "quintavo-" + std::to_string(ns > 0 ? ns : 0);
}

// Works from settings given by the caller, without loading any, and matches provider names
// exactly. A name it does not know is refused with that name in the text.
Result<Json> create_pix_charge_for_provider(const PixIntegrationConfig& config, double amount,
                                            const std::optional<std::string>& description) {
  if (config.provider == "none") return Status::failure(kNoSettings);
  if (config.provider == "mercadopago") return create_mercadopago_charge(config, amount, description);
  if (config.provider == "infinitepay") return create_infinitepay_charge(config, amount, description);
  return Status::failure("Confirmação automática ainda não implementada para \"" + config.provider + "\".");
}

Result<Json> create_pix_charge(const std::filesystem::path& data_dir, double amount,
                               std::optional<std::string> description, const SecretVault& vault) {
  auto config = load_pix_integration(data_dir, vault);
  if (!config) return Status::failure(kNoSettings);
  return create_pix_charge_for_provider(*config, amount, description);
}

// Uses the provider configured now, not the one that made the charge. After a switch the old id is
// not sent to the wrong provider: an InfinitePay id is not all digits, and a Mercado Pago id such
// as 123 is not a JSON object.
Result<Json> check_pix_charge(const std::filesystem::path& data_dir, const std::string& payment_id,
                              const SecretVault& vault) {
  auto config = load_pix_integration(data_dir, vault);
  if (!config) return Status::failure(kNoSettings);
  if (config->provider == "mercadopago") return check_mercadopago_charge(*config, payment_id);
  if (config->provider == "infinitepay") return check_infinitepay_charge(payment_id);
  return Status::failure(kNoAutoCheck);
}

}  // namespace quintavo::pix
