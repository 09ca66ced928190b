/*
 * Checks the iFood commands against a local fake service, comparing the requests it recorded, the
 * returned values or texts, and the lines on standard error. A test queues answers with push in
 * the order the requests will arrive, a login usually first, then runs commands and compares.
 * Because the token cache outlives a test, the fixture gives each one its own client id, and
 * several tests change it again between cases to force a new login. The last test runs the whole
 * program with the system's credential store instead of the in-memory one.
 */
#include "ifood_orders/ifood_api.h"
#include "ifood_orders/ifood_api_internal.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>

#include <unistd.h>

#include "shell/testing/memory_credential_store.h"
#include "shell/runtime.h"
#include "shell/testing/fake_provider.h"
#include "shell/testing/peak_memory.h"
#include "shell/strict_json/strict_json.h"
#include "main/testing/host_process.h"
#include "shell/testing/temp_dir.h"

namespace quintavo::ifood {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using shell::Result;
using quintavo::testing::FakeAnswer;
using quintavo::testing::FakeProvider;
using quintavo::testing::RecordedRequest;
using quintavo::testing::StderrCapture;

// Spelled out again here, so a changed path in the implementation fails the comparisons instead of
// changing both sides.
constexpr const char* kTokenPath = "/authentication/v1.0/oauth/token";
constexpr const char* kEventsPath = "/order/v1.0/events:polling";
constexpr const char* kAckPath = "/order/v1.0/events:acknowledgment";

// Joins the JSON by hand, so the token must not contain characters that JSON would escape.
FakeAnswer token_answer(const std::string& token, int expires_in = 3600) {
  return FakeAnswer::json(200, R"({"access_token":")" + token + R"(","token_type":"bearer","expires_in":)" +
                                   std::to_string(expires_in) + "}");
}

FakeAnswer status_answer(int status, std::string body = "") {
  FakeAnswer answer;
  answer.status = status;
  answer.body = std::move(body);
  return answer;
}

// Each test has its own service, application folder and credentials (the
// token cache is shared by the whole process, keyed by the credentials).
struct Ifood : ::testing::Test {
  // Declared before base, which needs its origin. Members are destroyed in reverse order, so the
  // environment is restored before the service goes away.
  FakeProvider api;
  quintavo::testing::ScopedEnv base{"QUINTAVO_TEST_IFOOD_API_BASE", api.origin()};
  quintavo::testing::TempDir dir;
  shell::MemoryCredentialStore store;
  // Makes this test's credentials differ from those any earlier test left in the token cache.
  std::string client_id;

  Ifood() {
    // The test name alone would repeat when a test is run again in the same process; the counter
    // keeps the ids distinct.
    static std::atomic<int> counter{0};
    client_id = std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
                std::to_string(counter++);
    // A request no test planned for gets a status outside 2xx, so the command fails visibly.
    api.set_default(status_answer(599, "no answer scripted"));
    configure(true, "merchant-1", client_id, "secret-1");
  }

  void configure(bool enabled, std::optional<std::string> merchant, std::optional<std::string> id,
                 std::optional<std::string> secret) {
    // A failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_TRUE(save_ifood_integration(dir.path(), store, {enabled, merchant, id, secret}).is_ok());
  }
  // Lends the fixture's store by pointer, which is valid for as long as the test object lives.
  IfoodContext context() { return {dir.path(), &store}; }
  std::vector<RecordedRequest> requests() const { return api.requests(); }
  std::vector<std::string> paths() const {
    std::vector<std::string> out;
    // The target is taken as it was sent, so percent-encoding stays visible in the comparisons.
    for (const auto& r : api.requests()) out.push_back(r.method + " " + r.target);
    return out;
  }
};

// Gives one string for either outcome: an unexpected success appears as "<ok: ...>" and can't
// match an expected failure text.
std::string failure(const Result<Json>& o) { return o.is_ok() ? "<ok: " + o.value().dump() + ">" : o.message(); }

TEST_F(Ifood, TheTokenRequestIsAPercentEncodedFormAndItsTokenIsReused) {
  // Both values hold characters with a meaning in forms: "/" and "+" in the id, "&", "=" and a
  // blank in the secret.
  configure(true, "merchant-1", client_id + "/+1", "a&b=c d");
  api.push(token_answer("tok-1"));
  api.push(FakeAnswer::json(200, "[]"));
  // Three answers for two polls: a second login would take this one, and the list of paths would
  // differ.
  api.push(status_answer(204));
  EXPECT_EQ(poll_ifood_events(context()).value(), Json::array());
  EXPECT_EQ(poll_ifood_events(context()).value(), Json::array());

  auto r = requests();
  ASSERT_EQ(paths(), (std::vector<std::string>{"POST " + std::string(kTokenPath), "GET " + std::string(kEventsPath),
                                               "GET " + std::string(kEventsPath)}));
  // "a&b=c d" must arrive as "a%26b%3Dc+d"; an unencoded "&" would start another field.
  EXPECT_EQ(r[0].body, "grantType=client_credentials&clientId=" + client_id + "%2F%2B1&clientSecret=a%26b%3Dc+d");
  EXPECT_EQ(r[0].header("Content-Type"), "application/x-www-form-urlencoded");
  // The login carries the credentials in its body, not a bearer token.
  EXPECT_EQ(r[0].header_count("Authorization"), 0u);
  for (int i : {1, 2}) {
    EXPECT_EQ(r[i].header("Authorization"), "Bearer tok-1");
    // A GET without a body must not announce a content type.
    EXPECT_EQ(r[i].header_count("Content-Type"), 0u);
    EXPECT_EQ(r[i].body, "");
  }
}

TEST_F(Ifood, TheExactRequestsOfEachCommand) {
  api.push(token_answer("tok-2"));
  api.push(FakeAnswer::json(200, R"({"id":"abc-1","total":{"orderAmount":59.9},"items":[{"name":"Cerveja"}]})"));
  // The two confirmations get 202 and 204, which must both count as success.
  api.push(status_answer(202));
  api.push(status_answer(204));
  // The acknowledgment's answer is not JSON; it succeeds because the body is ignored.
  api.push(status_answer(202, "accepted"));

  Result<Json> details = get_ifood_order_details(context(), "abc-1");
  ASSERT_TRUE(details.is_ok()) << details.message();
  // Comparing the dumped text also shows that key order is kept: sorted keys would put "items"
  // before "total".
  EXPECT_EQ(details.value().dump(), R"({"id":"abc-1","total":{"orderAmount":59.9},"items":[{"name":"Cerveja"}]})");
  for (int i = 0; i < 2; ++i) {
    Result<Json> confirmed = confirm_ifood_order(context(), "abc-1");
    ASSERT_TRUE(confirmed.is_ok()) << confirmed.message();
    EXPECT_TRUE(confirmed.value().is_null());
  }
  // The second id contains quotation marks, which must be escaped in the body rather than end the
  // string early.
  Result<Json> acknowledged = acknowledge_ifood_events(context(), {"ev-1", "ev \"2\""});
  ASSERT_TRUE(acknowledged.is_ok()) << acknowledged.message();
  EXPECT_TRUE(acknowledged.value().is_null());

  auto r = requests();
  ASSERT_EQ(paths(), (std::vector<std::string>{"POST " + std::string(kTokenPath), "GET /order/v1.0/orders/abc-1",
                                               "POST /order/v1.0/orders/abc-1/confirm",
                                               "POST /order/v1.0/orders/abc-1/confirm", "POST " + std::string(kAckPath)}));
  // Starts after the login at index 0; the four commands share its token.
  for (std::size_t i = 1; i < r.size(); ++i) EXPECT_EQ(r[i].header("Authorization"), "Bearer tok-2") << i;
  EXPECT_EQ(r[1].header_count("Content-Type"), 0u);
  // Confirming is a POST with nothing in it, so neither a body nor a content type is sent.
  EXPECT_EQ(r[2].body, "");
  EXPECT_EQ(r[2].header_count("Content-Type"), 0u);
  EXPECT_EQ(r[4].body, R"([{"id":"ev-1"},{"id":"ev \"2\""}])");
  EXPECT_EQ(r[4].header("Content-Type"), "application/json");
}

