#pragma once
// ASCII letters lower-cased, every other byte kept: for names and endings
// that are themselves ASCII (file extensions, a vendor's file name).
#include <string>
#include <string_view>

namespace quintavo::shell {

std::string ascii_lower(std::string_view text);

}  // namespace quintavo::shell
