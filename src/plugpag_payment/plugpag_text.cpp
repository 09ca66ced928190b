/*
 * Scans the bytes once, copying well-formed UTF-8 unchanged and writing one replacement character
 * for each broken stretch, so the output is always valid UTF-8.
 */
#include "plugpag_text.h"

namespace quintavo::plugpag {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

}  // namespace

std::string utf8_lossy(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  std::size_t i = 0;
  while (i < s.size()) {
    auto b = static_cast<unsigned char>(s[i]);
    if (b < 0x80) {
      out += static_cast<char>(b);
      ++i;
      continue;
    }
    std::size_t length = 0;
    unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
    if (b >= 0xC2 && b <= 0xDF) {
      length = 2;
    } else if (b >= 0xE0 && b <= 0xEF) {
      length = 3;
      // E0 followed by 80..9F would be an overlong form, and ED followed by A0..BF a surrogate.
      if (b == 0xE0) lo = 0xA0;
      if (b == 0xED) hi = 0x9F;
    } else if (b >= 0xF0 && b <= 0xF4) {
      length = 4;
      if (b == 0xF0) lo = 0x90;
      if (b == 0xF4) hi = 0x8F;
    }
    if (length == 0) {
      out += kReplacement;
      ++i;
      continue;
    }
    std::size_t k = 1;
    for (; k < length && i + k < s.size(); ++k) {
      auto c = static_cast<unsigned char>(s[i + k]);
      bool ok = k == 1 ? (c >= lo && c <= hi) : (c >= 0x80 && c <= 0xBF);
      if (!ok) break;
    }
    if (k == length) {
      out.append(s.substr(i, length));
    } else {
      out += kReplacement;  // the lead byte and the valid continuation bytes after it
    }
    // k is at least 1, so the loop advances. The byte that broke a sequence is not consumed: C3 28
    // gives U+FFFD, then 28 is read as "(".
    i += k;
  }
  return out;
}

}  // namespace quintavo::plugpag