TEST_F(Ifood, OrderIdsStayInOnePathSegment) {
  api.push(token_answer("tok-3"));
  api.push(FakeAnswer::json(200, "{}"));
  api.push(status_answer(204));
  // The id tries to climb out of the orders path and to open a query and a fragment. Dots,
  // slashes, "?", "#" and "%" must come out encoded, leaving one segment.
  ASSERT_TRUE(get_ifood_order_details(context(), "../../authentication/x?y#z%").is_ok());
  ASSERT_TRUE(confirm_ifood_order(context(), "a/b").is_ok());
  EXPECT_EQ(paths(), (std::vector<std::string>{"POST " + std::string(kTokenPath),
                                               "GET /order/v1.0/orders/%2E%2E%2F%2E%2E%2Fauthentication%2Fx%3Fy%23z%25",
                                               "POST /order/v1.0/orders/a%2Fb/confirm"}));
  // An empty id is refused before anything is sent, the token request included.
  FakeProvider fresh;
  // Points the commands at the second service until the end of the test.
  quintavo::testing::ScopedEnv base_again{"QUINTAVO_TEST_IFOOD_API_BASE", fresh.origin()};
  // A new client id makes the cached token useless, so a login attempted before the id check would
  // be counted by the fresh service.
  configure(true, "merchant-1", client_id + "-other", "secret-1");
  EXPECT_EQ(failure(get_ifood_order_details(context(), "")), "Identificador do pedido do iFood inválido");
  EXPECT_EQ(failure(confirm_ifood_order(context(), "")), "Identificador do pedido do iFood inválido");
  EXPECT_EQ(fresh.request_count(), 0u);
}

TEST_F(Ifood, PollingAnswersTheEventsAsReceivedAndAcknowledgesNothing) {
  const std::string events =
      R"([{"id":"e1","code":"PLC","orderId":"o1","createdAt":"2024-05-01T10:00:00Z"},)"
      R"({"code":"CFM","metadata":{"orderId":"o2"}},"odd",{"id":3,"orderId":"o3"}])";
  // The batch above mixes an event without an id, a bare string and a numeric id, none of which
  // the command may drop or repair.
  api.push(token_answer("tok-4"));
  api.push(FakeAnswer::json(200, events));
  Result<Json> polled = poll_ifood_events(context());
  ASSERT_TRUE(polled.is_ok()) << polled.message();
  // Equal text means that order, unknown fields and odd elements came through unchanged.
  EXPECT_EQ(polled.value().dump(), events);
  EXPECT_EQ(api.request_count(), 2u);  // the token and the events; no acknowledgment

  // Covers the boundary between no events and an unreadable answer. A 204 gives an empty list even
  // with a body, while an object, trailing text or an empty 200 body fails.
  struct Case {
    FakeAnswer answer;
    std::string result;  // a failure text, or the answer's JSON
  } cases[] = {
      {status_answer(204, "ignored"), "[]"},
      {FakeAnswer::json(200, "[]"), "[]"},
      {FakeAnswer::json(200, R"({"events":[]})"), "Resposta inesperada da consulta de pedidos do iFood"},
      {FakeAnswer::json(200, "not json"), "Resposta inesperada da consulta de pedidos do iFood"},
      {FakeAnswer::json(200, "[] x"), "Resposta inesperada da consulta de pedidos do iFood"},
      {FakeAnswer::json(200, ""), "Resposta inesperada da consulta de pedidos do iFood"},
  };
  for (auto& c : cases) {
    api.push(c.answer);
    Result<Json> o = poll_ifood_events(context());
    EXPECT_EQ(o.is_ok() ? o.value().dump() : o.message(), c.result) << c.answer.body;
  }
  // Would be a valid list if it arrived whole.
  FakeAnswer cut = FakeAnswer::json(200, R"([{"id":"e1"},{"id":"e2"}])");
  // The connection closes after part of the body, so the answer has a good status but an
  // incomplete body.
  cut.body_split = 5;
  cut.close_in_body = true;
  api.push(cut);
  EXPECT_EQ(failure(poll_ifood_events(context())), "Resposta inesperada da consulta de pedidos do iFood");
  // Looks over all requests of this test, the failed polls included.
  for (const auto& r : requests()) EXPECT_NE(r.path, kAckPath);
}

