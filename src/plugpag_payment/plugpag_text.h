#pragma once
// Text helpers of the terminal binding.
#include <string>
#include <string_view>

namespace quintavo::plugpag {

// Bytes as UTF-8, each maximal invalid sequence replaced by U+FFFD.
std::string utf8_lossy(std::string_view bytes);

// Valid UTF-8 without Unicode white space at either end.
std::string_view trim_white_space(std::string_view text);

bool is_blank(std::string_view text);

}  // namespace quintavo::plugpag
