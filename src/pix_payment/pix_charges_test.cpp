/*
 * Drives create_pix_charge and check_pix_charge against a fake HTTP provider and compares the
 * request sent, the answer returned and the text on standard error. A shared fixture supplies a
 * temporary settings folder, an in-memory secret store and environment variables that point both
 * API bases at the fake. A test first writes the settings, then queues an answer with push or
 * set_default, makes the call, and last reads the recorded requests back. The two tables of
 * provider answers run as parameterised tests, one test per row. Expected texts are compared byte
 * for byte, so changing a message, a key order or a number format breaks a test here.
 */
#include "pix_payment/pix_charges.h"

#include <glib.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <regex>

#include "shell/testing/memory_credential_store.h"
#include "shell/http_client/http_client.h"
#include "shell/runtime.h"
#include "shell/strict_json/strict_json.h"
#include "shell/testing/concurrent_calls.h"
#include "shell/testing/decimal_comma_locale.h"
#include "shell/testing/fake_provider.h"
#include "shell/testing/peak_memory.h"
#include "shell/testing/qr_decode.h"
#include "shell/testing/temp_dir.h"

namespace quintavo::pix {
namespace {

using payment_settings::PIX_SECRET_KEYS;
using payment_settings::PIX_SECRET_SERVICE;

using shell::Result;
using namespace std::chrono_literals;
using quintavo::testing::FakeAnswer;
using quintavo::testing::FakeProvider;
using quintavo::testing::RecordedRequest;
using quintavo::testing::ScopedEnv;
using quintavo::testing::StderrCapture;

// Starts with APP_USR- and is well over 20 bytes long, so it passes the token check that refuses
// the 20-byte and TEST- values in RefusalsBeforeAnyRequest.
const std::string kToken = "APP_USR-7000000000000000-010101-abcdef";
// The fixture hands this over through the environment, and it must come back as payer.email in the
// Mercado Pago bodies.
const std::string kEmail = "caixa@loja.test";
constexpr const char* kMpUnreachable = "Não foi possível conectar ao Mercado Pago. Verifique sua internet.";
constexpr const char* kIpUnreachable = "Não foi possível conectar à InfinitePay. Verifique sua internet.";
constexpr const char* kMpUnexpected = "Resposta inesperada do Mercado Pago";
constexpr const char* kIpUnexpected = "Resposta inesperada da InfinitePay";
// Serves both as the link the fake returns and as the text expected from decoding the drawn QR
// code.
const std::string kLink = "https://checkout.infinitepay.io/loja/abc123";

// The id is spliced in without quotes, so a caller chooses its JSON type: "987" gives a number,
// "\"123\"" a text, "-5" a negative and "1.5" a fraction. The status is always put between quotes.
std::string mp_payment(const std::string& id = "123456789", const std::string& status = "pending") {
  return R"({"id":)" + id + R"(,"status":")" + status +
         R"(","point_of_interaction":{"type":"PIX","transaction_data":{"qr_code":"00020126PIXCODE",)"
         R"("qr_code_base64":"iVBORw0KGgo="}}})";
}

// Reads the picture back into text, so a test checks what a scanner would see and not the bytes of
// the image.
std::string zbar_text(const std::string& base64_png) {
  gsize size = 0;
  // GLib allocates the decoded buffer and the caller owns it, hence the g_free deleter. The length
  // has to come from size, because a PNG holds zero bytes and a plain C string would end at the
  // first one.
  std::unique_ptr<guchar, decltype(&g_free)> bytes(g_base64_decode(base64_png.c_str(), &size), &g_free);
  return quintavo::testing::decode_qr_png(std::string(reinterpret_cast<const char*>(bytes.get()), size));
}

// Member order matters. The vault keeps a pointer to the store and the two base addresses come
// from fake.origin(), so the store and the fake must be declared first; destruction in reverse
// then drops the environment values while the fake still exists.
class PixCharges : public ::testing::Test {
 protected:
  quintavo::testing::TempDir dir;
  shell::MemoryCredentialStore store;
  SecretVault vault{&store, std::string(PIX_SECRET_SERVICE)};
  FakeProvider fake;
  ScopedEnv mp_base{"QUINTAVO_TEST_MP_API_BASE", fake.origin()};
  ScopedEnv ip_base{"QUINTAVO_TEST_INFINITEPAY_API_BASE", fake.origin()};
  ScopedEnv email{"QUINTAVO_TEST_PIX_PAYER_EMAIL", kEmail};
  // 600 ms lies well below the 2 s delays of the slow answers, so these run into the time limit
  // without holding up the suite. Tests that need a longer wait set their own value over this one.
  ScopedEnv timeout{"QUINTAVO_TEST_HTTP_TIMEOUT_MS", "600"};