// Answers the strict reader refuses: nested past its depth, a key given
// twice, more values than an answer may hold. Each fails with the command's
// text for an unreadable answer, and the next call is answered.
TEST_F(Ifood, AnswersTheStrictReaderRefusesFailAndTheNextCallIsAnswered) {
  // Logs in beforehand, so the answers pushed below reach the commands and not the login.
  api.push(token_answer("tok-strict"));
  api.push(status_answer(204));
  ASSERT_TRUE(poll_ifood_events(context()).is_ok());  // the token is cached
  // Balanced and otherwise valid JSON, so only its depth can be the cause of the refusal.
  const std::string deep = std::string(50'000, '[') + std::string(50'000, ']');
  std::string many = "[0";
  // One zero is already there and this adds as many as the limit. With a limit of 5 that makes six
  // zeros, which with the array itself is seven values.
  for (std::size_t i = 0; i < shell::kMaxAnswerValues; ++i) many += ",0";
  many += "]";
  constexpr const char* kEvents = "Resposta inesperada da consulta de pedidos do iFood";
  constexpr const char* kDetails = "Resposta inesperada ao buscar detalhes do pedido no iFood";
  // Runs both commands that read JSON. The repeated keys differ in value, at the top of an event
  // and inside a nested object, so silently taking one would change what the caller sees.
  struct Case {
    const char* name;
    const char* command;
    std::string body;
    const char* text;
  } cases[] = {
      {"events nested 50,000 deep", "poll", deep, kEvents},
      {"events with a repeated key", "poll", R"([{"id":"e1","code":"PLC","code":"CAN","orderId":"o1"}])", kEvents},
      {"events past the value count", "poll", many, kEvents},
      {"details nested 50,000 deep", "details", R"({"id":"o1","items":)" + deep + "}", kDetails},
      {"details with a repeated key", "details", R"({"id":"o1","total":{"orderAmount":10,"orderAmount":99}})", kDetails},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The conversion to a string makes this compare text; two char pointers would compare
    // addresses.
    const bool poll = c.command == std::string("poll");
    api.push(FakeAnswer::json(200, c.body));
    EXPECT_EQ(failure(poll ? poll_ifood_events(context()) : get_ifood_order_details(context(), "o1")), c.text);
    // A good answer follows each bad one to show that the failure left nothing behind, the cached
    // token included.
    api.push(FakeAnswer::json(200, poll ? R"([{"id":"e2","orderId":"o2"}])" : R"({"id":"o1"})"));
    Result<Json> next = poll ? poll_ifood_events(context()) : get_ifood_order_details(context(), "o1");
    ASSERT_TRUE(next.is_ok()) << next.message();
    EXPECT_EQ(next.value().dump(), poll ? R"([{"id":"e2","orderId":"o2"}])" : R"({"id":"o1"})");
  }
  // At the limit an answer still reads.
  std::string full = "[0";
  // Starting at 2 leaves room for the first zero and for the array, which counts as a value too.
  // With a limit of 5 this gives [0,0,0,0]: four zeros and one array.
  for (std::size_t i = 2; i < shell::kMaxAnswerValues; ++i) full += ",0";
  full += "]";
  api.push(FakeAnswer::json(200, full));
  Result<Json> at_limit = poll_ifood_events(context());
  ASSERT_TRUE(at_limit.is_ok()) << at_limit.message();
  // The array itself is the one value missing from its own size.
  EXPECT_EQ(at_limit.value().size(), shell::kMaxAnswerValues - 1);
}

TEST_F(Ifood, AcknowledgingNothingSendsNothing) {
  EXPECT_TRUE(acknowledge_ifood_events(context(), {}).is_ok());
  // Not even a login was made, although no token was cached for these credentials.
  EXPECT_EQ(api.request_count(), 0u);
}

TEST_F(Ifood, RefusedAndUnreadableAnswers) {
  api.push(token_answer("tok-5"));
  api.push(status_answer(204));
  // With a token in place, each answer below goes to the command under test.
  ASSERT_TRUE(poll_ifood_events(context()).is_ok());  // the token is cached
  // The expected text is what the caller gets, and line is what standard error must hold. An empty
  // line means that an unreadable body is reported without a diagnostic.
  struct Case {
    std::string command;
    FakeAnswer answer;
    std::string text, line;
  } cases[] = {
      {"poll", status_answer(500, "boom"), "iFood recusou a consulta de pedidos (status 500 Internal Server Error)",
       "iFood events:polling failed (500 Internal Server Error): boom\n"},
      {"poll", status_answer(499, "x"), "iFood recusou a consulta de pedidos (status 499 <unknown status code>)",
       "iFood events:polling failed (499 <unknown status code>): x\n"},
      {"details", status_answer(404, R"({"message":"not found"})"),
       "iFood recusou a consulta do pedido (status 404 Not Found)",
       "iFood get order details failed (404 Not Found): {\"message\":\"not found\"}\n"},
      {"details", FakeAnswer::json(200, "{"), "Resposta inesperada ao buscar detalhes do pedido no iFood", ""},
      {"details", FakeAnswer::json(200, ""), "Resposta inesperada ao buscar detalhes do pedido no iFood", ""},
      {"confirm", status_answer(409, "Caf\xE9"), "iFood recusou a confirmação do pedido (status 409 Conflict)",
       "iFood confirm order failed (409 Conflict): Caf\xEF\xBF\xBD\n"},
      {"confirm", status_answer(302), "iFood recusou a confirmação do pedido (status 302 Found)",
       "iFood confirm order failed (302 Found): \n"},
      {"ack", status_answer(500, "down"), "Não foi possível confirmar os eventos do iFood",
       "iFood events:acknowledgment falhou (não vai travar o app): status 500 Internal Server Error: down\n"},
  };
  // The table includes 499, which has no known reason phrase, and 302, which must be reported as a
  // refusal and not followed. The lone byte E9 is not valid UTF-8, so the diagnostic shows the
  // replacement character EF BF BD instead.
  for (auto& c : cases) {
    api.push(c.answer);
    // A new capture for each case keeps the lines of one from being compared with another.
    StderrCapture err;
    Result<Json> o = c.command == "poll"      ? poll_ifood_events(context())
                     : c.command == "details" ? get_ifood_order_details(context(), "o1")
                     : c.command == "confirm" ? confirm_ifood_order(context(), "o1")
                                              : acknowledge_ifood_events(context(), {"e1"});
    EXPECT_EQ(failure(o), c.text) << c.command;
    // Compared exactly, so an additional line, or one written where none is expected, fails the
    // case.
    EXPECT_EQ(err.finish(), c.line) << c.command;
  }
}

// Answers of hundreds of megabytes (a good answer and blanks, which would read
// fine if taken whole; chunked; only declared): each call reads at most the
// answer limit and fails with its text for an unreadable answer.
TEST_F(Ifood, AnswersPastTheSizeLimitAreUnreadableAndNeverHeld) {
  quintavo::testing::ScopedEnv patient{"QUINTAVO_TEST_HTTP_TIMEOUT_MS", "30000"};  // time for a whole body
  // Far above the memory bound checked below, so holding such a body whole could not go unnoticed.
  constexpr std::uint64_t kHuge = 300'000'000;
  const std::string order = R"({"id":"o1","items":[]})";
  constexpr const char* kDetails = "Resposta inesperada ao buscar detalhes do pedido no iFood";
  // Each row pairs an answer with the command that receives it. The refused one has status 500 and
  // still expects the unreadable text, because size is judged before status.
  struct Case {
    const char* name;
    bool fresh_token;  // the call must fetch its token first, and gets this answer
    const char* command;
    FakeAnswer answer;
    const char* text;
  } cases[] = {
      {"details, sent", false, "details", FakeAnswer::json(200, order).padded(kHuge), kDetails},
      {"details, chunked", false, "details", FakeAnswer::json(200, order).padded(kHuge).chunked(64 * 1024), kDetails},
      {"details, declared", false, "details", FakeAnswer::json(200, order).declaring(kHuge), kDetails},
      {"details refused", false, "details", status_answer(500, "boom").padded(kHuge), kDetails},
      {"events", false, "poll", FakeAnswer::json(200, "[]").padded(kHuge),
       "Resposta inesperada da consulta de pedidos do iFood"},
      {"token", true, "details", token_answer("tok-big").padded(kHuge), "Resposta inesperada da autenticação do iFood"},
  };
  int fresh = 0;
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A different client id per case means that no token from the case before can be used.
    configure(true, "merchant-1", client_id + "-" + std::to_string(fresh++), "secret-1");
    // Otherwise the login takes the oversized answer itself, and the command must fail before
    // asking for the order.
    if (!c.fresh_token) api.push(token_answer("tok-6"));
    api.push(c.answer);
    StderrCapture err;
    // A placeholder, since the result is assigned inside the measured function.
    Result<Json> o = Json(nullptr);
    // Only the command runs inside the measurement, so building the answers is not counted.
    auto rise = quintavo::testing::peak_rise_during([&] {
      o = c.command == std::string("poll") ? poll_ifood_events(context()) : get_ifood_order_details(context(), "o1");
    });
    // Ends the capture without comparing it; these cases are about memory and the returned text.
    err.finish();
    // 32 MiB is 33,554,432 bytes, about a ninth of the 300,000,000 that are sent or declared.
    EXPECT_LT(rise, 32u * 1024 * 1024);
    EXPECT_EQ(failure(o), c.text);
  }
}

