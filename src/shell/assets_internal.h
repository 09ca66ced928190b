#pragma once
// What assets.cpp exposes to its tests only.
#include <string>
#include <string_view>

namespace quintavo::shell {

// Decodes %XX escapes; malformed escapes stay as they are.
std::string percent_decode(std::string_view text);

}  // namespace quintavo::shell
