#pragma once
// Hexadecimal digits: bytes to text, one digit's value, percent escapes.
#include <string>
#include <string_view>

namespace quintavo::shell {

enum class HexCase { Lower, Upper };

// Appends the two digits of `byte`.
void append_hex_byte(std::string& out, unsigned char byte, HexCase letters = HexCase::Lower);

// Two digits a byte.
std::string to_hex(std::string_view bytes, HexCase letters = HexCase::Lower);

// The value of one hexadecimal digit (either case), or -1.
int hex_digit_value(char c);

// Appends "%XX" (upper-case digits, as URIs write them).
void append_percent_escape(std::string& out, unsigned char byte);

}  // namespace quintavo::shell