TEST_F(Ifood, SecretsNeverReachStandardError) {
  const std::string marker(kKeptSecretMarker);
  // The "+" and the blank make the form spelling, "s3cr%2Bt+X", differ from the plain one.
  configure(true, "merchant-1", client_id, "s3cr+t X");
  // The token endpoint refuses and echoes the form it was sent.
  api.push(status_answer(400, "bad clientSecret=s3cr%2Bt+X (s3cr+t X)"));
  StderrCapture auth_err;
  EXPECT_FALSE(poll_ifood_events(context()).is_ok());
  EXPECT_EQ(auth_err.finish(), "iFood auth failed (400 Bad Request): bad clientSecret=" + marker + " (" + marker + ")\n");

  // A refused call echoes the bearer token.
  api.push(token_answer("tok-echoed-1"));
  // A 403 whose body repeats the token, which the session must mask although it is not among the
  // configured credentials.
  api.push(status_answer(403, "token tok-echoed-1 is not allowed"));
  StderrCapture err;
  EXPECT_FALSE(poll_ifood_events(context()).is_ok());
  // Only the token is replaced; the surrounding text stays readable for whoever diagnoses the
  // refusal.
  EXPECT_EQ(err.finish(), "iFood events:polling failed (403 Forbidden): token " + marker + " is not allowed\n");
}

