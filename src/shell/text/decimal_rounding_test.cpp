/*
 * Checks that round2, two_decimal_text and hundredths agree with each other and with the case
 * tables the page is tested with. Two tests read those tables under a decimal-comma locale; the
 * others sweep written half cents and try signs, infinities, NaN and values beyond 64 bits.
 */
#include "shell/text/decimal_rounding.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>

#include "shell/json.h"
#include "shell/testing/decimal_comma_locale.h"

namespace quintavo::shell {
namespace {

// The rows the page's round2 is tested with too (frontend/domain/money.test.ts).
Json centavos_cases() {
  std::ifstream in(QUINTAVO_CENTAVOS_CASES);
  return Json::parse(in);
}

// The page's typed-number rows: what a field reads, and for amounts the centavos it stands for.
Json typed_number_cases() {
  std::ifstream in(QUINTAVO_TYPED_NUMBER_CASES);
  return Json::parse(in);
}

TEST(Centavos, TheHostRoundsLikeThePage) {
  const Json cases = centavos_cases();
  // Without a minimum, an empty table would pass because the loop never runs.
  ASSERT_GE(cases.size(), 6u);
  quintavo::testing::DecimalCommaLocale locale;  // the locale never shows
  for (const auto& c : cases) {
    const double amount = c["amount"].get<double>();
    const std::int64_t centavos = c["centavos"].get<std::int64_t>();
    EXPECT_EQ(hundredths(amount), centavos) << c.dump();
    EXPECT_EQ(two_decimal_text(amount), c["text"].get<std::string>()) << c.dump();
    // Exact comparison works because dividing by 100 gives the double nearest to the two-decimal
    // value, the same one that reading its text gives.
    EXPECT_EQ(round2(amount), static_cast<double>(centavos) / 100) << c.dump();
  }
}

TEST(Centavos, TheHostStoresTheCentavosAFieldReads) {
  const Json cases = typed_number_cases();
  quintavo::testing::DecimalCommaLocale locale;
  int amounts = 0;
  for (const auto& c : cases) {
    // Skips rows of other kinds and amounts that have no number; the counter below covers only
    // rows really compared.
    if (c["kind"].get<std::string>() != "amount" || !c["number"].is_number()) continue;
    ++amounts;
    const double amount = c["number"].get<double>();
    const std::int64_t centavos = c["centavos"].get<std::int64_t>();
    EXPECT_EQ(hundredths(amount), centavos) << c.dump();
    // These amounts already have at most two decimals, so rounding must return the same double.
    EXPECT_EQ(round2(amount), amount) << c.dump();
    const std::string text = two_decimal_text(amount);
    // Built from integers alone, independent of the code under test: 1205 centavos give "12", "."
    // and "05". The zero is added by hand because to_string does not pad.
    EXPECT_EQ(text, std::to_string(centavos / 100) + "." + (centavos % 100 < 10 ? "0" : "") + std::to_string(centavos % 100))
        << c.dump();
  }
  EXPECT_GE(amounts, 10);
}

TEST(Centavos, EveryWrittenHalfCentGoesUp) {
  for (int cents = 0; cents < 10000; ++cents) {
    // Puts a 5 after the second decimal: cents 7 gives "0.075", which must round to 8, while
    // -0.075 must round to -7, since halves go towards +∞.
    const std::string written = std::to_string(cents / 100) + "." + (cents % 100 < 10 ? "0" : "") +
                                std::to_string(cents % 100) + "5";
    const double half = Json::parse(written).get<double>();
    ASSERT_EQ(hundredths(half), cents + 1) << written;
    ASSERT_EQ(hundredths(-half), -cents) << "-" << written;
  }
}

TEST(Centavos, SignsAndLimits) {
  // EXPECT_EQ could not tell -0 from 0, as they compare equal, so the sign bit is read.
  EXPECT_TRUE(std::signbit(round2(-0.005))) << "a negative half-cent keeps its sign, as on the page";
  EXPECT_FALSE(std::signbit(round2(0.004)));
  EXPECT_EQ(round2(1.5e21), 1.5e21);
  EXPECT_TRUE(std::isnan(round2(std::nan(""))));
  EXPECT_EQ(round2(std::numeric_limits<double>::infinity()), std::numeric_limits<double>::infinity());
  EXPECT_EQ(hundredths(std::nan("")), 0);
  EXPECT_EQ(hundredths(1e300), std::numeric_limits<std::int64_t>::max());
  EXPECT_EQ(hundredths(-1e300), std::numeric_limits<std::int64_t>::min());
  EXPECT_EQ(hundredths(std::numeric_limits<double>::infinity()), std::numeric_limits<std::int64_t>::max());
  EXPECT_EQ(two_decimal_text(1234567.891), "1234567.89");
  // Too large for a 64-bit count of hundredths; the text comes from the digits and does not
  // saturate.
  EXPECT_EQ(two_decimal_text(1e20), "100000000000000000000.00");
  EXPECT_EQ(two_decimal_text(-0.0), "0.00");
  EXPECT_EQ(two_decimal_text(std::nan("")), "0.00");
}

}  // namespace
}  // namespace quintavo::shell
