#pragma once
// Rounding to two decimals on a number's shortest decimal text, the rule the
// page's round2 (frontend/domain/money.ts) uses: exact halves go towards +∞, so
// a written 1.005 becomes 1.01 although its double lies just under the half,
// and -0.005 becomes -0. Host and page thus agree on every amount.
#include <cstdint>
#include <string>

namespace quintavo::shell {

// The value rounded to two decimals; values that are not finite, and values
// written with two decimals or fewer, are returned unchanged.
double round2(double value);

// The rounded value with exactly two decimals and a point ("12.50"), whatever
// the locale; a zero has no sign. Not finite: "0.00".
std::string two_decimal_text(double value);

// The rounded value in hundredths (1.005 gives 101), saturated to 64 bits;
// NaN gives 0.
std::int64_t hundredths(double value);

}  // namespace quintavo::shell