TEST_F(Ifood, NoAnswerAtAll) {
  api.push(token_answer("tok-6"));
  api.push(status_answer(200));
  // Without a cached token the calls below would fail at the login, and the commands' own handling
  // would go untested.
  ASSERT_TRUE(acknowledge_ifood_events(context(), {"warm"}).is_ok());  // the token is cached
  const std::string closed_origin = quintavo::testing::closed_port_origin();
  // Nothing listens at this origin, so connections are refused at once rather than after the time
  // limit.
  quintavo::testing::ScopedEnv closed{"QUINTAVO_TEST_IFOOD_API_BASE", closed_origin};
  const std::string connect = kConnectFailedText;
  EXPECT_EQ(failure(poll_ifood_events(context())), connect);
  EXPECT_EQ(failure(get_ifood_order_details(context(), "o1")), connect);
  EXPECT_EQ(failure(confirm_ifood_order(context(), "o1")), connect);
  StderrCapture err;
  // Acknowledging is the exception: it returns its own text here and leaves the cause to the
  // diagnostic line.
  EXPECT_EQ(failure(acknowledge_ifood_events(context(), {"e1"})), "Não foi possível confirmar os eventos do iFood");
  std::string line = err.finish();
  // A search limited to position 0 works as a starts-with test, because the error text after the
  // prefix depends on the system.
  EXPECT_EQ(line.rfind("iFood events:acknowledgment falhou (não vai travar o app): ", 0), 0u) << line;
  // Longer than the prefix and its newline together, so some cause must have been written between
  // them.
  EXPECT_GT(line.size(), std::string("iFood events:acknowledgment falhou (não vai travar o app): \n").size());
  // A token request that gets no answer fails the same way.
  configure(true, "merchant-1", client_id + "-new", "secret-1");
  // The new client id misses the cache, so this failure comes from the login.
  EXPECT_EQ(failure(poll_ifood_events(context())), connect);
}

TEST_F(Ifood, TheTimeLimitEndsAWaitForTheAnswer) {
  api.push(token_answer("tok-8"));
  api.push(status_answer(204));
  ASSERT_TRUE(poll_ifood_events(context()).is_ok());  // the token is cached
  // Set only after the login, which therefore ran under the normal limit.
  quintavo::testing::ScopedEnv limit{"QUINTAVO_TEST_HTTP_TIMEOUT_MS", "300"};
  FakeAnswer late = FakeAnswer::json(200, "[]");
  // No status line arrives within 300 ms, so the call counts as unanswered and gives the
  // connection text.
  late.delay_before_head = 2000ms;
  FakeAnswer stalled = FakeAnswer::json(200, R"({"id":"o1","items":[]})");
  // Here the status and four bytes of the body arrive in time and the rest doesn't. The call was
  // answered but its body is incomplete, which gives the unreadable text instead.
  stalled.body_split = 4;
  stalled.delay_in_body = 2000ms;
  api.push(late);
  api.push(stalled);
  auto started = std::chrono::steady_clock::now();
  EXPECT_EQ(failure(poll_ifood_events(context())), kConnectFailedText);
  EXPECT_EQ(failure(get_ifood_order_details(context(), "o1")),
            "Resposta inesperada ao buscar detalhes do pedido no iFood");
  // Two waits of about 300 ms fit well within this bound, while sitting out even one 2000 ms delay
  // would exceed it.
  EXPECT_LT(std::chrono::steady_clock::now() - started, 1500ms);
}

TEST_F(Ifood, TokenFailures) {
  const std::string unexpected = "Resposta inesperada da autenticação do iFood";
  // The first two rows are refusals by status, which write a diagnostic; the others have status
  // 200 but a body that can't be used as a token and write nothing.
  struct Case {
    FakeAnswer answer;
    std::string text, line;
  } cases[] = {
      {status_answer(401, R"({"error":"invalid_client"})"),
       "iFood recusou a autenticação (status 401 Unauthorized) — confira o Client ID e Client Secret nas Configurações",
       "iFood auth failed (401 Unauthorized): {\"error\":\"invalid_client\"}\n"},
      {status_answer(503),
       "iFood recusou a autenticação (status 503 Service Unavailable) — confira o Client ID e Client Secret nas Configurações",
       "iFood auth failed (503 Service Unavailable): \n"},
      {FakeAnswer::json(200, "not json"), unexpected, ""},
      {FakeAnswer::json(200, R"({"expires_in":3600})"), unexpected, ""},
      {FakeAnswer::json(200, R"({"access_token":"t"})"), unexpected, ""},
      {FakeAnswer::json(200, R"({"access_token":"t","expires_in":3600.5})"), unexpected, ""},
      {FakeAnswer::json(200, R"({"access_token":"t","expires_in":3600.0})"), unexpected, ""},
      {FakeAnswer::json(200, R"({"access_token":"t","expires_in":1e3})"), unexpected, ""},
      {FakeAnswer::json(200, R"({"access_token":"t","expires_in":"3600"})"), unexpected, ""},
      {FakeAnswer::json(200, R"({"access_token":"t","expires_in":9223372036854775808})"), unexpected, ""},
      {FakeAnswer::json(200, R"({"access_token":5,"expires_in":3600})"), unexpected, ""},
      {FakeAnswer::json(200, R"({"access_token":"t","accessToken":"u","expires_in":3600})"), unexpected, ""},
      {FakeAnswer::json(200, R"({"access_token":"t","access_token":"t","expires_in":3600})"), unexpected, ""},
      {FakeAnswer::json(200, R"({"access_token":"t","expires_in":3600} x)"), unexpected, ""},
      {FakeAnswer::json(200, R"([{"access_token":"t","expires_in":3600}])"), unexpected, ""},
  };
  // The cases share one set of credentials on purpose. If one of them cached a token, the next
  // poll would skip the login and its answer would go to the wrong request.
  for (auto& c : cases) {
    api.push(c.answer);
    StderrCapture err;
    EXPECT_EQ(failure(poll_ifood_events(context())), c.text) << c.answer.body;
    EXPECT_EQ(err.finish(), c.line) << c.answer.body;
  }
  // Only token requests were made: nothing was cached.
  for (const auto& r : requests()) EXPECT_EQ(r.path, kTokenPath);
  // One request per case: each poll stopped at its failed login, without a second try.
  EXPECT_EQ(api.request_count(), std::size(cases));
}

