#pragma once
// UTF-8 checking and repair, one rule everywhere: each maximal subpart of an
// ill-formed sequence (the longest prefix of a well-formed sequence, or else
// one byte) becomes one U+FFFD. SQL rows, file imports, HTTP bodies and
// library texts therefore repair the same bytes the same way.
#include <cstddef>
#include <string>
#include <string_view>

namespace quintavo::shell {

inline constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";

// What starts at one offset of a byte string: a well-formed character of
// `length` bytes, or an ill-formed subpart of `length` bytes.
struct Utf8Unit {
  std::size_t length = 0;
  bool valid = false;
  char32_t code_point = 0xFFFD;  // U+FFFD for an ill-formed subpart
};

// The unit starting at `offset` (which must be inside `bytes`).
Utf8Unit utf8_unit_at(std::string_view bytes, std::size_t offset);

bool is_valid_utf8(std::string_view bytes);

// The bytes with each ill-formed subpart replaced by U+FFFD.
std::string repair_utf8(std::string_view bytes);

}  // namespace quintavo::shell
