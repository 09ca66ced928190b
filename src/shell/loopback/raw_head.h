#pragma once
// A request head read as it came, for checks that must not see a header
// value decoded, merged or dropped on the way in.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quintavo::shell {

struct RawHeader {
  std::string name;
  std::string value;  // without the blanks around it; nothing decoded
};

// The header lines of a whole head (request line, header lines, empty line),
// in order, duplicates and empty values included. nullopt unless every line
// ends in CRLF with no other CR or LF, every header line is a token name, a
// colon and a value free of control characters (tabs aside), and nothing
// follows the empty line.
std::optional<std::vector<RawHeader>> parse_raw_head(std::string_view head);

}  // namespace quintavo::shell