TEST_F(Ifood, TokenAnswersThatDecode) {
  // Lifetimes that still must be accepted: camel-case names, a negative value that is raised to 60
  // seconds, and the largest signed number, whose deadline is capped at the end of the clock's
  // range.
  struct Case {
    std::string body;
    std::string token;
  } cases[] = {
      {R"({"accessToken":"camel","expiresIn":120})", "camel"},
      {R"({"access_token":"snake","expires_in":-5,"extra":{"x":1}} )", "snake"},
      {R"({"access_token":"huge","expires_in":9223372036854775807})", "huge"},
  };
  int n = 0;
  for (const auto& c : cases) {
    // Separates the cases, since the token from the one before would otherwise still be valid.
    configure(true, "merchant-1", client_id + "-" + std::to_string(n++), "secret-1");
    api.push(FakeAnswer::json(200, c.body));
    // Two answers for two polls that must share one login.
    api.push(status_answer(204));
    api.push(status_answer(204));
    ASSERT_TRUE(poll_ifood_events(context()).is_ok()) << c.body;
    ASSERT_TRUE(poll_ifood_events(context()).is_ok()) << c.body;  // from the cache
    auto r = requests();
    EXPECT_EQ(r.back().header("Authorization"), "Bearer " + c.token);
    EXPECT_EQ(r[r.size() - 2].header("Authorization"), "Bearer " + c.token);
    // The last three requests are the login and the two polls. A deadline that had wrapped into
    // the past would have put a login between the polls.
    EXPECT_EQ(r[r.size() - 3].path, kTokenPath);
  }
}

TEST(IfoodToken, Lifetime) {
  // 120 and 121 lie on either side of the switch: the first gets the floor of 60, the second 121 -
  // 60 = 61. Zero and -5 show that the result can't fall below the floor.
  struct Case {
    std::int64_t expires_in, seconds;
  } cases[] = {{120, 60}, {121, 61}, {3600, 3540}, {0, 60}, {-5, 60}, {61, 60}, {21600, 21540}};
  for (const auto& c : cases) EXPECT_EQ(token_lifetime(c.expires_in).count(), c.seconds) << c.expires_in;
}

// Each command must drop the token by itself, since any of them can be the first to meet a 401.
TEST_F(Ifood, ARefusedTokenIsDroppedAndTheNextCallFetchesANewOne) {
  struct Case {
    std::string command, refused_text;
  } cases[] = {
      {"poll", "iFood recusou a consulta de pedidos (status 401 Unauthorized)"},
      {"details", "iFood recusou a consulta do pedido (status 401 Unauthorized)"},
      {"confirm", "iFood recusou a confirmação do pedido (status 401 Unauthorized)"},
      {"ack", "Não foi possível confirmar os eventos do iFood"},
  };
  int n = 0;
  for (const auto& c : cases) {
    // New credentials start the case without a token, so its first request has to be a login.
    configure(true, "merchant-1", client_id + "-" + std::to_string(n), "secret-1");
    const std::string first = "old-" + std::to_string(n), second = "new-" + std::to_string(n);
    ++n;
    // Called twice below, so that the refused and the successful call are the same command.
    auto run = [&] {
      return c.command == "poll"      ? poll_ifood_events(context())
             : c.command == "details" ? get_ifood_order_details(context(), "o1")
             : c.command == "confirm" ? confirm_ifood_order(context(), "o1")
                                      : acknowledge_ifood_events(context(), {"e1"});
    };
    // The service records the whole test, so the indexes below count from here.
    std::size_t before = api.request_count();
    api.push(token_answer(first));
    api.push(status_answer(401, "expired"));
    api.push(token_answer(second));
    // Suits all four commands: polling needs an array, order details take any JSON, and the other
    // two ignore the body.
    api.push(FakeAnswer::json(200, "[]"));
    StderrCapture err;
    EXPECT_EQ(failure(run()), c.refused_text) << c.command;  // no retry inside the call
    err.finish();
    EXPECT_TRUE(run().is_ok()) << c.command;
    auto r = requests();
    // Two logins and two commands. A retry within the first call would have succeeded there, and
    // keeping the old token would have left out the second login.
    ASSERT_EQ(r.size(), before + 4) << c.command;
    EXPECT_EQ(r[before].path, kTokenPath);
    EXPECT_EQ(r[before + 1].header("Authorization"), "Bearer " + first);
    EXPECT_EQ(r[before + 2].path, kTokenPath);
    EXPECT_EQ(r[before + 3].header("Authorization"), "Bearer " + second);
  }
}

