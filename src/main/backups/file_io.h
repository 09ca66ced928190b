#pragma once
// File-system questions of the file commands that the shell's helpers
// (atomic_file, file_error) do not answer.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "shell/status.h"

namespace quintavo::backups {

// Whether `a` and `b` name the same file on disk (device and inode); false
// when either does not exist.
bool same_file(const std::filesystem::path& a, const std::filesystem::path& b);

using shell::Status;

// A path the page sent to a file command: absolute, and without a NUL byte or
// another control character (whose checks would not see the bytes the system
// opens), else kInvalidPathText; nothing relative to the working folder is
// ever opened. Answers it without "." segments and repeated separators; ".."
// stays, as the system resolves it through links.
inline constexpr std::string_view kInvalidPathText = "Caminho inválido";
shell::Result<std::filesystem::path> page_path(std::string_view text);

// Opens a source for reading without ever blocking: a path that is not a
// regular file is refused before it is opened (a folder with the file-error
// text of EISDIR, a device, FIFO or socket with "Não é um arquivo comum: {path}"), and again by the open
// file's own type (it may have been replaced meanwhile). Answers the
// descriptor in `fd` and its size in `size`.
Status open_regular_source(const std::filesystem::path& path, int& fd, std::uint64_t& size);

// Whether `name` is one of our temporary copies: "." + final name + "." + a
// random run of letters and digits + ".tmp", or an engine side file of one.
bool is_temporary_copy_name(std::string_view name);

// Removes the temporary copies in `folder` last written more than `age_secs`
// ago (a crash left them); nothing else is touched. Failures are ignored.
void remove_stale_temporary_copies(const std::filesystem::path& folder, std::int64_t age_secs);

}  // namespace quintavo::backups
