/*
 * Checks hexadecimal output in both cases, the percent escape and digit values, including
 * characters just outside the ranges.
 */
#include "shell/text/hex.h"

#include <gtest/gtest.h>

namespace quintavo::shell {
namespace {

TEST(Hex, DigitsBothWays) {
  // The explicit length keeps the leading NUL, which would otherwise end the string at once.
  EXPECT_EQ(to_hex(std::string("\x00\x0f\xa5\xff", 4)), "000fa5ff");
  EXPECT_EQ(to_hex("\xa5", HexCase::Upper), "A5");
  std::string escaped;
  append_percent_escape(escaped, 0x2f);
  EXPECT_EQ(escaped, "%2F");
  const std::pair<char, int> values[] = {{'0', 0}, {'9', 9}, {'a', 10}, {'F', 15}, {'g', -1}, {'%', -1}};
  for (const auto& [digit, value] : values) EXPECT_EQ(hex_digit_value(digit), value) << digit;
}

}  // namespace
}  // namespace quintavo::shell
