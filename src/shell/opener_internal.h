#pragma once
// What opener.cpp exposes to its tests only.
#include <string_view>

namespace quintavo::shell {

// Whether the opener hands `url` to the desktop (http, https, mailto, tel).
bool opener_allows(std::string_view url);

}  // namespace quintavo::shell
