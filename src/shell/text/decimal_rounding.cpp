#include "shell/text/decimal_rounding.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string_view>

namespace quintavo::shell {
namespace {

// The shortest decimal text that reads back as the value, rounded to two
// decimals: a sign and the digits of the hundredths, without a point.
struct Hundredths {
  bool negative = false;
  std::string digits;  // at least three digits, no leading zeros beyond that
  bool rounded = false;  // the text had more than two decimals
};

Hundredths round_shortest_text(double value) {
  char buffer[64];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
  std::string_view text(buffer, ec == std::errc() ? static_cast<std::size_t>(end - buffer) : 0);
  Hundredths out;
  if (!text.empty() && text.front() == '-') {
    out.negative = true;
    text.remove_prefix(1);
  }
  // "d.ddde±xx": the digits, and where the point goes among them.
  const auto e = text.find('e');
  std::string digits;
  for (char c : text.substr(0, e))
    if (c != '.') digits += c;
  int point = 1 + std::atoi(std::string(text.substr(e + 1)).c_str());
  if (point < 0) {
    digits.insert(0, static_cast<std::size_t>(-point), '0');
    point = 0;
  }
  const std::size_t kept = static_cast<std::size_t>(point) + 2;
  if (digits.size() <= kept) {
    digits.append(kept - digits.size(), '0');
    out.digits = digits;
  } else {
    out.rounded = true;
    const std::string_view dropped = std::string_view(digits).substr(kept);
    const bool over_half =
        dropped[0] > '5' || (dropped[0] == '5' && dropped.substr(1).find_first_not_of('0') != std::string_view::npos);
    // Towards +∞: a positive half goes up, a negative half goes towards zero.
    const bool up = out.negative ? over_half : dropped[0] >= '5';
    out.digits = digits.substr(0, kept);
    if (up) {
      std::size_t i = out.digits.size();
      while (i > 0 && out.digits[i - 1] == '9') out.digits[--i] = '0';
      if (i == 0) out.digits.insert(0, 1, '1');
      else ++out.digits[i - 1];
    }
  }
  const auto first = out.digits.find_first_not_of('0');
  out.digits.erase(0, std::min(first == std::string::npos ? out.digits.size() : first, out.digits.size() - 3));
  if (out.digits.size() < 3) out.digits.insert(0, 3 - out.digits.size(), '0');
  return out;
}

bool is_zero(const std::string& digits) { return digits.find_first_not_of('0') == std::string::npos; }

}  // namespace

double round2(double value) {
  if (!std::isfinite(value)) return value;
  Hundredths h = round_shortest_text(value);
  if (!h.rounded) return value;
  std::string text = (h.negative ? "-" : "") + h.digits + "e-2";
  return std::strtod(text.c_str(), nullptr);  // the "C" reading: no locale in exponent form
}

std::string two_decimal_text(double value) {
  if (!std::isfinite(value)) return "0.00";
  Hundredths h = round_shortest_text(value);
  std::string text = h.digits;
  text.insert(text.size() - 2, 1, '.');
  if (h.negative && !is_zero(h.digits)) text.insert(0, 1, '-');
  return text;
}

std::int64_t hundredths(double value) {
  if (std::isnan(value)) return 0;
  constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
  constexpr auto kMin = std::numeric_limits<std::int64_t>::min();
  if (std::isinf(value)) return value > 0 ? kMax : kMin;
  Hundredths h = round_shortest_text(value);
  std::uint64_t magnitude = 0;
  for (char c : h.digits) {
    const std::uint64_t digit = static_cast<std::uint64_t>(c - '0');
    if (magnitude > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) return h.negative ? kMin : kMax;
    magnitude = magnitude * 10 + digit;
  }
  if (h.negative) return magnitude > static_cast<std::uint64_t>(kMax) ? kMin : -static_cast<std::int64_t>(magnitude);
  return magnitude > static_cast<std::uint64_t>(kMax) ? kMax : static_cast<std::int64_t>(magnitude);
}

}  // namespace quintavo::shell
