/*
 * Runs the Point commands against a local fake provider and checks both what they send and what
 * they make of the answers. The fixture directs them to the fake through environment variables and
 * keeps the secrets in memory. A typical test stores settings, queues an answer, runs a command
 * and compares, and the answer must be queued before the command that uses it. What should hold
 * for all the commands is tested by looping over the commands() table, so a new command gains that
 * coverage by getting a row there.
 */
#include "point_payment/point_commands.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <set>

#include "shell/testing/memory_credential_store.h"
#include "shell/http_client/http_client.h"
#include "shell/runtime.h"
#include "shell/testing/concurrent_calls.h"
#include "shell/testing/decimal_comma_locale.h"
#include "shell/testing/fake_provider.h"
#include "shell/testing/peak_memory.h"
#include "shell/testing/temp_dir.h"

namespace quintavo::point {
namespace {

using shell::Result;
using namespace std::chrono_literals;
using quintavo::testing::FakeAnswer;
using quintavo::testing::FakeProvider;
using quintavo::testing::RecordedRequest;
using quintavo::testing::ScopedEnv;
using quintavo::testing::StderrCapture;

// The two tokens differ so that a test can tell which one a request carried.
const std::string kMainToken = "APP_USR-main-000000000000000001";
const std::string kPointToken = "APP_USR-point-00000000000000002";
const std::string kTerminal = "PAX_A910__SMARTPOS1495357742";
// One answer that suits every command: create and check read the order from it, list finds no
// terminals in it and gives an empty array, and setup and cancel only need readable JSON.
constexpr const char* kOrder =
    R"({"id":"ORD01JQ4S4KY8HWQ6NA5PXB65B3D3","status":"at_terminal","status_detail":"",)"
    R"("transactions":{"payments":[{"id":"PAY01","amount":"12.50","payment_method":{"type":"credit_card"}}]}})";

// The order of the members matters, because C++ builds them from top to bottom: vault takes the
// address of store, and mp_base needs the origin of a fake that is already running. They are
// destroyed in reverse, so what depends on another member goes first.
class PointCommands : public ::testing::Test {
 public:
  quintavo::testing::TempDir dir;
  shell::MemoryCredentialStore store;
  payment_settings::SecretVault vault{&store, std::string(payment_settings::PIX_SECRET_SERVICE)};
  FakeProvider fake;
  ScopedEnv mp_base{"QUINTAVO_TEST_MP_API_BASE", fake.origin()};
  // In milliseconds: ample for a local answer, yet well under the two-second stalls used further
  // down, so the timeout cases end quickly.
  ScopedEnv timeout{"QUINTAVO_TEST_HTTP_TIMEOUT_MS", "600"};
  // Capturing starts with the fixture, so output from any command run in the test body is caught
  // by the check in TearDown().
  std::unique_ptr<StderrCapture> err = std::make_unique<StderrCapture>();

  void TearDown() override { EXPECT_EQ(err->finish(), "") << "the Point commands write nothing to standard error"; }

  // The file and the store entries exactly as given.
  void settings(Json file, std::optional<std::string> main = kMainToken,
                std::optional<std::string> point = std::nullopt) {
    std::ofstream(dir.path() / "pix_integration.json") << file.dump();
    // A token that is not given is not written, but one stored earlier stays. Tests that call this
    // repeatedly have to clear the store themselves.
    if (main) store.set(vault.service, "mpAccessToken", *main);
    if (point) store.set(vault.service, "mpPointAccessToken", *point);
  }
  // The least that every command accepts: the main token and a chosen terminal. The provider is
  // "none", which shows that the Point commands do not depend on it.
  void ready() { settings(Json{{"provider", "none"}, {"mpTerminalId", kTerminal}}); }

