/*
 * Resolves a path from environment variables alone, treating an empty one as unset; nothing is
 * created, and without HOME the result is relative to the working directory.
 */
#include "shell/app_folder.h"

#include <cstdlib>

namespace quintavo::shell {

std::filesystem::path app_folder(std::string_view identifier) {
  if (const char* dir = std::getenv("QUINTAVO_DATA_DIR"); dir && *dir) return dir;
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
    return std::filesystem::path(xdg) / identifier;
  const char* home = std::getenv("HOME");
  return std::filesystem::path(home && *home ? home : ".") / ".local" / "share" / identifier;
}

}  // namespace quintavo::shell
