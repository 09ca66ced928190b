#pragma once
// The per-user application folder: QUINTAVO_DATA_DIR when set, else
// $XDG_DATA_HOME/<identifier>, else ~/.local/share/<identifier>. The SQL bridge,
// the file commands and the settings files all use this one folder.
#include <filesystem>
#include <string_view>

namespace quintavo::shell {

std::filesystem::path app_folder(std::string_view identifier);

}  // namespace quintavo::shell