  // These short forms pass the fixture's own vault, because the default argument would go to the
  // system's credential store.
  Result<Json> list() { return list_mp_point_terminals(dir.path(), vault); }
  Result<Json> setup(const std::string& id = kTerminal) { return setup_mp_point_terminal(dir.path(), id, vault); }
  Result<Json> create(double amount = 12.5, const std::string& reference = "venda_abc") {
    return create_mp_point_order(dir.path(), amount, reference, vault);
  }
  Result<Json> check(const std::string& id = "ORD01") { return check_mp_point_order(dir.path(), id, vault); }
  Result<Json> cancel(const std::string& id = "ORD01") { return cancel_mp_point_order(dir.path(), id, vault); }
};

// One row per command: how to run it, the request it must send, and the two phrases in which its
// failures differ. An empty optional means that the header must be absent, not merely blank.
struct Command {
  const char* name;
  std::function<Result<Json>(PointCommands&)> run;
  const char* method;
  std::string target;
  std::optional<std::string> content_type;
  std::optional<std::string> idempotency_key;  // a final "*" stands for 32 lower-case hex digits
  std::optional<std::string> cancelable_status;
  std::string body;
  const char* action;
  const char* no_answer;
};

// The bodies are compared as text, so a change in the order of keys fails as surely as a change in
// a value. The table is built on first use and then shared by the tests.
const std::vector<Command>& commands() {
  static const std::vector<Command> all = {
      {"list", [](PointCommands& t) { return t.list(); }, "GET", "/terminals/v1/list?limit=50", std::nullopt,
       std::nullopt, std::nullopt, "", "buscar as maquininhas", "Não foi possível conectar ao Mercado Pago"},
      {"setup", [](PointCommands& t) { return t.setup(); }, "PATCH", "/terminals/v1/setup", "application/json",
       std::nullopt, std::nullopt, R"({"terminals":[{"id":"PAX_A910__SMARTPOS1495357742","operating_mode":"PDV"}]})",
       "ativar o modo PDV", "Não foi possível conectar ao Mercado Pago"},
      {"create", [](PointCommands& t) { return t.create(); }, "POST", "/v1/orders", "application/json",
       "quintavo-venda_abc", std::nullopt,
       R"({"config":{"payment_method":{"default_installments":1,"default_type":"credit_card",)"
       R"("installments_cost":"seller"},"point":{"print_on_terminal":"no_ticket",)"
       R"("terminal_id":"PAX_A910__SMARTPOS1495357742"}},"description":"Venda Quintavo","expiration_time":"PT10M",)"
       R"("external_reference":"venda_abc","transactions":{"payments":[{"amount":"12.50"}]},"type":"point"})",
       "criar a cobrança", "Não foi possível enviar a cobrança para a Point"},
      {"check", [](PointCommands& t) { return t.check(); }, "GET", "/v1/orders/ORD01", std::nullopt, std::nullopt,
       std::nullopt, "",
       "consultar a cobrança", "Não foi possível consultar a cobrança"},
      {"cancel", [](PointCommands& t) { return t.cancel(); }, "POST", "/v1/orders/ORD01/cancel", std::nullopt,
       "quintavo-cancel-*", "at_terminal", "", "cancelar a cobrança", "Não foi possível cancelar a cobrança"},
  };
  return all;
}

bool key_matches(const std::optional<std::string>& expected, const std::optional<std::string>& sent) {
  // With one side missing, the two are equal only if both are missing, so an unexpected key fails
  // as well as a lost one.
  if (!expected || !sent) return expected == sent;
  if (!expected->ends_with('*')) return *expected == *sent;
  const std::string prefix = expected->substr(0, expected->size() - 1);
  // The length is settled first, so the digit test below covers exactly the 32 characters after
  // the prefix. A 31-digit key fails here even if all its digits are valid.
  if (!sent->starts_with(prefix) || sent->size() != prefix.size() + 32) return false;
  return sent->find_first_not_of("0123456789abcdef", prefix.size()) == std::string::npos;
}

TEST_F(PointCommands, EachCommandSendsExactlyItsRequest) {
  ready();
  for (const auto& c : commands()) {
    SCOPED_TRACE(c.name);
    fake.push(FakeAnswer::json(200, kOrder));
    auto outcome = c.run(*this);
    EXPECT_TRUE(outcome.is_ok()) << outcome.message();
    // Each command sends a single request, so the last one recorded belongs to this row.
    auto r = fake.requests().back();
    EXPECT_EQ(r.method, c.method);
    EXPECT_EQ(r.target, c.target);
    EXPECT_TRUE(r.has_bearer(kMainToken)) << "Authorization is not the expected bearer token";
    EXPECT_EQ(r.header("Content-Type"), c.content_type);
    EXPECT_TRUE(key_matches(c.idempotency_key, r.header("X-Idempotency-Key")))
        << r.header("X-Idempotency-Key").value_or("<none>");
    // Counting catches a header sent twice, which comparing its value could miss.
    EXPECT_EQ(r.header_count("X-Idempotency-Key"), c.idempotency_key ? 1u : 0u);
    EXPECT_EQ(r.header("x-allow-cancelable-status"), c.cancelable_status);
    EXPECT_EQ(r.body, c.body);
    // A request without a body, such as cancel, must still declare a length of 0. GET is left out
    // because it has no body to announce.
    if (r.method != "GET") {
      EXPECT_EQ(r.header("Content-Length"), std::to_string(c.body.size()));
    }
  }
  // A silent retry or an extra lookup in any command would raise this count.
  EXPECT_EQ(fake.request_count(), commands().size());
}

// Every cancel carries a key of its own and lets the provider withdraw an
// order the terminal is showing; a refusal's reason reaches the text, and a
// retry is a new request that may succeed.
TEST_F(PointCommands, ACancelIsKeyedPerAttemptAndItsRefusalIsReadable) {
  ready();
  fake.push(FakeAnswer::json(
      409, R"({"errors":[{"code":"order_in_process","message":"The order is being processed on the terminal"}]})"));
  EXPECT_EQ(cancel().message(), "Mercado Pago: The order is being processed on the terminal (409 Conflict)");
  // Well-formed JSON, but nested 50,000 deep, which the strict parser refuses. The 200 status
  // alone does not make the cancel a success.
  fake.push(FakeAnswer::json(200, std::string(50'000, '[') + std::string(50'000, ']')));
  EXPECT_EQ(cancel().message(), "O Mercado Pago retornou uma resposta vazia ou inválida ao cancelar a cobrança");
  fake.push(FakeAnswer::json(200, R"({"id":"ORD01","status":"canceled"})"));
  auto done = cancel();
  ASSERT_TRUE(done.is_ok()) << done.message();
  EXPECT_TRUE(done.value().is_null());

  auto r = fake.requests();
  ASSERT_EQ(r.size(), 3u);
  // A set drops repeats, so three entries at the end prove three different keys. A missing header
  // would count as an empty key, but the pattern check in the loop reports that first.
  std::set<std::string> keys;
  for (const auto& request : r) {
    EXPECT_EQ(request.target, "/v1/orders/ORD01/cancel");
    EXPECT_EQ(request.header("x-allow-cancelable-status"), "at_terminal");
    EXPECT_TRUE(key_matches("quintavo-cancel-*", request.header("X-Idempotency-Key")));
    keys.insert(request.header("X-Idempotency-Key").value_or(""));
  }
  EXPECT_EQ(keys.size(), 3u) << "each attempt has its own key";
}

TEST_F(PointCommands, AnswersKeepTheirShape) {
  ready();
  fake.push(FakeAnswer::json(201, kOrder));
  // Comparing the dumped text checks the names and order of the keys along with the values.
  EXPECT_EQ(
      create().value().dump(),
      R"({"id":"ORD01JQ4S4KY8HWQ6NA5PXB65B3D3","status":"at_terminal","statusDetail":"","paymentMethod":"credit_card"})");
  // This answer has no "transactions", so paymentMethod must be present as null and not left out.
  fake.push(FakeAnswer::json(200, R"({"id":"ORD01","status":"processed","status_detail":"accredited"})"));
  EXPECT_EQ(check().value().dump(),
            R"({"id":"ORD01","status":"processed","statusDetail":"accredited","paymentMethod":null})");
  // Setup and cancel answer null whatever the JSON says, be it an unrelated object or an empty
  // list.
  fake.push(FakeAnswer::json(200, R"({"anything":true})"));
  EXPECT_TRUE(setup().value().is_null());
  fake.push(FakeAnswer::json(200, "[]"));
  EXPECT_TRUE(cancel().value().is_null());
}

TEST_F(PointCommands, TokenChoice) {
  struct Case {
    const char* name;
    std::optional<std::string> point, main;
    std::optional<std::string> used;
  };
  // The second row mixes a space, a tab and a no-break space, so blank covers more than ASCII
  // white space. The last row keeps its leading space, because a usable token is sent exactly as
  // stored and never trimmed.
  const Case cases[] = {
      {"point_token_first", kPointToken, kMainToken, kPointToken},
      {"blank_point_token_uses_main", " \t\u00a0", kMainToken, kMainToken},
      {"only_main", std::nullopt, kMainToken, kMainToken},
      {"only_point", kPointToken, std::nullopt, kPointToken},
      {"token_used_as_stored", " " + kPointToken, kMainToken, " " + kPointToken},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this, "only_point" would still find the main token left by the row before it, and
    // the test would no longer show that the Point token is enough alone.
    for (auto key : payment_settings::PIX_SECRET_KEYS) store.remove(vault.service, key);
    settings(Json{{"provider", "none"}, {"mpTerminalId", kTerminal}}, c.main, c.point);
    fake.push(FakeAnswer::json(200, kOrder));
    // Stops the test on failure, since the next line would otherwise look at the request of an
    // earlier row.
    ASSERT_TRUE(check().is_ok());
    EXPECT_TRUE(fake.requests().back().has_bearer(*c.used)) << "Authorization is not the expected bearer token";
  }
}

TEST_F(PointCommands, SettingsFailuresComeBeforeAnyRequest) {
  // A null list text means that list and setup must succeed in that row, while the order commands
  // still fail.
  struct Case {
    const char* name;
    std::function<void(PointCommands&)> arrange;
    const char* list;
    const char* setup;
    const char* order;  // create, check and cancel
  };
  // The second row's file is valid JSON but lacks the provider, and it is treated just like a
  // missing file. In the third row both tokens exist but hold only white space, which counts as
  // having none.
  const Case cases[] = {
      {"no_settings", [](PointCommands&) {}, "Configure o Mercado Pago primeiro", "Configure o Mercado Pago primeiro",
       "Configure o Mercado Pago em Configurações"},
      {"unreadable_settings",
       [](PointCommands& t) { std::ofstream(t.dir.path() / "pix_integration.json") << R"({"mpTerminalId":"T"})"; },
       "Configure o Mercado Pago primeiro", "Configure o Mercado Pago primeiro",
       "Configure o Mercado Pago em Configurações"},
      {"both_tokens_blank",
       [](PointCommands& t) {
         t.settings(Json{{"provider", "mercadopago"}, {"mpTerminalId", kTerminal}}, "  ", "\t");
       },
       "Informe e salve o Access Token do Mercado Pago", "Access Token da Point não configurado",
       "Access Token do Mercado Pago não configurado"},
      {"no_terminal",
       [](PointCommands& t) {
         // A terminal id of one space counts as not chosen. Only the order commands mind, as list
         // and setup do not read it.
         t.settings(Json{{"provider", "none"}, {"mpTerminalId", " "}});
       },
       nullptr, nullptr, "Selecione uma maquininha Point nas Configurações"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Every row starts with no file and no secrets, so nothing arranged by an earlier row can
    // satisfy a later one.
    std::filesystem::remove(dir.path() / "pix_integration.json");
    for (auto key : payment_settings::PIX_SECRET_KEYS) store.remove(vault.service, key);
    c.arrange(*this);
    const std::size_t before = fake.request_count();
    // An empty list is a good answer for both list and setup, the only commands that may get
    // through.
    fake.set_default(FakeAnswer::json(200, "[]"));
    auto l = list();
    auto s = setup();
    if (c.list) {
      EXPECT_EQ(l.message(), c.list);
      EXPECT_EQ(s.message(), c.setup);
    } else {
      EXPECT_TRUE(l.is_ok() && s.is_ok()) << "list and setup need no terminal";
    }
    EXPECT_EQ(create().message(), c.order);
    EXPECT_EQ(check().message(), c.order);
    EXPECT_EQ(cancel().message(), c.order);
    // The difference is taken because the fake counts over the whole test. Two requests are right
    // only in the last row, one from list and one from setup; the order commands must add none.
    EXPECT_EQ(fake.request_count() - before, c.list ? 0u : 2u);
  }
}

TEST_F(PointCommands, AmountIsTestedBeforeTheSettings) {
  // No settings are stored here, so testing them first would show up as a different text. Negative
  // zero equals zero and is refused with it, while NaN and the infinities need the finiteness
  // test.
  for (double amount : {0.0, -0.0, -12.5, std::nan(""), std::numeric_limits<double>::infinity(),
                        -std::numeric_limits<double>::infinity()}) {
    EXPECT_EQ(create(amount).message(), "Informe um valor válido") << amount;
  }
  EXPECT_EQ(fake.request_count(), 0u);
}

TEST_F(PointCommands, AmountTravelsAsTextWithTwoDecimals) {
  // The last two rows tell decimal rounding from binary. 10.125 is exact in binary and is rounded
  // up, where "%.2f" would usually give 10.12; 1.005 is stored slightly below its written value,
  // where "%.2f" would give 1.00.
  const std::pair<double, const char*> cases[] = {
      {12.5, "12.50"}, {10, "10.00"}, {0.004, "0.00"}, {1234567.891, "1234567.89"}, {19.999, "20.00"}, {0.1, "0.10"},
      {10.125, "10.13"}, {1.005, "1.01"},  // as the page shows them
  };
  ready();
  fake.set_default(FakeAnswer::json(201, kOrder));
  quintavo::testing::DecimalCommaLocale locale;
  char printed[16];
  std::snprintf(printed, sizeof printed, "%.2f", 12.5);
  // Proves that the comma locale is really in force. Without it the loop could pass on a machine
  // where the locale changed nothing.
  ASSERT_STREQ(printed, "12,50");
  for (const auto& [amount, text] : cases) {
    ASSERT_TRUE(create(amount).is_ok());
    // The quotes are part of the text searched for, so an amount sent as a bare number would fail.
    EXPECT_NE(fake.requests().back().body.find(std::string(R"("payments":[{"amount":")") + text + "\"}]"),
              std::string::npos)
        << fake.requests().back().body;
  }
}

TEST_F(PointCommands, TinyAmountRefusedByTheProviderComesBackAsItsText) {
  ready();
  // The empty "errors" list does not hide the plain message, which is looked up before it.
  fake.push(FakeAnswer::json(400, R"({"errors":[],"message":"amount must be greater than 0"})"));
  EXPECT_EQ(create(0.004).message(), "Mercado Pago: amount must be greater than 0 (400 Bad Request)");
}

// The placeholders let one row serve every command although the commands word their failures
// differently.
struct AnswerCase {
  const char* name;
  FakeAnswer answer;
  std::string error;  // "@" is replaced by the command's action text, "!" by its no-answer text
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name in place of the raw
// bytes of the object.
void PrintTo(const AnswerCase& c, std::ostream* os) { *os << c.name; }

// Each answer becomes a test with a fixture of its own, so no queued answer or setting passes from
// one row to the next.
class PointAnswers : public PointCommands, public ::testing::WithParamInterface<AnswerCase> {};

// The head arrives and the body breaks off after three bytes. That makes it an unreadable answer
// and not a missing one.
FakeAnswer cut(int status, std::string body) { return FakeAnswer::json(status, std::move(body)).cut_after(3); }
// Two seconds is beyond the fixture's limit of 600 ms, so time runs out after the head and part of
// the body have come.
FakeAnswer slow_body(int status, std::string body) {
  return FakeAnswer::json(status, std::move(body)).stalled_after(3, 2s);
}
// The whole answer is held back, so the limit passes before any head arrives and the command's
// no-answer text applies.
FakeAnswer slow_head() { return FakeAnswer::json(200, kOrder).delayed(2s); }

TEST_P(PointAnswers, BecomeTheSameTextsForEveryCommand) {
  const auto& c = GetParam();
  ready();
  for (const auto& cmd : commands()) {
    SCOPED_TRACE(cmd.name);
    fake.push(c.answer);
    std::string expected;
    // For cancel, a text ending in "ao @" becomes "ao cancelar a cobrança", while a row holding
    // only "!" becomes the command's whole no-answer text.
    for (char ch : c.error) {
      if (ch == '@') {
        expected += cmd.action;
      } else if (ch == '!') {
        expected += cmd.no_answer;
      } else {
        expected += ch;
      }
    }
    auto outcome = cmd.run(*this);
    // Stops here if a command accepted the answer, since there would be no failure text to
    // compare.
    ASSERT_FALSE(outcome.is_ok());
    EXPECT_EQ(outcome.message(), expected);
  }
}

// Shared by the rows whose answer cannot be read, whatever their status: an unreadable 500 gives
// the same text as an unreadable 200.
const std::string kInvalid = "O Mercado Pago retornou uma resposta vazia ou inválida ao @";

// Most rows pair a status with a body to fix which part decides the text. The 404 row has both
// "message" and "error", and the message wins; in the 409 row with three errors the numeric
// message is skipped and the other two are joined. A 499 has no standard reason phrase, so a fixed
// text takes its place. The last two rows are the only ones in which no response head arrives in
// time.
INSTANTIATE_TEST_SUITE_P(
    Cases, PointAnswers,
    ::testing::Values(
        AnswerCase{"status_401", FakeAnswer::json(401, R"({"message":"unauthorized"})"),
                   "Access Token inválido ou pertencente a outra conta. Use o Access Token de produção da mesma conta "
                   "em que a Point está cadastrada."},
        AnswerCase{"status_401_empty_body", FakeAnswer::json(401, ""), kInvalid},
        AnswerCase{"status_403", FakeAnswer::json(403, "{}"),
                   "A conta ou a aplicação não tem permissão para usar a integração Point. Confirme a identidade da "
                   "conta e habilite Point Management nas permissões da aplicação."},
        AnswerCase{"status_404_message", FakeAnswer::json(404, R"({"message":"order not found","error":"x"})"),
                   "Mercado Pago: order not found (404 Not Found)"},
        AnswerCase{"status_400_error", FakeAnswer::json(400, R"({"error":"bad_request"})"),
                   "Mercado Pago: bad_request (400 Bad Request)"},
        AnswerCase{"status_400_cause",
                   FakeAnswer::json(400, R"({"message":5,"cause":[{"code":1,"description":"invalid terminal"}]})"),
                   "Mercado Pago: invalid terminal (400 Bad Request)"},
        AnswerCase{"status_409_errors",
                   FakeAnswer::json(409, R"({"errors":[{"code":"cannot_cancel_order",)"
                                         R"("message":"The order cannot be canceled in its current status"},)"
                                         R"({"code":"x","message":5},{"code":"y","message":"try again later"}]})"),
                   "Mercado Pago: The order cannot be canceled in its current status; try again later (409 Conflict)"},
        AnswerCase{"status_409_errors_without_messages",
                   FakeAnswer::json(409, R"({"errors":[{"code":"conflict"},{"message":" "}]})"),
                   "Mercado Pago: operação recusada (409 Conflict)"},
        AnswerCase{"nested_50000_deep",
                   FakeAnswer::json(200, std::string(50'000, '[') + std::string(50'000, ']')), kInvalid},
        AnswerCase{"nested_50000_deep_refused",
                   FakeAnswer::json(409, R"({"errors":)" + std::string(50'000, '[') + std::string(50'000, ']') + "}"),
                   kInvalid},
        AnswerCase{"repeated_key",
                   FakeAnswer::json(200, R"({"id":"ORD01","status":"processed","status":"at_terminal"})"), kInvalid},
        AnswerCase{"repeated_key_refused", FakeAnswer::json(409, R"({"message":"a","message":"b"})"), kInvalid},
        AnswerCase{"status_500_empty_object", FakeAnswer::json(500, "{}"),
                   "Mercado Pago: operação recusada (500 Internal Server Error)"},
        AnswerCase{"status_422_array", FakeAnswer::json(422, R"([{"message":"x"}])"),
                   "Mercado Pago: operação recusada (422 Unprocessable Entity)"},
        AnswerCase{"status_499", FakeAnswer::json(499, R"({"message":"client closed"})"),
                   "Mercado Pago: client closed (499 <unknown status code>)"},
        AnswerCase{"status_302",
                   [] {
                     auto a = FakeAnswer::json(302, "{}");
                     // Following this redirect would lead away from the fake and could not give
                     // the expected 302 text, so the row also shows that redirects are not
                     // followed.
                     a.headers.push_back({"Location", "http://127.0.0.1:1/elsewhere"});
                     return a;
                   }(),
                   "Mercado Pago: operação recusada (302 Found)"},
        AnswerCase{"empty_2xx", FakeAnswer::json(200, ""), kInvalid},
        AnswerCase{"blank_2xx", FakeAnswer::json(200, " \n"), kInvalid},
        AnswerCase{"not_json", FakeAnswer::json(200, "<html></html>"), kInvalid},
        AnswerCase{"trailing_garbage", FakeAnswer::json(200, "{}x"), kInvalid},
        AnswerCase{"html_500", FakeAnswer::json(500, "<h1>erro</h1>"), kInvalid},
        AnswerCase{"cut_body", cut(200, kOrder), kInvalid},
        AnswerCase{"time_limit_inside_body", slow_body(200, kOrder), kInvalid},
        AnswerCase{"closed", FakeAnswer::closed(), "!"}, AnswerCase{"time_limit_before_head", slow_head(), "!"}),
    [](const auto& info) { return std::string(info.param.name); });

// Answers of hundreds of megabytes (a good answer and blanks, which would read
// fine if taken whole; chunked; only declared): every command reads at most
// the answer limit and fails as for an unreadable answer.
TEST_F(PointCommands, AnswersPastTheSizeLimitAreUnreadableAndNeverHeld) {
  // Replaces the fixture's 600 ms for this test, so that the size limit and not the time limit is
  // what ends the reading.
  ScopedEnv patient{"QUINTAVO_TEST_HTTP_TIMEOUT_MS", "30000"};  // time for a whole body to arrive
  constexpr std::uint64_t kHuge = 300'000'000;
  // The start of each body is readable, so taking the part received as the whole answer would give
  // a different result. The "refused" row shows this for a failure: its "order not found" must not
  // appear, because the body is incomplete.
  const std::pair<const char*, FakeAnswer> answers[] = {
      {"sent", FakeAnswer::json(200, kOrder).padded(kHuge)},
      {"chunked", FakeAnswer::json(200, kOrder).padded(kHuge).chunked(64 * 1024)},
      {"declared", FakeAnswer::json(200, kOrder).declaring(kHuge)},
      {"refused", FakeAnswer::json(404, R"({"message":"order not found"})").padded(kHuge)},
  };
  ready();
  for (const auto& cmd : commands()) {
    for (const auto& [name, answer] : answers) {
      SCOPED_TRACE(std::string(cmd.name) + ", " + name);
      fake.push(answer);
      // Starts as a success, so only a failure returned by the command itself can satisfy the
      // check below.
      Result<Json> outcome = Json(nullptr);
      auto rise = quintavo::testing::peak_rise_during([&] { outcome = cmd.run(*this); });
      // Leaves room for buffers and ordinary allocations, while holding one body of 300,000,000
      // bytes would go far past it.
      EXPECT_LT(rise, 32u * 1024 * 1024);
      ASSERT_FALSE(outcome.is_ok());
      EXPECT_EQ(outcome.message(),
                "O Mercado Pago retornou uma resposta vazia ou inválida ao " + std::string(cmd.action));
    }
  }
}

TEST_F(PointCommands, ClosedPortIsNoAnswer) {
  // Overrides the variable that the fixture has already set, so the commands go to a port where
  // nothing listens.
  ScopedEnv closed("QUINTAVO_TEST_MP_API_BASE", quintavo::testing::closed_port_origin());
  ready();
  for (const auto& cmd : commands()) EXPECT_EQ(cmd.run(*this).message(), cmd.no_answer) << cmd.name;
}

TEST_F(PointCommands, OrderAnswers) {
  // The first four answers have no string id and fail; the others succeed, with defaults for
  // fields that are missing or of the wrong type. Where there are two payments, the first one's
  // "debit_card" is reported and the second is ignored.
  const std::pair<std::string, std::string> cases[] = {
      {R"({"id":123,"status":"created"})", "Mercado Pago não retornou o código da cobrança"},
      {R"({"status":"created"})", "Mercado Pago não retornou o código da cobrança"},
      {R"({"id":null})", "Mercado Pago não retornou o código da cobrança"},
      {R"(["ORD1"])", "Mercado Pago não retornou o código da cobrança"},
      {R"({"id":"ORD1"})", R"({"id":"ORD1","status":"created","statusDetail":"","paymentMethod":null})"},
      {R"({"id":"ORD1","status":7,"status_detail":null,"transactions":{"payments":[]}})",
       R"({"id":"ORD1","status":"created","statusDetail":"","paymentMethod":null})"},
      {R"({"id":"ORD1","status":"failed","status_detail":"rejected_by_issuer","transactions":{"payments":[{"payment_method":{"type":"debit_card"}},{"payment_method":{"type":"x"}}]}})",
       R"({"id":"ORD1","status":"failed","statusDetail":"rejected_by_issuer","paymentMethod":"debit_card"})"},
      {R"({"id":"ORD1","transactions":{"payments":[{"payment_method":{"type":1}}]}})",
       R"({"id":"ORD1","status":"created","statusDetail":"","paymentMethod":null})"},
  };
  ready();
  for (const auto& [answer, expected] : cases) {
    // The unary plus turns each lambda into a plain function pointer. Lambdas have distinct types,
    // and the braced list needs a single one.
    for (auto* run : {+[](PointCommands& t) { return t.create(); }, +[](PointCommands& t) { return t.check(); }}) {
      fake.push(FakeAnswer::json(200, answer));
      auto outcome = run(*this);
      // A record and a failure text are compared through the same string, so one table can hold
      // both kinds of outcome.
      EXPECT_EQ(outcome.is_ok() ? outcome.value().dump() : outcome.message(), expected) << answer;
    }
  }
}

TEST_F(PointCommands, TerminalListShapes) {
  // Six entries of which three survive: the one without an id, the one whose id is true and the
  // plain text are dropped without failing the list.
  const std::string terminals = R"([
    {"id":"PAX_A910__SMARTPOS1","pos_id":47792476,"store_id":"47792478","external_pos_id":"SUC001POS001","operating_mode":"PDV"},
    {"id":123,"operating_mode":"STANDALONE","pos_id":{"x":1},"store_id":9},
    {"operating_mode":"PDV"},
    {"id":true},
    "junk",
    {"id":"T3","pos_id":null,"external_pos_id":5.5}
  ])";
  // Numbers become text in id, storeId and externalPosId, so 9 gives "9" and 5.5 gives "5.5".
  // posId keeps its JSON type, even when it is an object.
  const std::string expected =
      R"([{"id":"PAX_A910__SMARTPOS1","operatingMode":"PDV","posId":47792476,"storeId":"47792478","externalPosId":"SUC001POS001"},)"
      R"({"id":"123","operatingMode":"STANDALONE","posId":{"x":1},"storeId":"9","externalPosId":null},)"
      R"({"id":"T3","operatingMode":"desconhecido","posId":null,"storeId":null,"externalPosId":"5.5"}])";
  // The same terminals in each place where they may be found must give the same result. The fifth
  // shape has a text at data.terminals, so the search has to go on to the top-level list. The last
  // three hold no terminals and give an empty array, not a failure.
  const std::pair<std::string, std::string> shapes[] = {
      {R"({"data":{"terminals":)" + terminals + R"(},"paging":{"total":3}})", expected},
      {R"({"terminals":)" + terminals + "}", expected},
      {R"({"data":)" + terminals + "}", expected},
      {terminals, expected},
      {R"({"data":{"terminals":"none"},"terminals":)" + terminals + "}", expected},
      {R"({"paging":{"total":0}})", "[]"},
      {R"({"data":{"terminals":[]}})", "[]"},
      {"null", "[]"},
  };
  settings(Json{{"provider", "none"}});  // no terminal chosen: listing still works
  for (const auto& [answer, list_json] : shapes) {
    fake.push(FakeAnswer::json(200, answer));
    auto outcome = list();
    ASSERT_TRUE(outcome.is_ok()) << outcome.message();
    EXPECT_EQ(outcome.value().dump(), list_json) << answer;
  }
}

TEST_F(PointCommands, OrderIdsStayOneSegment) {
  ready();
  fake.set_default(FakeAnswer::json(200, R"({"id":"x"})"));
  // Each id holds characters that mean something in a URL. The percent sign is encoded too, so
  // "100%" becomes "100%25" and an id cannot bring in an escape of its own.
  const std::pair<const char*, const char*> cases[] = {
      {"../../terminals/v1/setup", "%2E%2E%2F%2E%2E%2Fterminals%2Fv1%2Fsetup"},
      {"ORD1?limit=1#x", "ORD1%3Flimit%3D1%23x"},
      {"..", "%2E%2E"},
      {"100%", "100%25"},
  };
  for (const auto& [id, segment] : cases) {
    ASSERT_TRUE(check(id).is_ok());
    EXPECT_EQ(fake.requests().back().target, std::string("/v1/orders/") + segment);
    ASSERT_TRUE(cancel(id).is_ok());
    EXPECT_EQ(fake.requests().back().target, std::string("/v1/orders/") + segment + "/cancel");
  }
  // Taken after the loop, so an unchanged count at the end proves that neither call with an empty
  // id sent anything.
  const std::size_t sent = fake.request_count();
  EXPECT_EQ(check("").message(), "Identificador de cobrança inválido");
  EXPECT_EQ(cancel("").message(), "Identificador de cobrança inválido");
  EXPECT_EQ(fake.request_count(), sent);
}

TEST_F(PointCommands, ReferenceWithALineBreakSendsNothing) {
  ready();
  // The reference is also part of the X-Idempotency-Key header, where a line break would end the
  // header and begin another. The request is not sent, so the command reports it as having had no
  // answer.
  EXPECT_EQ(create(12.5, "venda_1\r\nX-Evil: 1").message(), "Não foi possível enviar a cobrança para a Point");
  EXPECT_EQ(create(12.5, "venda_1\n").message(), "Não foi possível enviar a cobrança para a Point");
  // A token with a control character cannot travel either.
  store.set(vault.service, "mpAccessToken", kMainToken + "\n");
  EXPECT_EQ(check().message(), "Não foi possível consultar a cobrança");
  // Waits briefly for a request that must not come, because reading the count at once could miss
  // one that is still on its way.
  EXPECT_FALSE(fake.wait_for_requests(1, 200ms));
}

TEST_F(PointCommands, CallsDoNotWaitForFreeWorkers) {
  // The fixture's 600 ms would cut off answers that are delayed by a full second.
  ScopedEnv longer("QUINTAVO_TEST_HTTP_TIMEOUT_MS", "5000");
  ready();
  fake.set_default(FakeAnswer::json(200, kOrder).delayed(1s));
  // One call more than there are workers. Each answer takes a second, so if the calls held the
  // workers while waiting, the last could start only after another had finished and the whole run
  // would need at least two seconds.
  const unsigned calls = shell::Runtime::instance().workers() + 1;
  auto run = quintavo::testing::run_concurrent_calls(
      calls, [this](unsigned) { return check(); }, 2s);
  ASSERT_EQ(run.outcomes.size(), calls);
  for (const auto& outcome : run.outcomes) EXPECT_TRUE(outcome.is_ok()) << outcome.error();
  // Calls that all wait side by side end after little more than one second, which leaves a margin
  // for a slow machine.
  EXPECT_LT(run.elapsed, 2s);
}

TEST(JsonValueText, TextsAndNumbersOnly) {
  // Numbers come out in their shortest decimal form, 2.5 and not 2.500000. A boolean gives nothing
  // rather than "true", which is why a terminal with such an id is dropped from the list.
  const std::pair<Json, std::optional<std::string>> cases[] = {
      {Json("abc"), "abc"},
      {Json(123), "123"},
      {Json(-4), "-4"},
      {Json(2.5), "2.5"},
      {Json(true), std::nullopt},
      {Json(nullptr), std::nullopt},
      {Json::array(), std::nullopt},
      {Json::object(), std::nullopt},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(json_value_text(&value), text) << value.dump();
  // A null pointer means that there is no value at all, unlike the JSON null in the table. Both
  // give nothing.
  EXPECT_EQ(json_value_text(nullptr), std::nullopt);
}

}  // namespace
}  // namespace quintavo::point
