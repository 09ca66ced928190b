#include "shell/text/ascii_case.h"

#include <gtest/gtest.h>

#include <string>

namespace quintavo::shell {
namespace {

TEST(AsciiCase, LowersAsciiLettersOnly) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"PPPagSeguro.DLL", "pppagseguro.dll"},
      {"Relatório.PDF", "relatório.pdf"},     // the accented letter's bytes are kept
      {"\xC3\x89" "X", "\xC3\x89" "x"},       // É stays as it is
      {"@[`{", "@[`{"},                       // the bytes around the letters
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(ascii_lower(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace quintavo::shell
