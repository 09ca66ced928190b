/*
 * Runs the HTTP client against a fake server and checks both ends of a transfer: the Response the
 * caller gets and the requests the server recorded. A test queues its answers first, then calls
 * send(), which blocks until the transfer is over, and only then reads what the server saw.
 * Download behaviour goes through stream_from, which records the callbacks' input. Where a request
 * must not happen, the test waits a few hundred milliseconds for it, because absence shows only
 * with time. The last tests need no server: they check the text encoders, the status phrases and
 * the environment overrides.
 */
#include "shell/http_client/http_client.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>

#include "shell/runtime.h"
#include "shell/testing/concurrent_calls.h"
#include "shell/testing/fake_provider.h"

namespace quintavo::shell::http {
namespace {

using namespace std::chrono_literals;
using quintavo::testing::FakeAnswer;
using quintavo::testing::FakeProvider;
using quintavo::testing::ScopedEnv;

// Throws when the client cannot be built, so the running test fails with the library's text
// instead of going on. The default limit of 5 seconds keeps a hung transfer from blocking the
// suite.
Client make_client(std::chrono::milliseconds timeout = 5s) {
  ClientOptions options;
  options.timeout = timeout;
  auto c = Client::create(options);
  if (!c.is_ok()) throw std::runtime_error(c.status().diagnostic());
  return std::move(*c);
}

// One request and what the server must have received for it. Trailing fields left out of a case
// mean no credential, no Content-Type and an empty body; `json` as nullopt means json() is never
// called, which differs from sending an empty object.
struct RequestCase {
  const char* name;
  const char* method;
  const char* path;
  std::optional<Json> json;            // body written as JSON
  const char* token = nullptr;         // bearer token
  const char* content_type = nullptr;  // expected Content-Type, if any
  const char* body = "";               // expected body bytes
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// RequestCase; without it a failing case is printed as raw bytes.
void PrintTo(const RequestCase& c, std::ostream* os) { *os << c.name; }

class ClientRequests : public ::testing::TestWithParam<RequestCase> {};

TEST_P(ClientRequests, SendsOnlyWhatWasAskedFor) {
  const auto& c = GetParam();
  FakeProvider fake;
  fake.push(FakeAnswer::json(200, "{}"));
  Request request;
  request.method = c.method;
  request.url = fake.origin() + c.path;
  if (c.token) request.bearer(c.token);
  if (c.json) request.json(*c.json);
  auto response = make_client().send(request);
  ASSERT_TRUE(response.answered) << response.error;
  EXPECT_EQ(response.status, 200);
  EXPECT_TRUE(response.body_complete);
  EXPECT_EQ(response.body, "{}");

  auto seen = fake.requests();
  ASSERT_EQ(seen.size(), 1u);
  const auto& r = seen[0];
  EXPECT_EQ(r.method, c.method);
  EXPECT_EQ(r.target, c.path);
  // Compares optionals, so a case without a content type requires the header to be absent, not
  // merely empty.
  EXPECT_EQ(r.header("Content-Type"), c.content_type ? std::optional<std::string>(c.content_type) : std::nullopt);
  EXPECT_EQ(r.body, c.body);
  // libcurl can add "Expect: 100-continue" to a request with a body on its own, so its absence has
  // to be checked.
  EXPECT_EQ(r.header_count("Expect"), 0u);
  EXPECT_EQ(r.header_count("X-Idempotency-Key"), 0u);
  // A request other than GET must state its length even without a body: post_without_body expects
  // "0". The length counts bytes, not characters: {"a":"é","b":1} is 15 characters but 16 bytes,
  // as "é" takes two in UTF-8.
  if (r.method != "GET") {
    EXPECT_EQ(r.header("Content-Length"), std::to_string(std::string(c.body).size()));
  }
  if (c.token) {
    EXPECT_TRUE(r.has_bearer(c.token)) << "Authorization is not the bearer token";
  } else {
    EXPECT_EQ(r.header_count("Authorization"), 0u);
  }
}

// post_json gives "b" before "a" and expects "a" first: request bodies are written with sorted
// keys although Json itself keeps insertion order. The case names become part of the test names,
// so they must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, ClientRequests,
    ::testing::Values(RequestCase{"get_with_bearer", "GET", "/terminals/v1/list?limit=50", std::nullopt, "tok-1"},
                      RequestCase{"get_without_credential", "GET", "/x", std::nullopt},
                      RequestCase{"post_json", "POST", "/links", Json{{"b", 1}, {"a", "é"}}, nullptr,
                                  "application/json", "{\"a\":\"é\",\"b\":1}"},
                      RequestCase{"post_without_body", "POST", "/v1/orders/A1/cancel", std::nullopt, "tok-2"},
                      RequestCase{"patch_json", "PATCH", "/terminals/v1/setup", Json{{"terminals", Json::array()}},
                                  "tok-3", "application/json", R"({"terminals":[]})"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Client, RefusesHeadersThatCouldSplitTheRequest) {
  FakeProvider fake;
  // A CR or LF would end the header line and let the rest pass as a new header. NUL, tab and DEL
  // are refused in values too, as are a space or a colon in a name. The explicit length 10 keeps
  // the bytes after the embedded NUL, where a plain literal would stop at "Bearer a".
  const std::pair<std::string, std::string> bad[] = {
      {"X-Idempotency-Key", "quintavo-a\r\nX-Evil: 1"},
      {"X-Idempotency-Key", "quintavo-a\nb"},
      {"Authorization", std::string("Bearer a\0b", 10)},
      {"X-Tab", "a\tb"},
      {"X-Del", "a\x7f"},
      {"Bad Name", "v"},
      {"Bad:Name", "v"},
  };
  auto client = make_client();
  for (const auto& [name, value] : bad) {
    Request r;
    r.method = "POST";
    r.url = fake.origin() + "/v1/orders";
    r.header(name, value).json(Json::object());
    auto response = client.send(r);
    EXPECT_FALSE(response.answered) << name;
    EXPECT_FALSE(response.error.empty());
  }
  // Refusal must come before anything is sent, so this wait is expected to run out.
  EXPECT_FALSE(fake.wait_for_requests(1, 200ms));
  EXPECT_EQ(fake.request_count(), 0u);
}

TEST(Client, DoesNotFollowRedirects) {
  FakeProvider fake;
  FakeAnswer redirect;
  redirect.status = 302;
  // The target is the same fake server, so a followed redirect would show up there as a second
  // request.
  redirect.headers = {{"Location", fake.origin() + "/elsewhere"}};
  fake.push(redirect);
  Request r;
  r.url = fake.origin() + "/v1/payments/1";
  r.bearer("tok");
  auto response = make_client().send(r);
  ASSERT_TRUE(response.answered);
  EXPECT_EQ(response.status, 302);
  EXPECT_EQ(response.header("location"), fake.origin() + "/elsewhere");
  EXPECT_FALSE(fake.wait_for_requests(2, 300ms));
}

// What a download sees through the opt-in options.
struct Streamed {
  Response response;
  // Kept as a list rather than a single value, so that a head reported twice is noticed.
  std::vector<Response> heads;
  std::string chunks;
  std::size_t chunk_calls = 0;
};

// Overwrites the caller's time limit and on_head, but keeps an on_chunk already set; `chunks` and
// `chunk_calls` then stay empty. The callbacks refer to the local `out`, which works because the
// client holding them is declared later and so is destroyed first.
Streamed stream_from(FakeProvider& fake, ClientOptions options, const std::string& path = "/pkg") {
  Streamed out;
  options.timeout = 5s;
  options.on_head = [&out](const Response& head) {
    out.heads.push_back(head);
    return true;
  };
  if (!options.on_chunk)
    options.on_chunk = [&out](std::string_view chunk) {
      out.chunks.append(chunk);
      ++out.chunk_calls;
      return true;
    };
  auto client = Client::create(options);
  if (!client.is_ok()) throw std::runtime_error(client.status().diagnostic());
  Request r;
  r.url = fake.origin() + path;
  out.response = client->send(r);
  return out;
}

// Repeats every 256 bytes and holds each byte value once per period, since 7 is odd: 3, 10, 17 and
// so on, with NUL at index 219. A body cut at a NUL or altered as text would therefore differ.
std::string pattern(std::size_t bytes) {
  std::string s(bytes, '\0');
  for (std::size_t i = 0; i < bytes; ++i) s[i] = static_cast<char>(i * 7 + 3);
  return s;
}

TEST(Client, StreamsTheBodyInChunksAfterTheHead) {
  const std::string body = pattern(300 * 1024);
  for (bool chunked : {false, true}) {
    SCOPED_TRACE(chunked ? "chunked, no length" : "with a length");
    FakeProvider fake;
    FakeAnswer answer;
    answer.body = body;
    fake.push(chunked ? answer.chunked(4096) : answer);
    auto got = stream_from(fake, {});
    ASSERT_TRUE(got.response.answered) << got.response.error;
    EXPECT_TRUE(got.response.body_complete) << got.response.error;
    EXPECT_TRUE(got.response.body.empty());  // handed to on_chunk instead
    // Compared inside EXPECT_TRUE, so a mismatch does not print two strings of 300 KiB.
    EXPECT_TRUE(got.chunks == body);
    EXPECT_GT(got.chunk_calls, 1u);
    ASSERT_EQ(got.heads.size(), 1u);
    EXPECT_EQ(got.heads[0].status, 200);
    // A chunked answer declares no length, so the head must lack the header in that round.
    EXPECT_EQ(got.heads[0].header("Content-Length").has_value(), !chunked);
  }
}

TEST(Client, HeadIsReportedOnceForAnEmptyBodyToo) {
  FakeProvider fake;
  fake.push(FakeAnswer::json(404, ""));
  auto got = stream_from(fake, {});
  ASSERT_TRUE(got.response.answered);
  ASSERT_EQ(got.heads.size(), 1u);
  EXPECT_EQ(got.heads[0].status, 404);
  EXPECT_EQ(got.chunk_calls, 0u);
}

TEST(Client, BodyCapEndsTheTransfer) {
  const std::string body = pattern(64 * 1024);
  struct Case {
    const char* name;
    FakeAnswer answer;
  };
  FakeAnswer declared;
  declared.body = body;
  // The two ways to pass the cap: a declared 65536 bytes can be refused from the head alone, while
  // a chunked body shows its size only as its bytes are counted.
  const Case cases[] = {{"declared length over the cap", declared}, {"chunked body over the cap", declared.chunked(1024)}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeProvider fake;
    fake.push(c.answer);
    ClientOptions options;
    options.max_body_bytes = 10000;
    auto got = stream_from(fake, options);
    EXPECT_TRUE(got.response.answered);
    EXPECT_TRUE(got.response.over_limit);
    EXPECT_FALSE(got.response.body_complete);
    EXPECT_FALSE(got.response.error.empty());
    // The cap also binds what on_chunk is given: the piece that crosses it must not be handed over
    // whole.
    EXPECT_LE(got.chunks.size(), 10000u);
  }
  // At the cap exactly: the whole body.
  FakeProvider fake;
  FakeAnswer exact;
  exact.body = body.substr(0, 10000);
  // Sent chunked, so the count of received bytes alone decides; the cap is inclusive, and a body
  // of exactly 10000 bytes is complete.
  fake.push(exact.chunked(999));
  ClientOptions options;
  options.max_body_bytes = 10000;
  auto got = stream_from(fake, options);
  EXPECT_TRUE(got.response.body_complete) << got.response.error;
  EXPECT_FALSE(got.response.over_limit);
  EXPECT_EQ(got.chunks.size(), 10000u);
}

TEST(Client, ChunkCallbackCanEndTheTransfer) {
  FakeProvider fake;
  FakeAnswer answer;
  answer.body = pattern(64 * 1024);
  fake.push(answer.chunked(1024));
  ClientOptions options;
  std::size_t seen = 0;
  // Refuses the very first piece. The bound checked below is loose because the size of that piece
  // is up to the library.
  options.on_chunk = [&seen](std::string_view chunk) {
    seen += chunk.size();
    return false;
  };
  auto got = stream_from(fake, options);
  EXPECT_TRUE(got.response.answered);
  EXPECT_FALSE(got.response.body_complete);
  // Tells a stop asked for by the callback from one forced by the cap; both leave the body
  // incomplete.
  EXPECT_FALSE(got.response.over_limit);
  EXPECT_LT(seen, 64u * 1024);
}

TEST(Client, OptInRedirectsGoOnlyToHttps) {
  FakeProvider fake;
  FakeAnswer redirect;
  redirect.status = 302;
  redirect.headers = {{"Location", fake.origin() + "/elsewhere"}};
  fake.push(redirect);
  // Queued so that a wrongly followed redirect would end in a 200. Five redirects are allowed
  // here, so only the plain http target can be the reason for stopping.
  fake.push(FakeAnswer::json(200, "{}"));
  ClientOptions options;
  options.max_https_redirects = 5;
  auto got = stream_from(fake, options);
  EXPECT_NE(got.response.status, 200);
  EXPECT_FALSE(got.response.body_complete);
  EXPECT_FALSE(fake.wait_for_requests(2, 300ms));
}

TEST(Client, TellsNoAnswerFromABrokenBody) {
  struct Case {
    const char* name;
    FakeAnswer answer;
    bool answered;
    bool body_complete;
    std::string body;
  };
  // The server's delays of 2 seconds lie well beyond the client's limit of 500 ms. Finishing
  // within 1500 ms thus shows that the client's own limit ended the transfer. Four bytes of the
  // body are {"id, which must survive both a stall and a cut.
  FakeAnswer slow_head = FakeAnswer::json(200, "{}").delayed(2s);
  FakeAnswer slow_body = FakeAnswer::json(200, R"({"id":"ORD1"})").stalled_after(4, 2s);
  FakeAnswer cut_body = FakeAnswer::json(200, R"({"id":"ORD1"})").cut_after(4);
  FakeAnswer empty = FakeAnswer::json(204, "");
  const Case cases[] = {
      {"closed_before_head", FakeAnswer::closed(), false, false, ""},
      {"time_limit_before_head", slow_head, false, false, ""},
      {"time_limit_in_body", slow_body, true, false, R"({"id)"},
      {"closed_in_body", cut_body, true, false, R"({"id)"},
      {"empty_body", empty, true, true, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeProvider fake;
    fake.push(c.answer);
    Request r;
    r.url = fake.origin() + "/x";
    auto started = std::chrono::steady_clock::now();
    auto response = make_client(500ms).send(r);
    auto took = std::chrono::steady_clock::now() - started;
    EXPECT_LT(took, 1500ms);
    EXPECT_EQ(response.answered, c.answered) << response.error;
    EXPECT_EQ(response.body_complete, c.body_complete);
    EXPECT_EQ(response.body, c.body);
    if (!c.body_complete) {
      EXPECT_FALSE(response.error.empty());
    }
  }
}

TEST(Client, ClosedPortIsNoAnswer) {
  Request r;
  r.url = quintavo::testing::closed_port_origin() + "/v1/payments";
  auto response = make_client().send(r);
  EXPECT_FALSE(response.answered);
  EXPECT_FALSE(response.error.empty());
}

TEST(Client, ZeroTimeoutMeansNoLimit) {
  FakeProvider fake;
  // Zero taken literally as a limit would expire long before this answer.
  fake.push(FakeAnswer::json(200, "{}").delayed(700ms));
  Request r;
  r.url = fake.origin() + "/x";
  auto response = make_client(0ms).send(r);
  EXPECT_TRUE(response.answered) << response.error;
}

TEST(Client, TransfersOnTheBlockingPoolDoNotHoldTheWorkers) {
  FakeProvider fake;
  fake.set_default(FakeAnswer::json(200, "{}").delayed(1s));
  // One call more than there are workers. If transfers held the workers, the extra call would
  // start only after another had finished, and two delays of 1 second would reach the 2 second
  // bound; overlapping calls take about 1 second.
  const unsigned calls = Runtime::instance().workers() + 1;
  auto run = quintavo::testing::run_concurrent_calls(
      calls,
      [&fake](unsigned i) {
        Request r;
        r.url = fake.origin() + "/call/" + std::to_string(i);
        auto response = make_client().send(r);
        if (!response.answered) return Result<Json>(Status::failure(response.error));
        return Result<Json>(Json(response.status));
      },
      2s);
  ASSERT_EQ(run.outcomes.size(), calls);
  for (const auto& outcome : run.outcomes) EXPECT_TRUE(outcome.is_ok()) << outcome.error();
  EXPECT_LT(run.elapsed, 2s);
  EXPECT_EQ(fake.request_count(), calls);
}

TEST(Client, RunOnBlockingPoolTurnsAnExceptionIntoAFailure) {
  std::promise<Outcome> done;
  Responder responder([&](const Outcome& o) { done.set_value(o); });
  run_on_blocking_pool(responder, []() -> Result<Json> { throw std::runtime_error("falhou aqui"); });
  auto f = done.get_future();
  // Bounded, so a call that is never settled fails the test instead of hanging it in get().
  ASSERT_EQ(f.wait_for(5s), std::future_status::ready);
  auto outcome = f.get();
  EXPECT_FALSE(outcome.is_ok());
  EXPECT_EQ(outcome.error(), "falhou aqui");
}

TEST(StatusText, StandardPhraseOrUnknown) {
  const std::pair<long, const char*> cases[] = {
      {200, "200 OK"},
      {400, "400 Bad Request"},
      {401, "401 Unauthorized"},
      {403, "403 Forbidden"},
      {404, "404 Not Found"},
      {422, "422 Unprocessable Entity"},
      {499, "499 <unknown status code>"},
      {500, "500 Internal Server Error"},
      {599, "599 <unknown status code>"},
  };
  for (const auto& [code, text] : cases) EXPECT_EQ(status_text(code), text);
}

TEST(PathSegment, NothingCanLeaveTheSegment) {
  // The percent sign is escaped as well, so text that already looks encoded stays literal.
  // Escaping works on bytes: "ç" is two in UTF-8 and gives two escapes.
  const std::pair<const char*, const char*> cases[] = {
      {"ORD01J9ABC", "ORD01J9ABC"},
      {"a-b_c~d", "a-b_c~d"},
      {"..", "%2E%2E"},
      {".", "%2E"},
      {"../../v1/payments", "%2E%2E%2F%2E%2E%2Fv1%2Fpayments"},
      {"1?x=2#f", "1%3Fx%3D2%23f"},
      {"50%", "50%25"},
      {"a b", "a%20b"},
      {"ç", "%C3%A7"},
  };
  for (const auto& [raw, encoded] : cases) EXPECT_EQ(encode_path_segment(raw), encoded) << raw;
}

TEST(FormComponent, EncodesForFormBodies) {
  // Unlike in a path segment, a space becomes "+" here, and the dot and the asterisk stay as they
  // are.
  EXPECT_EQ(encode_form_component("a&b=c d"), "a%26b%3Dc+d");
  EXPECT_EQ(encode_form_component("x.y-z_*~"), "x.y-z_*~");
}

TEST(TestOverrides, OnlyLoopbackOriginsAreHonoured) {
  const std::pair<const char*, bool> cases[] = {
      {"http://127.0.0.1:8080", true},     {"http://127.0.0.1:1", true},
      {"http://127.0.0.1:65535", true},    {"http://127.0.0.1:65536", false},
      {"http://127.0.0.1:0", false},       {"http://127.0.0.1:080", false},
      {"http://127.0.0.1", false},         {"http://127.0.0.1:8080/", false},
      {"http://127.0.0.1:8080/v1", false}, {"https://127.0.0.1:8080", false},
      {"http://localhost:8080", false},    {"http://127.0.0.1.evil.com:80", false},
      {"http://example.com:80", false},    {"", false},
  };
  for (const auto& [value, honoured] : cases) {
    ScopedEnv env("QUINTAVO_TEST_SOME_BASE", value);
    auto got = loopback_override("QUINTAVO_TEST_SOME_BASE");
    EXPECT_EQ(got.has_value(), honoured) << value;
    if (honoured) {
      EXPECT_EQ(*got, value);
    }
  }
  ::unsetenv("QUINTAVO_TEST_SOME_BASE");
  // A variable that is not set at all is a separate case from the empty value in the table.
  EXPECT_FALSE(loopback_override("QUINTAVO_TEST_SOME_BASE"));
}

TEST(TestOverrides, TimeoutInWholeMilliseconds) {
  // Here -1 stands for "no override". Zero is refused too, as a zero ClientOptions::timeout would
  // mean no limit at all.
  const std::pair<const char*, long> cases[] = {{"250", 250}, {"0", -1}, {"-5", -1}, {"1.5", -1}, {"", -1}, {"x", -1}};
  for (const auto& [value, ms] : cases) {
    ScopedEnv env("QUINTAVO_TEST_HTTP_TIMEOUT_MS", value);
    auto got = test_timeout_override();
    EXPECT_EQ(got ? got->count() : -1, ms) << value;
  }
}

}  // namespace
}  // namespace quintavo::shell::http
