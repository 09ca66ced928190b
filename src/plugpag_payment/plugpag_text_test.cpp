#include "plugpag_text.h"

#include <gtest/gtest.h>

namespace quintavo::plugpag {
namespace {

TEST(PlugPagText, InvalidUtf8BecomesOneReplacementPerMaximalSequence) {
  const std::string r = "\xEF\xBF\xBD";
  struct Case {
    std::string in, out;
  } cases[] = {
      {"Aprovado", "Aprovado"},
      {"Transa\xC3\xA7\xC3\xA3o", "Transa\xC3\xA7\xC3\xA3o"},  // valid accents pass
      {"Caf\xE9", "Caf" + r},                                  // Latin-1 accent
      {"\xC3\x28", r + "("},                                   // bad continuation keeps the next byte
      {"\xE2\x82", r},                                         // truncated three-byte sequence
      {"\xE2\x82\x41", r + "A"},
      {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},                // four-byte sequence
      {"\xF0\x9F\x98", r},
      {"\xC0\xAF", r + r},                                     // overlong: never a lead byte
      {"\xED\xA0\x80", r + r + r},                             // surrogate half
      {"\xF4\x90\x80\x80", r + r + r + r},                     // above U+10FFFF
      {"\x80", r},
      {"\xFF\xFE", r + r},
  };
  for (const auto& c : cases) EXPECT_EQ(utf8_lossy(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace quintavo::plugpag
