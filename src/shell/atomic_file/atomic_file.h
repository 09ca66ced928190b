#pragma once
// Replaces a file's content all at once: the bytes go to a temporary file in
// the same folder, which is flushed to disk and renamed over the target, and
// the folder is flushed too. A crash leaves the old content or the new one,
// never a truncated file; on failure the temporary file is removed.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace quintavo::shell {

// Answers nothing on success, else the system's text of the failure.
std::optional<std::string> replace_file_atomically(const std::filesystem::path& target, std::string_view bytes);

// The whole file, or nothing when it is missing or cannot be read.
std::optional<std::string> read_whole_file(const std::filesystem::path& path);

}  // namespace quintavo::shell