  // Settings as the file and the store hold them (the store entries as given).
  void settings(const std::string& file_json, std::map<std::string, std::string> secrets = {}) {
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // next call reads it. Opening it also discards the former settings, while earlier entries in
    // the store stay until they are overwritten or removed.
    std::ofstream(dir.path() / "pix_integration.json") << file_json;
    for (const auto& [k, v] : secrets) store.set(vault.service, k, v);
  }
  // Puts the token into the store as given, past save_pix_integration, so a test can plant blanks,
  // quotes or line breaks and see what the charge code makes of them.
  void mercadopago(const std::string& token = kToken) {
    settings(R"({"provider":"mercadopago"})", {{"mpAccessToken", token}});
  }
  // Built through Json so that a handle with special characters is escaped properly. A token
  // stored earlier in the same test remains in the store.
  void infinitepay(const std::string& handle = "loja") {
    settings(Json{{"provider", "infinitepay"}, {"infiniteHandle", handle}}.dump());
  }
  // The default 10.125 is exact in binary and sits right on a half cent, so it shows the rounding:
  // 10.13 in a Mercado Pago body, 1013 cents in an InfinitePay one.
  Result<Json> create(double amount = 10.125, std::optional<std::string> description = std::nullopt) {
    return create_pix_charge(dir.path(), amount, std::move(description), vault);
  }
  Result<Json> check(const std::string& id) { return check_pix_charge(dir.path(), id, vault); }
  // ASSERT macros cannot be used in a function that returns a value, so a wrong count is recorded
  // and the test goes on. With no request at all an empty record is returned, which makes the
  // later comparisons fail instead of indexing an empty list.
  RecordedRequest only_request() {
    auto seen = fake.requests();
    EXPECT_EQ(seen.size(), 1u);
    return seen.empty() ? RecordedRequest{} : seen[0];
  }
};

TEST_F(PixCharges, MercadoPagoChargeRequestAndAnswer) {
  mercadopago("  '\"" + kToken + "\"' ");  // stored by hand with blanks and quotes
  fake.push(FakeAnswer::json(201, mp_payment()));
  // Taken before the call, so it is a lower bound for the time inside the idempotency key.
  auto started = std::chrono::system_clock::now().time_since_epoch();
  auto outcome = create(10.125);
  ASSERT_TRUE(outcome.is_ok()) << outcome.message();
  // The provider's numeric id has to come out as text, because the same string is later handed to
  // check_pix_charge.
  EXPECT_EQ(outcome.value().dump(),
            R"({"paymentId":"123456789","qrCode":"00020126PIXCODE","qrCodeBase64":"iVBORw0KGgo="})");

  auto r = only_request();
  EXPECT_EQ(r.method, "POST");
  EXPECT_EQ(r.target, "/v1/payments");
  // Checked as yes or no, so a failure reports a fixed sentence and does not print the header with
  // the token.
  EXPECT_TRUE(r.has_bearer(kToken)) << "Authorization is not the expected bearer token";
  EXPECT_EQ(r.header("Content-Type"), "application/json");
  EXPECT_EQ(r.body, R"({"description":"Venda Quintavo","payer":{"email":"caixa@loja.test"},"payment_method_id":"pix",)"
                    R"("transaction_amount":10.13})");  // what the page shows
  // A missing header becomes an empty text, which fails the pattern below with a readable message.
  auto key = r.header("X-Idempotency-Key").value_or("");
  std::smatch m;
  // The match results point into key, so key has to stay alive and unchanged while m is used.
  ASSERT_TRUE(std::regex_match(key, m, std::regex("quintavo-([0-9]+)"))) << key;
  // Nanoseconds since 1970 are a 19-digit number, which still fits the signed 64-bit result.
  auto ns = std::stoll(m[1]);
  EXPECT_GE(ns, std::chrono::duration_cast<std::chrono::nanoseconds>(started).count());
}

TEST_F(PixCharges, MercadoPagoBodyCarriesTheShownAmountAndTheDescriptionAsGiven) {
  struct Case {
    double amount;
    std::optional<std::string> description;
    const char* body;
  };
  // Amounts are rounded to cents before they are sent. 1.005 is stored in binary slightly below
  // its written value, yet must give 1.01 and not 1.00. 10 is written as 10.0 because the amount
  // stays a floating-point number, and NaN turns into null. An empty description is sent as it is;
  // the default text stands in only when no description is given.
  const Case cases[] = {
      {19.99, "Cerveja 600 ml",
       R"({"description":"Cerveja 600 ml","payer":{"email":"caixa@loja.test"},"payment_method_id":"pix","transaction_amount":19.99})"},
      {10, "",
       R"({"description":"","payer":{"email":"caixa@loja.test"},"payment_method_id":"pix","transaction_amount":10.0})"},
      {1.005, "Troco",
       R"({"description":"Troco","payer":{"email":"caixa@loja.test"},"payment_method_id":"pix","transaction_amount":1.01})"},
      {-1.5, std::nullopt,
       R"({"description":"Venda Quintavo","payer":{"email":"caixa@loja.test"},"payment_method_id":"pix","transaction_amount":-1.5})"},
      {std::nan(""), std::nullopt,
       R"({"description":"Venda Quintavo","payer":{"email":"caixa@loja.test"},"payment_method_id":"pix","transaction_amount":null})"},
  };
  mercadopago();
  for (const auto& c : cases) {
    // Each charge uses up one queued answer, so one is pushed per round.
    fake.push(FakeAnswer::json(201, mp_payment()));
    EXPECT_TRUE(create(c.amount, c.description).is_ok());
    EXPECT_EQ(fake.requests().back().body, c.body);
  }
}

// JSON needs a decimal point whatever the locale says. A body built with printf-style formatting
// would carry 19,99 here, which JSON reads as two separate values.
TEST_F(PixCharges, AmountsIgnoreADecimalCommaLocale) {
  mercadopago();
  fake.push(FakeAnswer::json(201, mp_payment()));
  quintavo::testing::DecimalCommaLocale locale;
  char printed[16];
  std::snprintf(printed, sizeof printed, "%.2f", 19.99);
  // Proves that the comma locale is really in force. Without this check the test would also pass
  // where the locale had no effect, and show nothing.
  ASSERT_STREQ(printed, "19,99");
  ASSERT_TRUE(create(19.99).is_ok());
  // The closing brace belongs to the searched text, so further digits after 19.99 would fail too.
  EXPECT_NE(fake.requests().back().body.find(R"("transaction_amount":19.99})"), std::string::npos)
      << fake.requests().back().body;
}

// One provider answer that must make create_pix_charge fail, with the text for the user and the
// output for the log kept apart.
struct MpAnswerCase {
  const char* name;
  FakeAnswer answer;
  const char* error;
  // Bytes that are not valid UTF-8 are replaced before printing: in status_499 the answer's \xff
  // comes out as EF BF BD, the replacement character. An empty text means that nothing may be
  // printed.
  std::string diagnostic;  // the standard-error output expected
};

// GoogleTest finds this overload by argument lookup and prints the case name; otherwise it would
// dump the raw bytes of the struct.
void PrintTo(const MpAnswerCase& c, std::ostream* os) { *os << c.name; }

// Joins the fixture with a parameter, so a row starts with its own folder, store and fake server.
class MercadoPagoAnswers : public PixCharges, public ::testing::WithParamInterface<MpAnswerCase> {};

// A refusal's text gathers the provider's message and the cause descriptions. In
// status_400_message_and_causes the first cause repeats the message and is dropped, the second is
// trimmed of its blanks, and the third has no description and is skipped, which leaves "Invalid
// transaction_amount; Invalid users involved".
TEST_P(MercadoPagoAnswers, BecomeTheirTexts) {
  const auto& c = GetParam();
  mercadopago();
  fake.push(c.answer);
  StderrCapture err;
  auto outcome = create();
  // Ends the capture before the assertions, so it holds just what the call itself printed.
  auto diagnostics = err.finish();
  ASSERT_FALSE(outcome.is_ok());
  EXPECT_EQ(outcome.message(), c.error);
  EXPECT_EQ(diagnostics, c.diagnostic);
  // One request per row: a failed charge is not sent again by itself.
  EXPECT_EQ(fake.request_count(), 1u);
}

// Nothing arrives within the 600 ms limit, not even the status line, so the call counts as not
// having reached the provider.
FakeAnswer slow_head() { return FakeAnswer::json(201, mp_payment()).delayed(2s); }
// The head and five bytes of the body arrive, then the sender stalls past the time limit. The
// provider was reached, so this is an unreadable answer and not a failed connection.
FakeAnswer slow_body(int status, std::string body) {
  return FakeAnswer::json(status, std::move(body)).stalled_after(5, 2s);
}
// The connection ends five bytes into the body, which leaves JSON that cannot be read whole.
FakeAnswer cut_body(int status, std::string body) { return FakeAnswer::json(status, std::move(body)).cut_after(5); }

// The rows follow how far an answer gets. Without a head the provider is unreachable. A success
// status with a body that is cut, repeats a key or has a wrong type is unexpected. A readable
// payment without transaction_data lacks the QR data, and one with just half of the pair lacks the
// QR code. 401 and 403 have texts of their own, while other refusals quote the status and any
// reason found. When the body of a refusal cannot be read, as in status_500_cut_body, the status
// stands alone.
INSTANTIATE_TEST_SUITE_P(
    Cases, MercadoPagoAnswers,
    ::testing::Values(
        MpAnswerCase{"no_point_of_interaction", FakeAnswer::json(201, R"({"id":1,"status":"pending"})"),
                     "Mercado Pago não retornou os dados do QR Code", ""},
        MpAnswerCase{"no_transaction_data",
                     FakeAnswer::json(201, R"({"id":1,"status":"pending","point_of_interaction":{"type":"PIX"}})"),
                     "Mercado Pago não retornou os dados do QR Code", ""},
        MpAnswerCase{
            "null_transaction_data",
            FakeAnswer::json(201, R"({"id":1,"status":"pending","point_of_interaction":{"transaction_data":null}})"),
            "Mercado Pago não retornou os dados do QR Code", ""},
        MpAnswerCase{
            "qr_code_without_base64",
            FakeAnswer::json(
                201, R"({"id":1,"status":"pending","point_of_interaction":{"transaction_data":{"qr_code":"000201"}}})"),
            "QR Code ausente na resposta", ""},
        MpAnswerCase{
            "base64_without_qr_code",
            FakeAnswer::json(
                201,
                R"({"id":1,"status":"pending","point_of_interaction":{"transaction_data":{"qr_code_base64":"iVBO"}}})"),
            "QR Code ausente na resposta", ""},
        MpAnswerCase{"text_id", FakeAnswer::json(201, mp_payment("\"123\"")), kMpUnexpected, ""},
        MpAnswerCase{"negative_id", FakeAnswer::json(201, mp_payment("-5")), kMpUnexpected, ""},
        MpAnswerCase{"fractional_id", FakeAnswer::json(201, mp_payment("1.5")), kMpUnexpected, ""},
        MpAnswerCase{"missing_id", FakeAnswer::json(201, R"({"status":"pending"})"), kMpUnexpected, ""},
        MpAnswerCase{"missing_status", FakeAnswer::json(201, R"({"id":1})"), kMpUnexpected, ""},
        MpAnswerCase{
            "numeric_qr_code",
            FakeAnswer::json(
                201,
                R"({"id":1,"status":"p","point_of_interaction":{"transaction_data":{"qr_code":1,"qr_code_base64":"x"}}})"),
            kMpUnexpected, ""},
        MpAnswerCase{"duplicate_key", FakeAnswer::json(201, R"({"id":1,"id":2,"status":"pending"})"), kMpUnexpected,
                     ""},
        MpAnswerCase{"not_json", FakeAnswer::json(200, "<html>ok</html>"), kMpUnexpected, ""},
        MpAnswerCase{"empty_body", FakeAnswer::json(200, ""), kMpUnexpected, ""},
        MpAnswerCase{"trailing_garbage", FakeAnswer::json(201, mp_payment() + "x"), kMpUnexpected, ""},
        MpAnswerCase{"body_cut_short", cut_body(201, mp_payment()), kMpUnexpected, ""},
        MpAnswerCase{"time_limit_inside_body", slow_body(201, mp_payment()), kMpUnexpected, ""},
        MpAnswerCase{
            "status_401", FakeAnswer::json(401, R"({"message":"invalid access token"})"),
            "O Mercado Pago não reconheceu o Access Token. Gere uma nova credencial de produção e salve novamente.",
            "Mercado Pago rejected charge (401 Unauthorized): {\"message\":\"invalid access token\"}\n"},
        MpAnswerCase{"status_403", FakeAnswer::json(403, R"({"code":"PA_UNAUTHORIZED"})"),
                     "O Mercado Pago bloqueou esta credencial para criar cobranças (403). Confirme a identidade e as "
                     "permissões da conta ou renove o Access Token de produção.",
                     "Mercado Pago rejected charge (403 Forbidden): {\"code\":\"PA_UNAUTHORIZED\"}\n"},
        MpAnswerCase{"status_400", FakeAnswer::json(400, R"({"message":"bad"})"),
                     "Mercado Pago recusou a cobrança (status 400 Bad Request): bad",
                     "Mercado Pago rejected charge (400 Bad Request): {\"message\":\"bad\"}\n"},
        MpAnswerCase{"status_400_message_and_causes",
                     FakeAnswer::json(400, R"({"message":"Invalid transaction_amount","error":"bad_request",)"
                                           R"("cause":[{"code":4037,"description":"Invalid transaction_amount"},)"
                                           R"({"code":2034,"description":" Invalid users involved "},{"code":1}]})"),
                     "Mercado Pago recusou a cobrança (status 400 Bad Request): Invalid transaction_amount; Invalid "
                     "users involved",
                     "Mercado Pago rejected charge (400 Bad Request): {\"message\":\"Invalid transaction_amount\","
                     "\"error\":\"bad_request\",\"cause\":[{\"code\":4037,\"description\":\"Invalid "
                     "transaction_amount\"},{\"code\":2034,\"description\":\" Invalid users involved \"},"
                     "{\"code\":1}]}\n"},
        MpAnswerCase{"status_400_only_causes", FakeAnswer::json(400, R"({"message":5,"cause":[{"description":"payer.email"}]})"),
                     "Mercado Pago recusou a cobrança (status 400 Bad Request): payer.email",
                     "Mercado Pago rejected charge (400 Bad Request): {\"message\":5,\"cause\":[{\"description\":"
                     "\"payer.email\"}]}\n"},
        MpAnswerCase{"status_400_repeated_key", FakeAnswer::json(400, R"({"message":"a","message":"b"})"),
                     "Mercado Pago recusou a cobrança (status 400 Bad Request)",
                     "Mercado Pago rejected charge (400 Bad Request): {\"message\":\"a\",\"message\":\"b\"}\n"},
        MpAnswerCase{"status_404", FakeAnswer::json(404, ""), "Mercado Pago recusou a cobrança (status 404 Not Found)",
                     "Mercado Pago rejected charge (404 Not Found): \n"},
        MpAnswerCase{"status_422", FakeAnswer::json(422, "{}"),
                     "Mercado Pago recusou a cobrança (status 422 Unprocessable Entity)",
                     "Mercado Pago rejected charge (422 Unprocessable Entity): {}\n"},
        MpAnswerCase{"status_499", FakeAnswer::json(499, "gone \xff"),
                     "Mercado Pago recusou a cobrança (status 499 <unknown status code>)",
                     "Mercado Pago rejected charge (499 <unknown status code>): gone \xEF\xBF\xBD\n"},
        MpAnswerCase{"status_500_cut_body", cut_body(500, R"({"message":"internal"})"),
                     "Mercado Pago recusou a cobrança (status 500 Internal Server Error)",
                     "Mercado Pago rejected charge (500 Internal Server Error): \n"},
        MpAnswerCase{"closed_before_answer", FakeAnswer::closed(), kMpUnreachable, ""},
        MpAnswerCase{"time_limit_before_head", slow_head(), kMpUnreachable, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PixCharges, SecretsNeverReachStandardError) {
  const std::string marker(payment_settings::KEPT_SECRET_MARKER);
  // Stored by hand with blanks and quotes; the provider echoes the token it was sent.
  mercadopago("  '" + kToken + "' ");
  // This token plays no part in the request, yet it must be masked when the provider's answer
  // contains it.
  store.set(vault.service, "mpRefreshToken", "TG-refresh-9");
  fake.push(FakeAnswer::json(400, R"({"message":"bad token )" + kToken + R"(","refresh":"TG-refresh-9"})"));
  StderrCapture err;
  // The store holds the token with blanks and quotes, while the answer echoes the bare form that
  // was sent, so masking must match the cleaned token. It covers the message shown to the user as
  // well as the log line.
  EXPECT_EQ(create().message(), "Mercado Pago recusou a cobrança (status 400 Bad Request): bad token " + marker);
  EXPECT_EQ(err.finish(), "Mercado Pago rejected charge (400 Bad Request): {\"message\":\"bad token " + marker +
                              "\",\"refresh\":\"" + marker + "\"}\n");

  infinitepay();
  // The InfinitePay request carries no Authorization header, but a secret found in the store is
  // still masked in its log line.
  store.set(vault.service, "pbToken", "pb-secret-1");
  fake.push(FakeAnswer::json(422, R"({"success":false,"echo":"pb-secret-1"})"));
  // The first capture was finished above, so a second one can begin in the same test.
  StderrCapture ip_err;
  EXPECT_FALSE(create().is_ok());
  EXPECT_EQ(ip_err.finish(), "InfinitePay recusou o link (422 Unprocessable Entity): {\"success\":false,\"echo\":\"" +
                                 marker + "\"}\n");
}

TEST_F(PixCharges, ClosedPortIsUnreachable) {
  // Takes the place of the fixture's address until the test ends. A refused connection must give
  // the same text as one that is closed without an answer.
  ScopedEnv closed("QUINTAVO_TEST_MP_API_BASE", quintavo::testing::closed_port_origin());
  mercadopago();
  EXPECT_EQ(create().message(), kMpUnreachable);
  ScopedEnv closed_ip("QUINTAVO_TEST_INFINITEPAY_API_BASE", quintavo::testing::closed_port_origin());
  infinitepay();
  EXPECT_EQ(create().message(), kIpUnreachable);
}

// Settings that cannot work are refused before the network is touched. Each row is tried on both
// commands, because create names the unsupported provider while check answers with one common
// text.
TEST_F(PixCharges, RefusalsBeforeAnyRequest) {
  struct Case {
    const char* name;
    std::string file;
    std::map<std::string, std::string> secrets;
    // Expected from create_pix_charge.
    const char* create_error;
    // Expected from check_pix_charge; with nullptr the check is not called for that row.
    const char* check_error;
  };
  // Provider names are compared with their case, so "MercadoPago" is unsupported. A missing token
  // and a bad one give different texts: the stored value "\"\"" is not empty, but nothing is left
  // of it once the quotes are stripped, so it is invalid. The 20-byte token has the right prefix
  // and fails on its length. The blank handle holds a space, a tab and a no-break space, which all
  // count as blanks.
  const Case cases[] = {
      {"no_settings", "", {}, "Nenhuma integração Pix configurada", "Nenhuma integração Pix configurada"},
      {"unreadable_settings",
       R"({"provider":"mercadopago"}x)",
       {{"mpAccessToken", kToken}},
       "Nenhuma integração Pix configurada",
       "Nenhuma integração Pix configurada"},
      {"provider_none",
       R"({"provider":"none"})",
       {},
       "Nenhuma integração Pix configurada",
       "Confirmação automática não disponível para este provedor"},
      {"provider_efi",
       R"({"provider":"efi"})",
       {},
       "Confirmação automática ainda não implementada para \"efi\".",
       "Confirmação automática não disponível para este provedor"},
      {"provider_in_other_case",
       R"({"provider":"MercadoPago"})",
       {{"mpAccessToken", kToken}},
       "Confirmação automática ainda não implementada para \"MercadoPago\".",
       "Confirmação automática não disponível para este provedor"},
      {"no_token",
       R"({"provider":"mercadopago"})",
       {},
       "Access Token do Mercado Pago não configurado",
       "Access Token do Mercado Pago não configurado"},
      {"token_of_20_bytes",
       R"({"provider":"mercadopago"})",
       {{"mpAccessToken", "APP_USR-123456789012"}},
       "Access Token inválido. Use a credencial de produção iniciada por APP_USR-.",
       nullptr},
      {"test_token",
       R"({"provider":"mercadopago"})",
       {{"mpAccessToken", "TEST-7000000000000000-0101"}},
       "Access Token inválido. Use a credencial de produção iniciada por APP_USR-.",
       nullptr},
      {"quotes_only_token",
       R"({"provider":"mercadopago"})",
       {{"mpAccessToken", "\"\""}},
       "Access Token inválido. Use a credencial de produção iniciada por APP_USR-.",
       nullptr},
      {"no_handle", R"({"provider":"infinitepay"})", {}, "Handle da InfinitePay não configurado", nullptr},
      {"blank_handle",
       R"({"provider":"infinitepay","infiniteHandle":" \t\u00a0"})",
       {},
       "Handle da InfinitePay não configurado",
       nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // settings() overwrites but does not clear, so the file and the secrets of the previous row
    // must go first. Otherwise a token left over from test_token would change the outcome of a
    // later row.
    std::filesystem::remove(dir.path() / "pix_integration.json");
    for (auto key : PIX_SECRET_KEYS) store.remove(vault.service, key);
    // An empty text means that no settings file exists at all, which differs from a file with
    // nothing usable in it.
    if (!c.file.empty()) settings(c.file, c.secrets);
    EXPECT_EQ(create().message(), c.create_error);
    if (c.check_error) {
      EXPECT_EQ(check("123").message(), c.check_error);
    }
  }
  // Checked once after the loop, so it covers both commands over the whole table.
  EXPECT_EQ(fake.request_count(), 0u);
}

// The token begins correctly and passes the format check. A line break inside a header value would
// end the Authorization header and begin another, so the request is given up before sending and
// reported with the unreachable text.
TEST_F(PixCharges, TokenWithALineBreakSendsNothing) {
  mercadopago(kToken + "\r\nX-Evil: 1");
  EXPECT_EQ(create().message(), kMpUnreachable);
  EXPECT_EQ(check("123").message(), kMpUnreachable);
  EXPECT_EQ(fake.request_count(), 0u);
}

TEST_F(PixCharges, MercadoPagoCheckRequestAndStatuses) {
  // The left side is the provider's word, the right side the answer. in_process counts as pending,
  // while a word outside the known ones, including a known one in capitals, becomes unknown and
  // not an error.
  const std::pair<const char*, const char*> cases[] = {
      {"approved", "approved"},   {"pending", "pending"},    {"in_process", "pending"}, {"rejected", "rejected"},
      {"cancelled", "cancelled"}, {"authorized", "unknown"}, {"APPROVED", "unknown"},
  };
  mercadopago();
  for (const auto& [provider_status, status] : cases) {
    fake.push(FakeAnswer::json(200, mp_payment("987", provider_status)));
    auto outcome = check("987");
    ASSERT_TRUE(outcome.is_ok()) << outcome.message();
    EXPECT_EQ(outcome.value().dump(), std::string(R"({"status":")") + status + "\"}");
    auto r = fake.requests().back();
    EXPECT_EQ(r.method, "GET");
    EXPECT_EQ(r.target, "/v1/payments/987");
    EXPECT_TRUE(r.has_bearer(kToken)) << "Authorization is not the expected bearer token";
    // A status check has no body and creates nothing, so it carries neither a content type nor an
    // idempotency key.
    EXPECT_EQ(r.header_count("Content-Type"), 0u);
    EXPECT_EQ(r.header_count("X-Idempotency-Key"), 0u);
    EXPECT_EQ(r.body, "");
  }
}

// Counts the reads that reach the credential store.
class CountingStore : public shell::MemoryCredentialStore {
 public:
  // Counts first and then defers to the in-memory store, so the vault gets the same values as
  // without the counter.
  std::optional<std::string> get(std::string_view service, std::string_view account) override {
    ++reads;
    return MemoryCredentialStore::get(service, account);
  }
  // Atomic, so the count stays right even if the secrets are read on another thread than the
  // test's.
  std::atomic<int> reads{0};
};

// Status checks come repeatedly while a customer pays, so the loaded settings are kept between
// calls. The test pins both sides of that: no further store reads for unchanged settings, and
// fresh ones after a save.
TEST_F(PixCharges, TenStatusChecksReadTheStoreOnceAndASaveDropsTheSettings) {
  CountingStore counting;
  SecretVault counted{&counting, std::string(PIX_SECRET_SERVICE)};
  PixIntegrationConfig config;
  config.provider = "mercadopago";
  config.mp_access_token = kToken;
  // Saved through the real function and not through settings(), because it is the save that must
  // drop the settings kept in memory.
  ASSERT_TRUE(payment_settings::save_pix_integration(dir.path(), config, counted).is_ok());
  fake.set_default(FakeAnswer::json(200, mp_payment("987", "pending")));
  // The save may touch the store as well, so the count starts again just before the checks.
  counting.reads = 0;
  for (int i = 0; i < 10; ++i) {
    auto status = check_pix_charge(dir.path(), "987", counted);
    ASSERT_TRUE(status.is_ok()) << status.message();
  }
  // The first check reads one value per secret key and the other nine read none. Reading on each
  // check would give ten times this number.
  EXPECT_EQ(counting.reads, static_cast<int>(PIX_SECRET_KEYS.size())) << "the six secrets were read once";

  // A changed token makes the last assertion meaningful: with settings left from before the save,
  // the old one would be sent.
  config.mp_access_token = kToken + "-2";
  ASSERT_TRUE(payment_settings::save_pix_integration(dir.path(), config, counted).is_ok());
  counting.reads = 0;
  ASSERT_TRUE(check_pix_charge(dir.path(), "987", counted).is_ok());
  EXPECT_EQ(counting.reads, static_cast<int>(PIX_SECRET_KEYS.size())) << "the save dropped the settings";
  EXPECT_TRUE(fake.requests().back().has_bearer(kToken + "-2")) << "the check used the saved token";
}

TEST_F(PixCharges, MercadoPagoPaymentIdRoundTrip) {
  mercadopago();
  // This id is larger than a 32-bit number can hold (4294967295 at most), so the way from JSON
  // number to text and into the path must keep all its digits.
  fake.push(FakeAnswer::json(201, mp_payment("31415926535")));
  auto charge = create();
  ASSERT_TRUE(charge.is_ok()) << charge.message();
  fake.push(FakeAnswer::json(200, mp_payment("31415926535", "approved")));
  auto status = check(charge.value()["paymentId"].get<std::string>());
  ASSERT_TRUE(status.is_ok()) << status.message();
  EXPECT_EQ(status.value()["status"], "approved");
  EXPECT_EQ(fake.requests().back().target, "/v1/payments/31415926535");
}

// A failed status check is an error for Mercado Pago, unlike for InfinitePay, where it counts as
// pending. The log line names the status and the payment but leaves out the provider's body, as
// status_404 shows.
TEST_F(PixCharges, MercadoPagoCheckFailures) {
  struct Case {
    const char* name;
    FakeAnswer answer;
    const char* error;
    const char* diagnostic;
  };
  const Case cases[] = {
      {"status_404", FakeAnswer::json(404, R"({"message":"not found"})"),
       "Mercado Pago retornou erro (status 404 Not Found) ao consultar o status",
       "Mercado Pago status check failed (404 Not Found) for payment 555\n"},
      {"status_401", FakeAnswer::json(401, "{}"),
       "Mercado Pago retornou erro (status 401 Unauthorized) ao consultar o status",
       "Mercado Pago status check failed (401 Unauthorized) for payment 555\n"},
      {"status_499", FakeAnswer::json(499, ""),
       "Mercado Pago retornou erro (status 499 <unknown status code>) ao consultar o status",
       "Mercado Pago status check failed (499 <unknown status code>) for payment 555\n"},
      {"not_json", FakeAnswer::json(200, "nope"), kMpUnexpected, ""},
      {"empty", FakeAnswer::json(200, ""), kMpUnexpected, ""},
      {"status_not_text", FakeAnswer::json(200, R"({"id":555,"status":1})"), kMpUnexpected, ""},
      {"cut_body", cut_body(200, mp_payment("555", "approved")), kMpUnexpected, ""},
      {"closed", FakeAnswer::closed(), kMpUnreachable, ""},
      {"slow_head", slow_head(), kMpUnreachable, ""},
  };
  mercadopago();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fake.push(c.answer);
    StderrCapture err;
    auto outcome = check("555");
    // Finished ahead of the ASSERT, which would leave the loop body on a failure.
    EXPECT_EQ(err.finish(), c.diagnostic);
    ASSERT_FALSE(outcome.is_ok());
    EXPECT_EQ(outcome.message(), c.error);
  }
  // As many requests as rows: a failed check is not repeated within the call.
  EXPECT_EQ(fake.request_count(), std::size(cases));
}

// The id becomes part of the request path, so it may hold nothing but digits. A slash or dots
// would lead to another resource, ? and # would cut the path short, and %31 is an encoded 1. The
// blank in front and the line break at the end show that the id is refused, not trimmed.
TEST_F(PixCharges, MercadoPagoCheckRefusesIdsThatAreNotNumbers) {
  mercadopago();
  for (const char* id :
       {"", "12/../../v1/users/me", "123?x=1", "123#", "%31", "..", "\"123\"", " 123", "12a", "123\n"}) {
    EXPECT_EQ(check(id).message(), "Identificador de cobrança inválido") << id;
  }
  EXPECT_EQ(fake.request_count(), 0u);
}

TEST_F(PixCharges, InfinitePayLinkRequestAnswerAndQrCode) {
  // Both leading dollar signs have to be gone from the handle, in the request as well as in the
  // payment id.
  infinitepay("$$loja");
  fake.push(FakeAnswer::json(200, R"({"slug":"abc123","url":")" + kLink + R"("})"));
  auto outcome = create(10.125, "Vinho tinto");
  ASSERT_TRUE(outcome.is_ok()) << outcome.message();

  auto r = only_request();
  EXPECT_EQ(r.method, "POST");
  EXPECT_EQ(r.target, "/links");
  // The link request identifies the seller by the handle in the body, so no credential goes along.
  EXPECT_EQ(r.header_count("Authorization"), 0u);
  EXPECT_EQ(r.header_count("X-Idempotency-Key"), 0u);
  EXPECT_EQ(r.header("Content-Type"), "application/json");
  std::smatch m;
  // The order number comes from the clock and cannot be known beforehand, so the body is matched
  // by pattern and the number captured for the comparison below. The price is in whole cents:
  // 10.125 becomes 1013.
  ASSERT_TRUE(std::regex_match(
      r.body, m,
      std::regex(
          R"re(\{"handle":"loja","items":\[\{"description":"Vinho tinto","price":1013,"quantity":1\}\],"order_nsu":"(quintavo-[0-9]+)"\})re")))
      << r.body;
  const std::string order_nsu = m[1];

  const auto& value = outcome.value();
  ASSERT_EQ(value.size(), 3u);
  EXPECT_EQ(value.begin().key(), "paymentId");
  // The payment id is itself a JSON text with all that a later check needs, so nothing about the
  // link has to be stored elsewhere. Its keys keep this order, which is not alphabetical.
  EXPECT_EQ(value["paymentId"], R"({"order_nsu":")" + order_nsu + R"(","slug":"abc123","handle":"loja"})");
  EXPECT_EQ(value["qrCode"], kLink);
  // The provider returns just a link and the picture is drawn locally, so the picture is decoded
  // to prove that it holds exactly that link.
  EXPECT_EQ(zbar_text(value["qrCodeBase64"].get<std::string>()), kLink);
}

TEST_F(PixCharges, InfinitePayPricesInCents) {
  // A half cent goes up, not away from zero: 0.005 gives 1, while -0.005 gives 0 and not -1. 1.005
  // must give 101, although multiplying its binary value by 100 lands just under 100.5. Zero and
  // negative amounts are passed on and left to the provider to judge.
  const std::pair<double, const char*> cases[] = {
      {10.125, "1013"}, {19.99, "1999"}, {1.005, "101"}, {0, "0"}, {-2.5, "-250"}, {0.005, "1"}, {-0.005, "0"},
  };
  infinitepay();
  fake.set_default(FakeAnswer::json(200, R"({"url":")" + kLink + R"("})"));
  for (const auto& [amount, cents] : cases) {
    ASSERT_TRUE(create(amount).is_ok());
    // The comma after the number ends the match, so 101 is not found inside 1013.
    EXPECT_NE(fake.requests().back().body.find(std::string(R"("price":)") + cents + ","), std::string::npos)
        << amount << " -> " << fake.requests().back().body;
  }
}

// Like MpAnswerCase, but a row may also describe an answer that leads to a charge.
struct IpAnswerCase {
  const char* name;
  FakeAnswer answer;
  const char* error;  // nullptr: the charge succeeds
  std::string diagnostic;
};

void PrintTo(const IpAnswerCase& c, std::ostream* os) { *os << c.name; }

class InfinitePayAnswers : public PixCharges, public ::testing::WithParamInterface<IpAnswerCase> {};

// The log output is compared before the rows part, so a successful charge must print nothing
// either.
TEST_P(InfinitePayAnswers, BecomeTheirTexts) {
  const auto& c = GetParam();
  infinitepay();
  fake.push(c.answer);
  StderrCapture err;
  auto outcome = create();
  EXPECT_EQ(err.finish(), c.diagnostic);
  if (!c.error) {
    EXPECT_TRUE(outcome.is_ok()) << outcome.message();
    return;
  }
  ASSERT_FALSE(outcome.is_ok());
  EXPECT_EQ(outcome.message(), c.error);
}

// Held back for 2 s against the 600 ms limit. The charge treats this as unreachable, while the
// status check takes it as pending.
FakeAnswer ip_slow_head() { return FakeAnswer::json(200, R"({"url":"https://x"})").delayed(2s); }

// The body is read before the status is judged: a 502 with an HTML page is unexpected, while a 499
// with {} is a refusal. A 200 with success false is refused too, and a missing success key counts
// as success. Unlike for Mercado Pago, an unreadable answer is logged with its status, and a cut
// one is logged as empty. The long link has 3010 bytes, more than the 2953 that the largest QR
// code can hold.
INSTANTIATE_TEST_SUITE_P(
    Cases, InfinitePayAnswers,
    ::testing::Values(
        IpAnswerCase{"no_success_key", FakeAnswer::json(200, R"({"url":"https://checkout.infinitepay.io/l/x"})"),
                     nullptr, ""},
        IpAnswerCase{"success_true_created",
                     FakeAnswer::json(201, R"({"success":true,"slug":null,"url":"https://x/y"})"), nullptr, ""},
        IpAnswerCase{"success_false_with_message",
                     FakeAnswer::json(200, R"({"success":false,"message":"Handle inválido"})"), "Handle inválido",
                     "InfinitePay recusou o link (200 OK): {\"success\":false,\"message\":\"Handle inválido\"}\n"},
        IpAnswerCase{"status_400_without_message", FakeAnswer::json(400, R"({"success":false})"),
                     "InfinitePay recusou a criação do link (status 400 Bad Request)",
                     "InfinitePay recusou o link (400 Bad Request): {\"success\":false}\n"},
        IpAnswerCase{
            "status_422_with_message", FakeAnswer::json(422, R"({"message":"price must be positive"})"),
            "price must be positive",
            "InfinitePay recusou o link (422 Unprocessable Entity): {\"message\":\"price must be positive\"}\n"},
        IpAnswerCase{"status_499_empty_object", FakeAnswer::json(499, "{}"),
                     "InfinitePay recusou a criação do link (status 499 <unknown status code>)",
                     "InfinitePay recusou o link (499 <unknown status code>): {}\n"},
        IpAnswerCase{"no_url", FakeAnswer::json(200, R"({"slug":"abc"})"),
                     "InfinitePay não retornou o link de pagamento", ""},
        IpAnswerCase{"not_json", FakeAnswer::json(502, "<html>Bad Gateway</html>"), kIpUnexpected,
                     "InfinitePay: resposta inesperada (502 Bad Gateway): <html>Bad Gateway</html>\n"},
        IpAnswerCase{"empty_body", FakeAnswer::json(200, ""), kIpUnexpected,
                     "InfinitePay: resposta inesperada (200 OK): \n"},
        IpAnswerCase{"wrong_type", FakeAnswer::json(200, R"({"url":5})"), kIpUnexpected,
                     "InfinitePay: resposta inesperada (200 OK): {\"url\":5}\n"},
        IpAnswerCase{"duplicate_url", FakeAnswer::json(200, R"({"url":"https://a","url":"https://b"})"), kIpUnexpected,
                     "InfinitePay: resposta inesperada (200 OK): {\"url\":\"https://a\",\"url\":\"https://b\"}\n"},
        IpAnswerCase{"cut_body", cut_body(200, R"({"url":"https://a"})"), kIpUnexpected,
                     "InfinitePay: resposta inesperada (200 OK): \n"},
        IpAnswerCase{"link_too_long_for_a_qr_code",
                     FakeAnswer::json(200, R"({"url":"https://x/)" + std::string(3000, 'a') + R"("})"),
                     "Link gerado, mas não foi possível montar o QR Code.", ""},
        IpAnswerCase{"closed", FakeAnswer::closed(), kIpUnreachable, ""},
        IpAnswerCase{"time_limit_before_head", ip_slow_head(), kIpUnreachable, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// Hands the payment id from a real charge to the check, so the two commands must agree on its
// format. Without a slug, null is stored in the id and sent on as null.
TEST_F(PixCharges, InfinitePayPaymentIdRoundTrip) {
  struct Case {
    const char* name;
    std::string link_answer;
    const char* slug_json;
  };
  const Case cases[] = {
      {"with_slug", R"({"slug":"abc","url":"https://checkout.infinitepay.io/loja/abc"})", R"("abc")"},
      {"without_slug", R"({"url":"https://checkout.infinitepay.io/loja/x"})", "null"},
  };
  infinitepay("$loja");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fake.push(FakeAnswer::json(200, c.link_answer));
    auto charge = create();
    ASSERT_TRUE(charge.is_ok()) << charge.message();
    auto id = charge.value()["paymentId"].get<std::string>();
    // The order number differs on each charge, so it is taken out of the id to build the expected
    // request.
    auto order_nsu = Json::parse(id)["order_nsu"].get<std::string>();
    // Pushed after the charge, because the charge has already used up the link answer.
    fake.push(FakeAnswer::json(200, R"({"success":true,"paid":true})"));
    auto status = check(id);
    ASSERT_TRUE(status.is_ok()) << status.message();
    EXPECT_EQ(status.value().dump(), R"({"status":"approved"})");
    auto r = fake.requests().back();
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.target, "/payment_check");
    EXPECT_EQ(r.header_count("Authorization"), 0u);
    EXPECT_EQ(r.header("Content-Type"), "application/json");
    EXPECT_EQ(r.body, R"({"handle":"loja","order_nsu":")" + order_nsu + R"(","slug":)" + c.slug_json +
                          R"(,"transaction_nsu":""})");
  }
}

// A check of a valid id must succeed whatever comes back, so that polling can go on through a lost
// connection or a garbled answer. Approval needs success and paid to be both the JSON value true.
TEST_F(PixCharges, InfinitePayCheckAnswers) {
  const std::string approved = R"({"status":"approved"})", pending = R"({"status":"pending"})";
  // The common start of a paid answer, without braces, so that rows can append the card fields.
  const std::string paid = R"("success":true,"paid":true,"amount":1500)";
  // The HTTP status does not count: a 500 with a paid body is approved. For cards paid_amount is
  // in cents, so 1612 becomes 16.12, and with no usable paid_amount the field is left out and not
  // filled from amount. Debit is one installment even when the answer says 4. Numbers sent as text
  // are ignored, so installments "3" falls back to 1. A pix payment adds no card fields.
  const std::pair<FakeAnswer, std::string> cases[] = {
      {FakeAnswer::json(200, R"({"success":true,"paid":true})"), approved},
      {FakeAnswer::json(500, R"({"success":true,"paid":true})"), approved},
      {FakeAnswer::json(200, R"({"paid":true})"), pending},
      {FakeAnswer::json(200, R"({"success":true,"paid":false})"), pending},
      {FakeAnswer::json(200, R"({"success":true})"), pending},
      {FakeAnswer::json(200, R"({"success":"true","paid":true})"), pending},
      {FakeAnswer::json(200, R"({"success":true,"paid":true,"paid":true})"), pending},
      {FakeAnswer::json(200, "not json"), pending},
      {FakeAnswer::json(200, ""), pending},
      {cut_body(200, R"({"success":true,"paid":true})"), pending},
      {FakeAnswer::closed(), pending},
      {ip_slow_head(), pending},
      // Card payments of the link: the method, the installments and what the customer paid.
      {FakeAnswer::json(200, "{" + paid + R"(,"paid_amount":1612,"installments":3,"capture_method":"credit_card"})"),
       R"({"status":"approved","method":"credito","installments":3,"paidAmount":16.12})"},
      {FakeAnswer::json(200, "{" + paid + R"(,"paid_amount":1500,"installments":1,"capture_method":"debit_card"})"),
       R"({"status":"approved","method":"debito","installments":1,"paidAmount":15.0})"},
      {FakeAnswer::json(200, "{" + paid + R"(,"installments":4,"capture_method":"debit_card"})"),
       R"({"status":"approved","method":"debito","installments":1})"},
      {FakeAnswer::json(200, "{" + paid + R"(,"paid_amount":"1612","installments":"3","capture_method":"credit_card"})"),
       R"({"status":"approved","method":"credito","installments":1})"},
      {FakeAnswer::json(200, "{" + paid + R"(,"paid_amount":1500,"capture_method":"pix"})"), approved},
      {FakeAnswer::json(200, R"({"success":true,"paid":false,"capture_method":"credit_card"})"), pending},
  };
  infinitepay();
  const std::string id = R"({"order_nsu":"quintavo-1","slug":null,"handle":"loja"})";
  for (const auto& [answer, status] : cases) {
    fake.push(answer);
    StderrCapture err;
    auto outcome = check(id);
    // Repeated checks would fill the log, so even the failed ones must print nothing.
    EXPECT_EQ(err.finish(), "");
    ASSERT_TRUE(outcome.is_ok()) << outcome.message();
    EXPECT_EQ(outcome.value().dump(), status) << answer.body;
  }
  EXPECT_EQ(fake.request_count(), std::size(cases));
}

TEST_F(PixCharges, InfinitePayCheckRefusesForeignIds) {
  infinitepay();
  // A valid id is a JSON object with order_nsu and handle as texts. 123 is a Mercado Pago id, good
  // JSON but no object. The others lack a field, give one the wrong type, have text after the
  // object or repeat a key.
  for (const char* id : {"123", "", R"({"handle":"loja"})", R"({"order_nsu":"q-1"})", R"({"order_nsu":1,"handle":"l"})",
                         R"({"order_nsu":"q","handle":"l","slug":3})", R"({"order_nsu":"q","handle":"l"}x)",
                         R"({"order_nsu":"q","order_nsu":"r","handle":"l"})"}) {
    EXPECT_EQ(check(id).message(), "Identificador de cobrança inválido") << id;
  }
  EXPECT_EQ(fake.request_count(), 0u);
  // slug may be missing altogether.
  fake.push(FakeAnswer::json(200, R"({"success":true,"paid":true})"));
  // A missing slug is treated like a null one and is sent as null.
  EXPECT_EQ(check(R"({"order_nsu":"q-2","handle":"loja"})").value()["status"], "approved");
  EXPECT_EQ(fake.requests().back().body, R"({"handle":"loja","order_nsu":"q-2","slug":null,"transaction_nsu":""})");
}

// A blocking call must not occupy one of the runtime's workers. With one call more than there are
// workers and 1 s per answer, calls held to the workers would need a second round and take at
// least 2 s; run side by side they finish in about 1 s.
TEST_F(PixCharges, CallsDoNotWaitForFreeWorkers) {
  // The fixture's 600 ms would end each call before the delayed answer arrives.
  ScopedEnv longer("QUINTAVO_TEST_HTTP_TIMEOUT_MS", "5000");
  mercadopago();
  fake.set_default(FakeAnswer::json(201, mp_payment()).delayed(1s));
  const unsigned calls = shell::Runtime::instance().workers() + 1;
  auto run = quintavo::testing::run_concurrent_calls(
      calls, [this](unsigned) { return create(); }, 2s);
  // Stops here if a call is missing, since the loop below would pass over too few outcomes without
  // noticing.
  ASSERT_EQ(run.outcomes.size(), calls);
  for (const auto& outcome : run.outcomes) EXPECT_TRUE(outcome.is_ok()) << outcome.error();
  EXPECT_LT(run.elapsed, 2s);
  EXPECT_EQ(fake.request_count(), calls);
}

// Answers of hundreds of megabytes, sent whole (blanks after a good answer,
// which would read fine if it were taken whole), chunked or only declared:
// the call reads at most the answer limit and fails as for an unreadable one.
TEST_F(PixCharges, AnswersPastTheSizeLimitAreUnreadableAndNeverHeld) {
  ScopedEnv patient{"QUINTAVO_TEST_HTTP_TIMEOUT_MS", "30000"};  // time for a whole body to arrive
  // About nine times the 32 MiB of extra memory allowed below, so holding the whole body cannot go
  // unnoticed.
  constexpr std::uint64_t kHuge = 300'000'000;
  const std::string link = R"({"slug":"abc123","url":")" + kLink + R"("})";
  struct Case {
    const char* name;
    bool mercadopago;
    FakeAnswer answer;
    std::function<Result<Json>()> call;
    const char* text;  // empty: the check answers "pending"
  };
  auto create_charge = [this] { return create(); };
  auto check_mp = [this] { return check("123456789"); };
  // The id needs the JSON form, since a plain number would be refused before any request goes out.
  auto check_ip = [this] { return check(R"({"order_nsu":"quintavo-1","slug":null,"handle":"loja"})"); };
  // The three charge rows differ in how the size shows itself: padded really sends the bytes,
  // chunked sends them in pieces of 64 KiB, and declaring claims the size while the body is short.
  // The refused charge shows that even a 400 turns into the unexpected text once its body passes
  // the limit.
  const Case cases[] = {
      {"charge, sent", true, FakeAnswer::json(201, mp_payment()).padded(kHuge), create_charge, kMpUnexpected},
      {"charge, chunked", true, FakeAnswer::json(201, mp_payment()).padded(kHuge).chunked(64 * 1024), create_charge,
       kMpUnexpected},
      {"charge, declared", true, FakeAnswer::json(201, mp_payment()).declaring(kHuge), create_charge, kMpUnexpected},
      {"charge refused", true, FakeAnswer::json(400, R"({"message":"x"})").padded(kHuge), create_charge, kMpUnexpected},
      {"status check", true, FakeAnswer::json(200, mp_payment("123456789", "approved")).padded(kHuge), check_mp,
       kMpUnexpected},
      {"InfinitePay link", false, FakeAnswer::json(200, link).padded(kHuge), create_charge, kIpUnexpected},
      {"InfinitePay check", false, FakeAnswer::json(200, R"({"success":true,"paid":true})").padded(kHuge), check_ip,
       ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.mercadopago) mercadopago();
    else infinitepay();
    fake.push(c.answer);
    StderrCapture err;
    // Result needs a value from the start; this null is replaced by the call inside the measured
    // block.
    Result<Json> outcome = Json(nullptr);
    auto rise = quintavo::testing::peak_rise_during([&] { outcome = c.call(); });
    // The text is dropped here, as an unreadable InfinitePay link answer prints a line. Other
    // tests compare that output.
    err.finish();
    EXPECT_LT(rise, 32u * 1024 * 1024);
    if (*c.text) {
      ASSERT_FALSE(outcome.is_ok());
      EXPECT_EQ(outcome.message(), c.text);
    } else {
      ASSERT_TRUE(outcome.is_ok()) << outcome.message();
      // The oversized body begins with a paid answer, so anything but pending would mean that it
      // had been used.
      EXPECT_EQ(outcome.value()["status"], "pending");
    }
  }
}

TEST(ExternalReference, GrowsWithTheClock) {
  auto a = new_external_reference();
  auto b = new_external_reference();
  // One digit from 1 to 9 and at least 18 more: nanoseconds since 1970 have had 19 digits since
  // 2001. A clock set before 1970 would give 0 and fail here.
  ASSERT_TRUE(std::regex_match(a, std::regex("quintavo-[1-9][0-9]{18,}"))) << a;
  // Nine characters make up "quintavo-", so the number starts at index 9. Equal values are
  // allowed, because both calls can fall on the same clock reading.
  EXPECT_LE(std::stoull(a.substr(9)), std::stoull(b.substr(9)));
}

}  // namespace
}  // namespace quintavo::pix
