// The window's large answers over 127.0.0.1: served once, whole, to the
// window's page with the token; every other request refused, nothing served.
#include "shell/loopback/answer_server.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <string>
#include <vector>

namespace quintavo::shell {
namespace {

constexpr const char* kPage = "quintavo://app";

// Builds a JSON answer of exactly `bytes` bytes, provided that is at least 22: the opening takes
// 20 and the closing 2. For 100, the loop runs i from 20 to 97 and adds 78 letters, 98 so far, and
// the closing makes 100. The running alphabet makes bytes shifted by anything but a multiple of 26
// fail a comparison.
std::shared_ptr<const AnswerText> answer_of(std::size_t bytes) {
  auto text = std::make_shared<AnswerText>(bytes);
  text->append("{\"ok\":true,\"value\":\"");
  for (std::size_t i = text->text().size(); i + 2 < bytes; ++i) text->push_back(static_cast<char>('a' + i % 26));
  text->append("\"}");
  return text;
}

// Filled by position in braces, so the field order matters; leaving out the method gives a GET.
struct Asked {
  std::string path_and_query;  // of the address
  httplib::Headers headers;
  std::string method = "GET";
};

// Each call makes its own client and so its own connection. The result is false when no response
// came at all, which is why the tests assert it before reading the status.
httplib::Result ask(const AnswerServer& server, const Asked& asked) {
  httplib::Client client(server.origin());
  if (asked.method == "OPTIONS") return client.Options(asked.path_and_query, asked.headers);
  return client.Get(asked.path_and_query, asked.headers);
}

// The address must come from this server's hold(): the origin is cut off by length alone, without
// comparing it.
std::string path_of(const AnswerServer& server, const std::string& address) {
  return address.substr(server.origin().size());
}

TEST(AnswerServer, ServesAnAnswerOnceWholeToThePageWithTheToken) {
  AnswerServer server(kPage);
  // 48 blocks of 64 KiB and 7 bytes more, so the body does not end on a round block and a lost
  // tail would show.
  auto text = answer_of(3 * 1024 * 1024 + 7);
  const std::string path = path_of(server, server.hold(text));
  const httplib::Headers good{{"Origin", kPage}, {"X-Quintavo-Token", server.token()}};
  auto first = ask(server, {path, good});
  ASSERT_TRUE(first);
  EXPECT_EQ(first->status, 200);
  EXPECT_EQ(first->body, text->text());
  EXPECT_EQ(first->get_header_value("Access-Control-Allow-Origin"), kPage);
  EXPECT_EQ(first->get_header_value("Cache-Control"), "no-store");
  // The identical request, token included, now fails only because the first fetch took the answer
  // out.
  auto again = ask(server, {path, good});
  ASSERT_TRUE(again);
  EXPECT_EQ(again->status, 404);
}

// Each refused request leaves the answer held: the page's own fetch still gets it.
TEST(AnswerServer, RefusesEveryOtherRequestAndServesNothing) {
  AnswerServer server(kPage);
  auto text = answer_of(2000);
  const std::string address = server.hold(text);
  const std::string path = path_of(server, address);
  const std::string token = server.token();
  std::string wrong = token;
  // Changes one character and keeps the length, so the refusal must come from comparing the
  // contents.
  wrong[0] = wrong[0] == 'a' ? 'b' : 'a';
  // Swaps the last digit for another hex digit: an id ending in 0 now ends in 1, and any other
  // ending becomes 0. It still fits the route's pattern, so the 404 comes from the lookup in
  // take().
  const std::string other_id = path.substr(0, path.size() - 1) + (path.back() == '0' ? '1' : '0');
  // The status tells the two stages apart: 403 is a refusal before routing, 404 a request that
  // passed every check but found no answer.
  struct Case {
    const char* what;
    Asked asked;
    int status;
  } cases[] = {
      {"no token", {path, {{"Origin", kPage}}}, 403},
      {"a wrong token", {path, {{"Origin", kPage}, {"X-Quintavo-Token", wrong}}}, 403},
      {"the token twice", {path, {{"Origin", kPage}, {"X-Quintavo-Token", token}, {"X-Quintavo-Token", token}}}, 403},
      {"a page of another origin", {path, {{"Origin", "http://127.0.0.1:8080"}, {"X-Quintavo-Token", token}}}, 403},
      {"no origin", {path, {{"X-Quintavo-Token", token}}}, 403},
      {"the origin twice", {path, {{"Origin", kPage}, {"Origin", kPage}, {"X-Quintavo-Token", token}}}, 403},
      {"another host name", {path, {{"Host", "localhost"}, {"Origin", kPage}, {"X-Quintavo-Token", token}}}, 403},
      {"another origin's preflight", {path, {{"Origin", "https://example.com"}}, "OPTIONS"}, 403},
      {"an id not held", {other_id, {{"Origin", kPage}, {"X-Quintavo-Token", token}}}, 404},
  };
  for (const auto& c : cases) {
    auto result = ask(server, c.asked);
    ASSERT_TRUE(result) << c.what;
    EXPECT_EQ(result->status, c.status) << c.what;
    // Every text from answer_of() contains "value", so its absence shows that the answer did not
    // leak into an error body.
    EXPECT_TRUE(result->body.find("value") == std::string::npos) << c.what;
    // Only a 403 must lack this header; the 404 case passed the checks and may carry it.
    EXPECT_FALSE(result->has_header("Access-Control-Allow-Origin") && c.status == 403) << c.what;
  }
  auto served = ask(server, {path, {{"Origin", kPage}, {"X-Quintavo-Token", token}}});
  ASSERT_TRUE(served);
  EXPECT_EQ(served->status, 200);
  EXPECT_EQ(served->body, text->text());
}

TEST(AnswerServer, AnswersThePagesPreflightForTheToken) {
  AnswerServer server(kPage);
  const std::string path = path_of(server, server.hold(answer_of(100)));
  // Sent without the token, as a browser would do it; the header is only announced by name.
  auto result = ask(server, {path,
                             {{"Origin", kPage},
                              {"Access-Control-Request-Method", "GET"},
                              {"Access-Control-Request-Headers", "x-quintavo-token"}},
                             "OPTIONS"});
  ASSERT_TRUE(result);
  EXPECT_EQ(result->status, 204);
  EXPECT_EQ(result->get_header_value("Access-Control-Allow-Origin"), kPage);
  EXPECT_EQ(result->get_header_value("Access-Control-Allow-Headers"), "X-Quintavo-Token");
  EXPECT_TRUE(result->body.empty());
}

TEST(AnswerServer, DropsWhatThePageDidNotFetch) {
  AnswerServer server(kPage);
  // Three answers separate the cases: the first is dropped by address, the second must survive
  // that, and the third is the only one left for drop_all() to clear.
  const std::string one = server.hold(answer_of(100));
  const std::string two = server.hold(answer_of(100));
  const std::string three = server.hold(answer_of(100));
  const httplib::Headers good{{"Origin", kPage}, {"X-Quintavo-Token", server.token()}};
  server.drop(one);
  auto dropped = ask(server, {path_of(server, one), good});
  ASSERT_TRUE(dropped);
  EXPECT_EQ(dropped->status, 404);
  auto kept = ask(server, {path_of(server, two), good});
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->status, 200);
  server.drop_all();
  auto cleared = ask(server, {path_of(server, three), good});
  ASSERT_TRUE(cleared);
  EXPECT_EQ(cleared->status, 404);
}

}  // namespace
}  // namespace quintavo::shell
