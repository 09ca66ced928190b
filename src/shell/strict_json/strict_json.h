#pragma once
// The strict JSON reader for settings records and provider answers, and the
// writer of request bodies.
//
// Reading: the text must hold exactly one JSON value. A key given twice in any
// object is an error (the plain parser would keep the last one), so are more
// than kMaxJsonDepth nested arrays and objects, a number beyond a double's
// range, more values than the caller allows (counted as they are read, so a
// huge text is refused before it becomes a huge tree) and a NUL byte
// anywhere; only blanks, tabs and line breaks may follow the value.
//
// Writing: compact, the keys of every object in ascending byte order,
// fractional numbers in their shortest round-trip form with a point as the
// separator (never the process locale's), non-finite numbers as null.
#include <optional>
#include <string>
#include <string_view>

#include "shell/json.h"

namespace quintavo::shell {

inline constexpr std::size_t kMaxJsonDepth = 64;

struct StrictParse {
  std::optional<Json> value;  // empty on failure
  std::string error;          // why, when empty, in Portuguese ("campo repetido: id")
  std::string detail;         // the parser's own text, when it has one
};

inline constexpr std::size_t kNoValueLimit = static_cast<std::size_t>(-1);

// How many values a provider's answer may hold: many times what any answer of
// the services we call carries, a small tree next to a body at the answer size
// limit made of tiny values.
inline constexpr std::size_t kMaxAnswerValues = 200'000;

// `max_values`: how many values (each array, object, string, number, true,
// false and null, at any depth) the text may hold.
StrictParse parse_strict_json(std::string_view text, std::size_t max_values = kNoValueLimit);

// Convenience for callers that only need to know whether the text was sound.
std::optional<Json> read_strict_json(std::string_view text);

std::string write_request_json(const Json& value);

// The shortest text that reads back as `value` ("10.125", "10.0", "1e+21"),
// independent of the locale; "null" for NaN and infinities.
std::string shortest_number_text(double value);

}  // namespace quintavo::shell
