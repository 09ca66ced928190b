#include "shell/text/windows_1252.h"

#include <gtest/gtest.h>

#include <string>

#include "shell/text/utf8.h"

namespace quintavo::shell {
namespace {

TEST(Windows1252, DecodesEachRangeOfTheCodePage) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"id;nome\r\n", "id;nome\r\n"},
      {"P\xE3o de a\xE7\xFA" "car", "P\xC3\xA3o de a\xC3\xA7\xC3\xBA" "car"},  // Pão de açúcar
      {"\xC9\xC7\xD5\xFF", "\xC3\x89\xC3\x87\xC3\x95\xC3\xBF"},                  // ÉÇÕÿ
      {"\xA0\xBA", "\xC2\xA0\xC2\xBA"},                                          // no-break space, º
      {"\x80 5", "\xE2\x82\xAC 5"},                                              // € 5
      {"\x93" "ok" "\x94 \x96", "\xE2\x80\x9C" "ok" "\xE2\x80\x9D \xE2\x80\x93"}, // “ok” –
      {"\x8A\x9F", "\xC5\xA0\xC5\xB8"},                                          // Š Ÿ
      {"\x81\x8D\x8F\x90\x9D", "\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D"},      // unassigned: C1 controls
      {std::string("a\0b", 3), std::string("a\0b", 3)},
      {"", ""},
  };
  for (const auto& c : cases) {
    std::string decoded = windows_1252_to_utf8(c.in);
    EXPECT_EQ(decoded, c.out) << c.in;
    EXPECT_TRUE(is_valid_utf8(decoded)) << c.in;
  }
}

TEST(Windows1252, EveryByteDecodesToValidUtf8) {
  std::string all;
  for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
  std::string decoded = windows_1252_to_utf8(all);
  EXPECT_TRUE(is_valid_utf8(decoded));
  // 0x00-0x7F in one byte each, 0xA0-0xFF in two; of 0x80-0x9F, 15 in two and 17 in three.
  EXPECT_EQ(decoded.size(), 128u + 96u * 2 + 15u * 2 + 17u * 3);
}

}  // namespace
}  // namespace quintavo::shell
