#pragma once
#include <string_view>

namespace quintavo::shell {

// Writes one diagnostic line (a line break is added) to standard error in a
// single write, so lines of concurrent calls never mix.
void write_diagnostic_line(std::string_view line);

}  // namespace quintavo::shell
