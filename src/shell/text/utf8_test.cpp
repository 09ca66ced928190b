/*
 * Checks repair and validation against one table of well-formed and ill-formed inputs, then walks
 * a mixed string unit by unit to check lengths and code points.
 */
#include "shell/text/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace quintavo::shell {
namespace {

// Spelled out apart from kReplacementCharacter, so a wrong constant there would make the tests
// fail.
constexpr const char* R = "\xEF\xBF\xBD";

TEST(Utf8, EachMaximalIllFormedSubpartBecomesOneReplacement) {
  // Some literals are split, as in "\xFF" "b", because a hex escape takes in every hex digit after
  // it and would swallow the b.
  struct Case {
    const char* what;
    std::string in, out;
  } cases[] = {
      {"plain", "plain", "plain"},
      {"empty", "", ""},
      {"two-byte", "a\xC3\xA7\xC3\xA3o", "a\xC3\xA7\xC3\xA3o"},
      {"four-byte", "\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
      {"highest code point", "\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF"},
      {"lone byte", "a\xFF" "b", std::string("a") + R + "b"},
      {"Latin-1 accent", "caf\xE9", std::string("caf") + R},
      {"truncated three-byte", "\xE2\x82", R},
      {"truncated four-byte then ASCII", "\xF0\x9F\x98" "x", std::string(R) + "x"},
      {"lone continuation bytes", "\x80\xBF", std::string(R) + R},
      {"overlong form", "\xC0\xAF", std::string(R) + R},
      {"overlong three-byte", "\xE0\x80\xAF", std::string(R) + R + R},
      {"surrogate", "\xED\xA0\x80", std::string(R) + R + R},
      {"above U+10FFFF", "\xF4\x90\x80\x80", std::string(R) + R + R + R},
      {"two truncated sequences", "\xE2\x82\xE2\x82\xAC", std::string(R) + "\xE2\x82\xAC"},
      {"NUL stays", std::string("a\0b", 3), std::string("a\0b", 3)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(repair_utf8(c.in), c.out) << c.what;
    // Repair changes a text exactly when it is ill-formed, so comparing the two columns gives the
    // expected verdict.
    EXPECT_EQ(is_valid_utf8(c.in), c.in == c.out) << c.what;
  }
}

TEST(Utf8, UnitsDecodeCodePoints) {
  std::string text = "a\xC3\xA7\xE2\x82\xAC\xF0\x9F\x98\x80\xFF";
  const std::pair<std::size_t, char32_t> expected[] = {{1, U'a'}, {2, 0xE7}, {3, 0x20AC}, {4, 0x1F600}, {1, 0xFFFD}};
  std::size_t offset = 0;
  for (const auto& [length, code_point] : expected) {
    Utf8Unit unit = utf8_unit_at(text, offset);
    EXPECT_EQ(unit.length, length) << offset;
    EXPECT_EQ(unit.code_point, code_point) << offset;
    // Offsets run 0, 1, 3, 6, 10 and end at 11, the size of the text; a wrong length would shift
    // the units after it.
    offset += unit.length;
  }
  EXPECT_EQ(offset, text.size());
}

}  // namespace
}  // namespace quintavo::shell
