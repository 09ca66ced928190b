/*
 * Turns bytes into hexadecimal text and reads single digits back. to_hex and append_percent_escape
 * both go through append_hex_byte, so digit order and letter case are settled there.
 */
#include "shell/text/hex.h"

namespace quintavo::shell {

void append_hex_byte(std::string& out, unsigned char byte, HexCase letters) {
  const char* digits = letters == HexCase::Upper ? "0123456789ABCDEF" : "0123456789abcdef";
  // High half first: 0xA5 picks entries 10 and 5. The byte is unsigned, so the shift stays within
  // 0 to 15.
  out.push_back(digits[byte >> 4]);
  out.push_back(digits[byte & 15]);
}

std::string to_hex(std::string_view bytes, HexCase letters) {
  std::string out;
  out.reserve(bytes.size() * 2);
  for (char c : bytes) append_hex_byte(out, static_cast<unsigned char>(c), letters);
  return out;
}

int hex_digit_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

void append_percent_escape(std::string& out, unsigned char byte) {
  out.push_back('%');
  append_hex_byte(out, byte, HexCase::Upper);
}

}  // namespace quintavo::shell
