/*
 * Checks the reader and the writer, mostly through tables of cases. The parameterized suite feeds
 * texts to parse_strict_json and compares acceptance and part of the error; the value limit has a
 * table of its own because its cases also vary the limit. The writer tests compare whole output
 * strings, which pins key order and number form exactly.
 */
#include "shell/strict_json/strict_json.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>

#include "shell/testing/decimal_comma_locale.h"

namespace quintavo::shell {
namespace {

// The text is a std::string so that a case can carry NUL bytes; error_part is looked up as a
// substring and ignored for accepted texts.
struct ReadCase {
  const char* name;
  std::string text;
  bool accepted;
  const char* error_part = "";  // part of the error text when refused
};

// GoogleTest finds this by argument-dependent lookup and prints the case name instead of the
// struct's bytes.
void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

class StrictRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(StrictRead, AcceptsOnlyOneSoundValue) {
  const auto& c = GetParam();
  auto parsed = parse_strict_json(c.text);
  EXPECT_EQ(parsed.value.has_value(), c.accepted) << parsed.error;
  if (!c.accepted) {
    EXPECT_NE(parsed.error.find(c.error_part), std::string::npos) << parsed.error;
  }
}

// The NUL cases pass an explicit length because a plain literal would end at the first NUL: 8 is
// the seven characters of {"a":1} plus the NUL. Byte positions count from 1, so in
// garbage_after_blanks the object takes bytes 1 to 7, the blanks and line break 8 to 10, and x is
// byte 11. The names become part of the test names, so they must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, StrictRead,
    ::testing::Values(ReadCase{"object", R"({"a":1,"b":[true,null]})", true},
                      ReadCase{"trailing_blanks_tabs_line_breaks", "{\"a\":1} \t\r\n\n", true},
                      ReadCase{"same_key_in_sibling_objects", R"([{"a":1},{"a":2}])", true},
                      ReadCase{"same_key_at_two_depths", R"({"a":{"a":1}})", true},
                      ReadCase{"duplicate_top_level_key", R"({"provider":"none","provider":"efi"})", false, "provider"},
                      ReadCase{"duplicate_nested_key", R"({"x":{"id":1,"y":2,"id":3}})", false, "id"},
                      ReadCase{"duplicate_inside_array", R"([1,{"k":1,"k":1}])", false, "k"},
                      ReadCase{"trailing_x", R"({"a":1}x)", false},
                      ReadCase{"nul_after_the_value", std::string("{\"a\":1}\0", 8), false, "nulo"},
                      ReadCase{"nul_then_garbage", std::string("{\"a\":1}\0{\"b\":2}", 15), false, "nulo"},
                      ReadCase{"nul_between_blanks", std::string("{\"a\":1} \0 ", 10), false, "nulo"},
                      ReadCase{"nul_inside_a_string", std::string("[\"a\0b\"]", 7), false, "nulo"},
                      ReadCase{"escaped_nul_in_a_string", R"(["a\u0000b"])", true},
                      ReadCase{"garbage_after_blanks", "{\"a\":1} \n x", false, "byte 11"},
                      ReadCase{"second_value", R"({"a":1} {"a":2})", false}, ReadCase{"empty_text", "", false},
                      ReadCase{"only_blanks", "  \n", false}, ReadCase{"truncated", R"({"a":)", false},
                      ReadCase{"comment", "{\"a\":1} // note", false},
                      ReadCase{"sixty_four_levels", std::string(64, '[') + std::string(64, ']'), true},
                      ReadCase{"sixty_five_levels", std::string(65, '[') + std::string(65, ']'), false, "64"},
                      ReadCase{"a_million_levels", std::string(1000000, '['), false, "64"},
                      ReadCase{"deep_objects", [] {
                                 // Builds 65 objects one inside the other around a 1, one level
                                 // over the limit, to show that objects count towards the depth as
                                 // arrays do.
                                 std::string t;
                                 for (int i = 0; i < 65; ++i) t += "{\"k\":";
                                 return t + "1" + std::string(65, '}');
                               }(), false, "64"},
                      ReadCase{"number_beyond_double", R"({"amount":1e309})", false},
                      ReadCase{"negative_beyond_double", R"([-1e309])", false},
                      ReadCase{"largest_double", R"([1.7976931348623157e308])", true}),
    [](const auto& info) { return std::string(info.param.name); });

// Values are counted as they are read, containers and leaves alike, keys not.
TEST(StrictRead, RefusesMoreValuesThanAllowed) {
  struct Case {
    const char* what;
    std::string text;
    std::size_t max_values;
    bool accepted;
  };
  // zeros(3) gives [0,0,0], which counts as four values: the list and its elements.
  auto zeros = [](std::size_t n) {
    std::string t = "[";
    for (std::size_t i = 0; i < n; ++i) t += i ? ",0" : "0";
    return t + "]";
  };
  // In {"a":[[[]]],"b":{}} the outer object, three arrays and the empty object make 5; adding
  // "c":1 makes 6 and is refused. A million zeros are 1000001 values with their list.
  const Case cases[] = {
      {"a list and its four values", zeros(4), 5, true},
      {"one value more", zeros(5), 5, false},
      {"keys are not values", R"({"a":1,"b":2,"c":3,"d":4})", 5, true},
      {"nested containers count", R"({"a":[[[]]],"b":{}})", 5, true},
      {"nested containers, one more", R"({"a":[[[]]],"b":{},"c":1})", 5, false},
      {"no limit", zeros(100000), kNoValueLimit, true},
      {"a million zeros under a million", zeros(1000000), 1000000, false},
  };
  for (const auto& c : cases) {
    auto parsed = parse_strict_json(c.text, c.max_values);
    EXPECT_EQ(parsed.value.has_value(), c.accepted) << c.what << ": " << parsed.error;
    if (!c.accepted) {
      // The whole message is compared, so a refusal for another reason, such as malformed text,
      // fails the test.
      EXPECT_EQ(parsed.error, "mais de " + std::to_string(c.max_values) + " valores") << c.what;
    }
  }
}

TEST(StrictRead, KeepsKeysInTheOrderRead) {
  auto value = read_strict_json(R"({"z":1,"a":2,"m":3})");
  // Stops the test on a failed read, since the next line dereferences the optional.
  ASSERT_TRUE(value);
  EXPECT_EQ(value->dump(), R"({"z":1,"a":2,"m":3})");
}

TEST(RequestJson, SortsKeysByteWiseAtEveryDepth) {
  Json body = Json::object();
  body["transaction_amount"] = 10.125;
  body["payer"] = Json{{"email", "a@b.c"}};
  body["description"] = "Venda";
  body["Zeta"] = 1;  // upper case sorts before lower case
  // An object inside an array shows that sorting goes through arrays too.
  body["nested"] = Json::array({Json{{"b", 1}, {"a", 2}}});
  EXPECT_EQ(write_request_json(body),
            R"({"Zeta":1,"description":"Venda","nested":[{"a":2,"b":1}],"payer":{"email":"a@b.c"},)"
            R"("transaction_amount":10.125})");
}

TEST(RequestJson, WritesNumbersInShortestRoundTripForm) {
  struct Case {
    double value;
    const char* text;
  };
  const Case cases[] = {
      {10.125, "10.125"},
      {19.99, "19.99"},
      {1.005, "1.005"},
      {0.1, "0.1"},
      {10.0, "10.0"},
      {-0.5, "-0.5"},
      {1e21, "1e+21"},
      {0.30000000000000004, "0.30000000000000004"},
      {std::numeric_limits<double>::quiet_NaN(), "null"},
      {std::numeric_limits<double>::infinity(), "null"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(shortest_number_text(c.value), c.text);
    EXPECT_EQ(write_request_json(Json{{"v", c.value}}), std::string(R"({"v":)") + c.text + "}");
    // Finite texts must read back as the very same double; the others are written as null and have
    // no number to compare.
    if (std::isfinite(c.value)) {
      EXPECT_EQ(std::strtod(c.text, nullptr), c.value) << c.text;
    }
  }
  // Integers do not pass through shortest_number_text and so gain no ".0".
  EXPECT_EQ(write_request_json(Json{{"i", 1}, {"u", 42u}, {"n", -7}}), R"({"i":1,"n":-7,"u":42})");
}

TEST(RequestJson, IgnoresTheProcessLocale) {
  // Lives to the end of the test, so the comma is in force for both writer calls and is undone
  // even when the ASSERT fails.
  testing::DecimalCommaLocale locale;
  char printed[32];
  std::snprintf(printed, sizeof printed, "%.3f", 10.125);
  ASSERT_STREQ(printed, "10,125");  // the locale is really in force
  EXPECT_EQ(write_request_json(Json{{"transaction_amount", 10.125}}), R"({"transaction_amount":10.125})");
  EXPECT_EQ(shortest_number_text(19.99), "19.99");
}

TEST(RequestJson, ReplacesInvalidUtf8InTexts) {
  // The literal is split because \xffb would be read as one hex escape; EF BF BD is U+FFFD in
  // UTF-8.
  EXPECT_EQ(write_request_json(Json{{"d", std::string("a\xff"
                                                      "b")}}),
            "{\"d\":\"a\xEF\xBF\xBD"
            "b\"}");
}

}  // namespace
}  // namespace quintavo::shell