TEST_F(Ifood, ACachedTokenServesOnlyItsOwnCredentials) {
  api.push(token_answer("for-secret-1"));
  api.push(status_answer(204));
  ASSERT_TRUE(poll_ifood_events(context()).is_ok());

  // Only the secret changes. A cache that compared just the client id would go on using the first
  // token.
  configure(true, "merchant-1", client_id, "secret-2");
  api.push(token_answer("for-secret-2"));
  api.push(status_answer(204));
  ASSERT_TRUE(poll_ifood_events(context()).is_ok());
  auto r = requests();
  ASSERT_EQ(r.size(), 4u);
  // Index 2 is the second poll's first request, so it must be a new login.
  EXPECT_EQ(r[2].path, kTokenPath);
  EXPECT_NE(r[2].body.find("clientSecret=secret-2"), std::string::npos);
  EXPECT_EQ(r[3].header("Authorization"), "Bearer for-secret-2");

  // Cleared credentials are refused, not served from the cache.
  struct Case {
    std::optional<std::string> id, secret;
    std::string text;
  } cases[] = {
      {std::nullopt, "secret-2", "Client ID do iFood não configurado"},
      {"  ", "secret-2", "Client ID do iFood não configurado"},
      {client_id, std::nullopt, "Client Secret do iFood não configurado"},
      {client_id, "\t", "Client Secret do iFood não configurado"},
  };
  for (const auto& c : cases) {
    // The token for "secret-2" is still cached and valid here, so only the comparison of
    // credentials keeps it from being used.
    configure(true, "merchant-1", c.id, c.secret);
    EXPECT_EQ(failure(poll_ifood_events(context())), c.text);
  }
  // Still the four requests from above: these failures were found without contacting the service.
  EXPECT_EQ(api.request_count(), 4u);
}

TEST_F(Ifood, SettingsAreCheckedBeforeAnyRequest) {
  // Settings that are refused before the credentials are even considered; the credentials are
  // complete in each row.
  struct Case {
    bool enabled;
    std::optional<std::string> merchant;
    std::string text;
  } cases[] = {
      {false, "merchant-1", "Integração com o iFood está desativada nas Configurações"},
      {true, "   ", "Merchant ID do iFood não configurado"},
      {true, std::nullopt, "Merchant ID do iFood não configurado"},
  };
  for (const auto& c : cases) {
    // The four commands must agree on the text, as they share one settings check.
    configure(c.enabled, c.merchant, client_id, "secret-1");
    EXPECT_EQ(failure(poll_ifood_events(context())), c.text);
    EXPECT_EQ(failure(get_ifood_order_details(context(), "o1")), c.text);
    EXPECT_EQ(failure(confirm_ifood_order(context(), "o1")), c.text);
    // Uses a real id, because an empty list would take the shorter path that sends nothing anyway.
    EXPECT_EQ(failure(acknowledge_ifood_events(context(), {"e1"})), c.text);
  }
  // With the file gone, the text changes from a disabled or incomplete integration to one that
  // isn't configured at all.
  fs::remove(dir.path() / kSettingsFileName);
  EXPECT_EQ(failure(poll_ifood_events(context())), "Integração com o iFood não configurada");
  EXPECT_EQ(failure(acknowledge_ifood_events(context(), {"e1"})), "Integração com o iFood não configurada");
  EXPECT_EQ(api.request_count(), 0u);
}

TEST_F(Ifood, CommandsRunOffTheWorkersAndSettleTheirCall) {
  api.push(token_answer("tok-7"));
  api.push(status_answer(204));
  // Keeps logins out of what follows, so each call started below makes a single request.
  ASSERT_TRUE(poll_ifood_events(context()).is_ok());  // the token is cached

  FakeAnswer slow = FakeAnswer::json(200, R"([{"id":"e"}])");
  slow.delay_before_head = 1000ms;
  // Set as the default rather than pushed, since the number of requests depends on the number of
  // workers.
  api.set_default(slow);
  // One more than there are workers, so the calls can't each have a worker to themselves.
  const unsigned calls = shell::Runtime::instance().workers() + 1;
  // Sized once and not changed afterwards, because the tasks keep references to its elements.
  std::vector<std::promise<Outcome>> promises(calls);
  auto started = std::chrono::steady_clock::now();
  for (auto& p : promises) {
    // Starts the command from a worker; its answer comes back through the responder, which fills
    // the promise.
    shell::Runtime::instance().spawn([this, &p] {
      start_poll_ifood_events(context(), shell::Responder([&p](const Outcome& o) { p.set_value(o); }));
    });
  }
  for (auto& p : promises) {
    auto answer = p.get_future();
    // Bounds the wait, so a call that is never settled fails the test instead of hanging it.
    ASSERT_EQ(answer.wait_for(10s), std::future_status::ready);
    Outcome o = answer.get();
    ASSERT_TRUE(o.is_ok()) << o.error();
    EXPECT_EQ(o.value().dump(), R"([{"id":"e"}])");
  }
  EXPECT_LT(std::chrono::steady_clock::now() - started, 2500ms);
}

