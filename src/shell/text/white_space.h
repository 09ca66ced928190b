#pragma once
// Unicode white space at the ends of UTF-8 text.
#include <string_view>

namespace quintavo::shell {

// The text without Unicode white space (White_Space property) at either end.
std::string_view trim_white_space(std::string_view utf8);

// Empty, or white space only.
bool is_blank(std::string_view utf8);

}  // namespace quintavo::shell
