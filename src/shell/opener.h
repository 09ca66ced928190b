#pragma once
// Opens a URL with the system's handler, outside the program's window. Only
// "mailto:", "tel:", "http://" and "https://" addresses are accepted.
#include <string_view>

#include "shell/status.h"

namespace quintavo::shell {

// With QUINTAVO_OPENER_LOG set, the URL is appended to that file instead.
Status open_url(std::string_view url);

}  // namespace quintavo::shell
