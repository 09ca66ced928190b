/*
 * Decodes UTF-8 one unit at a time. is_valid_utf8 and repair_utf8 walk the bytes with
 * utf8_unit_at, whose units are at least one byte long, so both loops always advance.
 */
#include "shell/text/utf8.h"

namespace quintavo::shell {

Utf8Unit utf8_unit_at(std::string_view bytes, std::size_t offset) {
  auto at = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
  unsigned char lead = at(offset);
  if (lead < 0x80) return {1, true, lead};
  std::size_t trailing = 0;
  unsigned char lo = 0x80, hi = 0xBF;  // range of the second byte
  char32_t c = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    trailing = 1;
    c = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    trailing = 2;
    c = lead & 0x0F;
    if (lead == 0xE0) lo = 0xA0;  // no overlong forms
    if (lead == 0xED) hi = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    trailing = 3;
    c = lead & 0x07;
    if (lead == 0xF0) lo = 0x90;
    if (lead == 0xF4) hi = 0x8F;  // nothing above U+10FFFF
  } else {
    // A continuation byte, C0, C1 or anything above F4 cannot start a character, so it forms a
    // unit alone.
    return {1, false};
  }
  std::size_t i = offset + 1;
  for (std::size_t k = 0; k < trailing; ++k, ++i) {
    unsigned char lower = k == 0 ? lo : 0x80, upper = k == 0 ? hi : 0xBF;
    // The offending byte is left out of the length and starts the next unit: E2 82 followed by "x"
    // gives length 2, and the "x" survives.
    if (i >= bytes.size() || at(i) < lower || at(i) > upper) return {i - offset, false};
    // Each trailing byte adds six bits: C3 A7 gives 3 * 64 + 0x27 = 0xE7.
    c = (c << 6) | (at(i) & 0x3F);
  }
  return {trailing + 1, true, c};
}

bool is_valid_utf8(std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size();) {
    Utf8Unit unit = utf8_unit_at(bytes, i);
    if (!unit.valid) return false;
    i += unit.length;
  }
  return true;
}

std::string repair_utf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size();) {
    Utf8Unit unit = utf8_unit_at(bytes, i);
    if (unit.valid) out.append(bytes.substr(i, unit.length));
    else out.append(kReplacementCharacter);
    i += unit.length;
  }
  return out;
}

}  // namespace quintavo::shell
