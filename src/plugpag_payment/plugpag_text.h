#pragma once
// Text read from the terminal library's memory.
#include <string>
#include <string_view>

namespace quintavo::plugpag {

// Bytes as UTF-8, each maximal invalid sequence replaced by U+FFFD.
std::string utf8_lossy(std::string_view bytes);

}  // namespace quintavo::plugpag
