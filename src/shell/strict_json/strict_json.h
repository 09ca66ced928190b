#pragma once
// The strict JSON reader for settings records and provider answers, and the
// writer of request bodies.
//
// Reading: the text must hold exactly one JSON value. A key given twice in any
// object is an error (the plain parser would keep the last one), and only
// blanks, tabs and line breaks may follow the value.
//
// Writing: compact, the keys of every object in ascending byte order,
// fractional numbers in their shortest round-trip form with a point as the
// separator (never the process locale's), non-finite numbers as null.
#include <optional>
#include <string>
#include <string_view>

#include "shell/json.h"

namespace quintavo::shell {

struct StrictParse {
  std::optional<Json> value;  // empty on failure
  std::string error;          // why, when empty
};

StrictParse parse_strict_json(std::string_view text);

// Convenience for callers that only need to know whether the text was sound.
std::optional<Json> read_strict_json(std::string_view text);

std::string write_request_json(const Json& value);

// The shortest text that reads back as `value` ("10.125", "10.0", "1e+21"),
// independent of the locale; "null" for NaN and infinities.
std::string shortest_number_text(double value);

}  // namespace quintavo::shell