// Through the program, with the system's credential store: the only case that
// touches its iFood entry, so parallel runs never share it.
TEST(IfoodCommands, ThroughTheProgramWithTheSystemStore) {
  // Declared before the host, so it is removed only after the program has gone.
  quintavo::testing::TempDir dir;
  FakeProvider api;
  api.set_default(status_answer(599, "no answer scripted"));
  quintavo::testing::HostProcess host(dir.path() / "dados", {{"QUINTAVO_TEST_IFOOD_API_BASE", api.origin()}});
  // The process id sets this run's client id apart from those of other runs.
  const std::string client = "e2e-" + std::to_string(getpid());
  const std::string marker(kKeptSecretMarker);

  // The secret starts with a blank and contains "&" and a non-ASCII character, so trimming or
  // wrong encoding anywhere on its way would show in the login form.
  Json config = {{"enabled", true}, {"merchantId", "loja-1"}, {"clientId", client}, {"clientSecret", " s&e2e ✓"}};
  auto saved = host.invoke("save_ifood_integration", {{"config", config}});
  ASSERT_TRUE(saved.ok()) << saved.error();
  EXPECT_TRUE(saved.value().is_null());
  // The file holds null in place of the secret, which is kept in the credential store alone.
  EXPECT_EQ(quintavo::testing::read_file(dir.path() / "dados" / kSettingsFileName),
            R"({"enabled":true,"merchantId":"loja-1","clientId":")" + client + R"(","clientSecret":null})");
  // From here on the configuration carries the marker, which is also what the program returns
  // instead of the stored secret.
  config["clientSecret"] = marker;
  EXPECT_EQ(host.invoke("get_ifood_integration").value(), config);
  ASSERT_TRUE(host.invoke("save_ifood_integration", {{"config", config}}).ok());  // the marker keeps it

  // Answers for the five requests below in order: login, poll, details, confirmation and
  // acknowledgment.
  api.push(token_answer("tok-e2e"));
  api.push(FakeAnswer::json(200, R"([{"id":"e1","orderId":"o/1"},{"id":"e2"}])"));
  api.push(FakeAnswer::json(200, R"({"id":"o/1","customer":{"name":"Ana"}})"));
  api.push(status_answer(202));
  api.push(status_answer(202));
  auto events = host.invoke("poll_ifood_events");
  ASSERT_TRUE(events.ok()) << events.error();
  EXPECT_EQ(events.value().dump(), R"([{"id":"e1","orderId":"o/1"},{"id":"e2"}])");
  // The slash in the id must survive the call into the program and reach the service as "%2F".
  auto order = host.invoke("get_ifood_order_details", {{"orderId", "o/1"}});
  ASSERT_TRUE(order.ok()) << order.error();
  EXPECT_EQ(order.value().dump(), R"({"id":"o/1","customer":{"name":"Ana"}})");
  EXPECT_TRUE(host.invoke("confirm_ifood_order", {{"orderId", "o/1"}}).ok());
  auto acknowledged = host.invoke("acknowledge_ifood_events", {{"eventIds", {"e1", "e2"}}});
  ASSERT_TRUE(acknowledged.ok()) << acknowledged.error();
  EXPECT_TRUE(acknowledged.value().is_null());

  auto r = api.requests();
  std::vector<std::string> seen;
  for (const auto& request : r) seen.push_back(request.method + " " + request.target);
  EXPECT_EQ(seen, (std::vector<std::string>{"POST " + std::string(kTokenPath), "GET " + std::string(kEventsPath),
                                            "GET /order/v1.0/orders/o%2F1", "POST /order/v1.0/orders/o%2F1/confirm",
                                            "POST " + std::string(kAckPath)}));
  // Stops the test before the indexed checks below would read past the end.
  ASSERT_EQ(r.size(), 5u);
  // The secret came back from the store exactly as saved, blanks included.
  EXPECT_EQ(r[0].body, "grantType=client_credentials&clientId=" + client + "&clientSecret=+s%26e2e+%E2%9C%93");
  EXPECT_EQ(r[4].body, R"([{"id":"e1"},{"id":"e2"}])");

  // An answer nested 50,000 deep or with a key given twice is refused with its
  // text, and the program lives to answer the next call.
  const std::string deep = std::string(50'000, '[') + std::string(50'000, ']');
  // The order matters: a poll takes the deep list, two detail calls take the repeated key and the
  // deep field, and the last poll takes the good answer.
  api.push(FakeAnswer::json(200, deep));
  api.push(FakeAnswer::json(200, R"({"id":"o/1","id":"o/2"})"));
  api.push(FakeAnswer::json(200, R"({"id":"o/1","items":)" + deep + "}"));
  api.push(FakeAnswer::json(200, R"([{"id":"e3","orderId":"o3"}])"));
  auto deep_events = host.invoke("poll_ifood_events");
  // A command that fails still answers the invocation with 200 and carries its text as the error;
  // another status would mean that the invocation itself went wrong.
  ASSERT_EQ(deep_events.status, 200);
  EXPECT_EQ(deep_events.error(), "Resposta inesperada da consulta de pedidos do iFood");
  // Two rounds for the two unreadable order answers, which must give the same text.
  for (int i = 0; i < 2; ++i) {
    auto unreadable = host.invoke("get_ifood_order_details", {{"orderId", "o/1"}});
    ASSERT_EQ(unreadable.status, 200) << i;
    EXPECT_EQ(unreadable.error(), "Resposta inesperada ao buscar detalhes do pedido no iFood") << i;
  }
  auto after = host.invoke("poll_ifood_events");
  ASSERT_TRUE(after.ok()) << after.error();
  EXPECT_EQ(after.value().dump(), R"([{"id":"e3","orderId":"o3"}])");

  // Null clears the secret, whereas the marker would have kept it.
  config["clientSecret"] = nullptr;
  ASSERT_TRUE(host.invoke("save_ifood_integration", {{"config", config}}).ok());
  EXPECT_TRUE(host.invoke("get_ifood_integration").value()["clientSecret"].is_null());
  // Looks in the store directly, which also shows that the test leaves no entry behind on the
  // machine.
  EXPECT_EQ(shell::system_credential_store().get(kSecretService, kSecretAccount), std::nullopt);
}

}  // namespace
}  // namespace quintavo::ifood
