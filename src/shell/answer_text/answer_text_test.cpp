// The text of one answer: written once, wrapped where it lies.
#include "shell/answer_text/answer_text.h"

#include <gtest/gtest.h>

#include "shell/testing/peak_memory.h"

namespace quintavo::shell {
namespace {

std::string pattern(std::size_t n) {
  std::string s(n, '\0');
  for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>('a' + i % 26);
  return s;
}

TEST(AnswerText, KeepsWhatIsWrittenAcrossEveryGrowthAndWrapsItInPlace) {
  struct Case {
    const char* what;
    std::size_t expected;  // the size hint
    std::size_t size;
  };
  const Case cases[] = {
      {"nothing", 0, 0},
      {"a few bytes", 0, 10},
      {"past the first heap block", 0, 5000},
      {"up to where a mapping begins", 0, (1 << 20) - 64},
      {"from the heap into a mapping", 0, (1 << 20) + 5},
      {"a mapping that grows", 0, 7 << 20},
      {"the hint met exactly", 3 << 20, 3 << 20},
      {"the hint passed", 3 << 20, 9 << 20},
      {"a large hint, little written", 64 << 20, 3},
  };
  for (const auto& c : cases) {
    const std::string bytes = pattern(c.size);
    AnswerText text(c.expected);
    // Byte by byte and in pieces, as the row writer does.
    std::size_t half = c.size / 2;
    for (std::size_t i = 0; i < half; ++i) text.push_back(bytes[i]);
    for (std::size_t i = half; i < c.size; i += 777) text.append(std::string_view(bytes).substr(i, 777));
    ASSERT_EQ(text.body(), bytes) << c.what;
    ASSERT_EQ(text.text(), bytes) << c.what;
    AnswerText moved = std::move(text);
    moved.wrap("{\"ok\":true,\"value\":", "}");
    EXPECT_EQ(moved.body(), bytes) << c.what;
    EXPECT_EQ(moved.text(), "{\"ok\":true,\"value\":" + bytes + "}") << c.what;
    EXPECT_EQ(std::string(moved.c_str()).size(), moved.text().size()) << c.what << ": a NUL ends the text";
  }
}

// A tentative write is taken back, on the heap and in a mapping alike, and
// what follows is written where it stood.
TEST(AnswerText, TruncateDropsOnlyWhatFollows) {
  for (std::size_t expected : {std::size_t{0}, std::size_t{4} << 20}) {
    AnswerText text(expected);
    text.append("[1,2");
    text.append(pattern(3 << 20));
    text.truncate(4);
    text.truncate(10);  // beyond the body: nothing changes
    text.append(",3]");
    text.wrap("{", "}");
    EXPECT_EQ(text.text(), "{[1,2,3]}") << expected;
  }
}

TEST(AnswerText, HeadRoomHoldsNoMoreThanItKeeps) {
  AnswerText text;
  text.append("1");
  EXPECT_THROW(text.wrap(std::string(AnswerText::kHeadRoom + 1, ' '), ""), std::logic_error);
  text.wrap(std::string(AnswerText::kHeadRoom, '['), "]");
  EXPECT_EQ(text.text(), std::string(AnswerText::kHeadRoom, '[') + "1]");
}

// A growing text is never copied: memory rises by about what was written,
// not by the twice or thrice a doubling buffer takes while it moves.
TEST(AnswerText, ALargeTextTakesAboutItsOwnSize) {
  constexpr std::size_t kSize = 128u << 20;
  const std::string chunk = pattern(4096);
  auto rise = quintavo::testing::peak_rise_during([&] {
    AnswerText text;
    while (text.body_size() < kSize) text.append(chunk);
    text.wrap("{\"ok\":true,\"value\":", "}");
    ASSERT_EQ(text.text().size(), kSize + 20);
  });
  EXPECT_LT(rise, kSize + (kSize / 8)) << (rise >> 20) << " MiB";
}

}  // namespace
}  // namespace quintavo::shell
