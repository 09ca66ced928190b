// A request head read as it came.
#include "shell/loopback/raw_head.h"

#include <gtest/gtest.h>

namespace quintavo::shell {
namespace {

// Feeds whole heads to the parser and compares either the exact list of headers or the refusal.
// Each refused head breaks one rule, so a failure points at the check that let it through.
TEST(RawHead, KeepsEveryLineAsItCameAndRefusesWhatIsNotWellFormed) {
  const std::string start = "POST /ipc/invoke HTTP/1.1\r\n";
  struct Case {
    const char* what;
    std::string head;
    // nullopt means the head must be refused, while an empty list means it is accepted with no
    // headers.
    std::optional<std::vector<std::pair<std::string, std::string>>> headers;
  };
  using Lines = std::vector<std::pair<std::string, std::string>>;
  // The NUL is added as a one-character std::string because a plain literal would end at it,
  // leaving the byte out of the head. The folded line has no colon in its second half, so it is
  // refused for that.
  const Case cases[] = {
      {"no headers", start + "\r\n", Lines{}},
      {"values as they came, in order, repeats kept",
       start + "Host: 127.0.0.1:1\r\norigin: http%3A%2F%2Fx\r\nHost:127.0.0.1:1\r\n\r\n",
       Lines{{"Host", "127.0.0.1:1"}, {"origin", "http%3A%2F%2Fx"}, {"Host", "127.0.0.1:1"}}},
      {"empty values kept", start + "Origin:\r\nOrigin: \t \r\n\r\n", Lines{{"Origin", ""}, {"Origin", ""}}},
      {"blanks around a value trimmed, inside kept", start + "X-A: \t a  b \t\r\n\r\n", Lines{{"X-A", "a  b"}}},
      {"a value with bytes above ASCII", start + "X-A: caf\xc3\xa9\r\n\r\n", Lines{{"X-A", "caf\xc3\xa9"}}},
      {"no empty line", start + "Host: a\r\n", std::nullopt},
      {"a bare LF ending a line", start + "Host: a\n\r\n", std::nullopt},
      {"a bare LF inside a value", start + "Host: a\nOrigin: b\r\n\r\n", std::nullopt},
      {"a bare CR inside a value", start + "Host: a\rOrigin: b\r\n\r\n", std::nullopt},
      {"a folded line", start + "Origin: http://\r\n 127.0.0.1\r\n\r\n", std::nullopt},
      {"no colon", start + "Host\r\n\r\n", std::nullopt},
      {"an empty name", start + ": a\r\n\r\n", std::nullopt},
      {"a blank before the colon", start + "Origin : a\r\n\r\n", std::nullopt},
      {"a NUL in a value", start + "X-A: a" + std::string(1, '\0') + "b\r\n\r\n", std::nullopt},
      {"DEL in a value", start + "X-A: a\x7f\r\n\r\n", std::nullopt},
      {"bytes after the empty line", start + "Host: a\r\n\r\nx", std::nullopt},
      {"no request line", "\r\nHost: a\r\n\r\n", std::nullopt},
      {"nothing", "", std::nullopt},
  };
  for (const auto& c : cases) {
    auto parsed = parse_raw_head(c.head);
    // ASSERT ends the test on a mismatch, so past the next line both sides are known to hold a
    // list and c.headers can be dereferenced.
    ASSERT_EQ(parsed.has_value(), c.headers.has_value()) << c.what;
    if (!parsed) continue;
    // RawHeader defines no equality, so its fields are copied into pairs that compare in order,
    // repeats included.
    Lines lines;
    for (auto& h : *parsed) lines.emplace_back(h.name, h.value);
    EXPECT_EQ(lines, *c.headers) << c.what;
  }
}

}  // namespace
}  // namespace quintavo::shell
