#pragma once
// File-system questions of the file commands that the shell's helpers
// (atomic_file, file_error) do not answer.
#include <filesystem>

namespace quintavo::backups {

// Whether `a` and `b` name the same file on disk (device and inode); false
// when either does not exist.
bool same_file(const std::filesystem::path& a, const std::filesystem::path& b);

}  // namespace quintavo::backups
