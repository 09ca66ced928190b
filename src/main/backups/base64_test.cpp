#include "main/backups/base64.h"

#include <gtest/gtest.h>

namespace quintavo::backups {
namespace {

TEST(Base64, DecodesCanonicalPaddedText) {
  struct Case {
    std::string text, bytes;
  } cases[] = {
      {"", ""},
      {"QQ==", "A"},
      {"QUI=", "AB"},
      {"QUJD", "ABC"},
      {"JVBERi0xLjQK", "%PDF-1.4\n"},
      {"AP8A/w==", std::string("\x00\xff\x00\xff", 4)},
      {"+/+/", "\xfb\xff\xbf"},
  };
  for (const auto& c : cases) {
    auto out = decode_base64(c.text);
    ASSERT_TRUE(out.is_ok()) << c.text << ": " << out.message();
    EXPECT_EQ(*out, c.bytes) << c.text;
  }
}

TEST(Base64, RefusesWithTheReason) {
  struct Case {
    const char* what;
    std::string text;
    std::string refusal;
  } cases[] = {
      {"missing padding", "QQ", "Conteúdo base64 inválido: preenchimento inválido"},
      {"missing one pad", "QQ=", "Conteúdo base64 inválido: preenchimento inválido"},
      {"padding on a whole block", "QUJD=", "Conteúdo base64 inválido: preenchimento inválido"},
      {"four pads", "QUJD====", "Conteúdo base64 inválido: preenchimento inválido"},
      {"one symbol too many", "QUJDR", "Conteúdo base64 inválido: comprimento inválido"},
      {"three pads", "Q===", "Conteúdo base64 inválido: comprimento inválido"},
      {"line break inside", "QUJD\nQUJD", "Conteúdo base64 inválido: símbolo 10 na posição 4"},
      {"line break at the end", "QUJD\n", "Conteúdo base64 inválido: símbolo 10 na posição 4"},
      {"leading blank", " QQ==", "Conteúdo base64 inválido: símbolo 32 na posição 0"},
      {"URL-safe alphabet", "-_8=", "Conteúdo base64 inválido: símbolo 45 na posição 0"},
      {"padding inside", "QQ==QQ==", "Conteúdo base64 inválido: símbolo 61 na posição 2"},
      {"non-zero trailing bits after one byte", "QR==", "Conteúdo base64 inválido: último símbolo 82 na posição 1"},
      {"non-zero trailing bits after two bytes", "QUJ=", "Conteúdo base64 inválido: último símbolo 74 na posição 2"},
  };
  for (const auto& c : cases) {
    auto out = decode_base64(c.text);
    ASSERT_FALSE(out.is_ok()) << c.what;
    EXPECT_EQ(out.message(), c.refusal) << c.what;
  }
}

}  // namespace
}  // namespace quintavo::backups
