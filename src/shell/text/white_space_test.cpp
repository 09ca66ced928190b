#include "shell/text/white_space.h"

#include <gtest/gtest.h>

#include <string>

namespace quintavo::shell {
namespace {

TEST(WhiteSpace, TrimsUnicodeWhiteSpaceOnly) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"  COM3\t\r\n", "COM3"},
      {"\xC2\xA0" "COM3" "\xE3\x80\x80", "COM3"},  // no-break space, ideographic space
      {"\xE2\x80\x83" "a b" "\xE2\x80\xA8", "a b"},
      {"\xE2\x80\x8B" "x", "\xE2\x80\x8B" "x"},    // zero-width space is not white space
      {"   ", ""},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(trim_white_space(c.in), c.out) << c.in;
  EXPECT_TRUE(is_blank(" \t\xC2\xA0"));
  EXPECT_FALSE(is_blank(" a "));
}

}  // namespace
}  // namespace quintavo::shell
