/*
 * Trims Unicode white space by decoding one UTF-8 unit at a time, forwards from the front and then
 * backwards from the end. The result is a view into the caller's bytes, so those must outlive it.
 * A malformed unit stops the trimming and stays in the text.
 */
#include "shell/text/white_space.h"

#include <cstddef>

#include "shell/text/utf8.h"

namespace quintavo::shell {
namespace {

bool is_white_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
         c == 0x205F || c == 0x3000;
}

// Start of the last unit before `end`.
std::size_t last_start(std::string_view s, std::size_t begin, std::size_t end) {
  std::size_t i = end - 1;
  while (i > begin && end - i < 4 && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) --i;
  return i;
}

}  // namespace

std::string_view trim_white_space(std::string_view s) {
  std::size_t begin = 0;
  while (begin < s.size()) {
    Utf8Unit unit = utf8_unit_at(s, begin);
    if (!unit.valid || !is_white_space(unit.code_point)) break;
    begin += unit.length;
  }
  std::size_t end = s.size();
  while (end > begin) {
    std::size_t start = last_start(s, begin, end);
    Utf8Unit unit = utf8_unit_at(s, start);
    // The unit must reach exactly to `end`; otherwise the bytes stepped back over are not one
    // whole character.
    if (!unit.valid || start + unit.length != end || !is_white_space(unit.code_point)) break;
    end = start;
  }
  return s.substr(begin, end - begin);
}

bool is_blank(std::string_view text) { return trim_white_space(text).empty(); }

}  // namespace quintavo::shell
