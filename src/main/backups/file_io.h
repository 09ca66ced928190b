#pragma once
// File-system helpers of the file commands: the system's error texts, temporary
// names beside a target, durable replacement (fsync, rename, fsync of the
// folder) and whole-file reads and writes.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace quintavo::backups {

// An error text, or none on success.
using Failure = std::optional<std::string>;

// The operating system's text for an errno value ("No such file or directory").
std::string system_text(int error_number);

// The path as valid UTF-8 text (each invalid sequence becomes U+FFFD).
std::string lossy_path(const std::filesystem::path& path);
bool valid_utf8(std::string_view text);

// A fresh temporary path in `folder` for a file that will become `final_name`.
// It begins with "." so it never counts as a backup, and is created empty with
// O_EXCL so no two writers share it.
struct TempFile {
  std::filesystem::path path;
  // Removes the file and any engine side files left beside it.
  void discard() const;
};
std::optional<TempFile> create_temp_beside(const std::filesystem::path& folder, std::string_view final_name,
                                           std::string& error);

// Whether `name` is one of our temporary copies: "." + final name + "." + a
// random run of letters and digits + ".tmp", or an engine side file of one.
bool is_temporary_copy_name(std::string_view name);

// Removes the temporary copies in `folder` last written more than `age_secs`
// ago (a crash left them); nothing else is touched. Failures are ignored.
void remove_stale_temporary_copies(const std::filesystem::path& folder, std::int64_t age_secs);

// fsync of a file by path.
Failure sync_file(const std::filesystem::path& path);
// fsync of a folder, so a rename inside it is durable.
Failure sync_folder(const std::filesystem::path& folder);

// Renames `temp` over `target` and makes the rename durable. On failure the
// temporary file is removed and `target` is left as it was.
Failure install_file(const TempFile& temp, const std::filesystem::path& target);

// Writes `bytes` to `target` through a temporary file in the same folder:
// either the whole new content is there afterwards, or the old file is intact.
Failure write_file_atomically(const std::filesystem::path& target, std::string_view bytes);

// Refusal of a path holding a NUL byte or another control character, whose
// checks would not see the bytes the system opens.
inline constexpr std::string_view kInvalidPathText = "Caminho inválido";
Failure check_path_text(std::string_view path);

// Refusal of a source that is not a regular file (a folder, a device, a FIFO, a socket).
std::string not_a_file_text(const std::filesystem::path& path);

// Opens a source for reading without ever blocking: a path that is not a
// regular file is refused before it is opened, and again by the open file's
// own type (it may have been replaced meanwhile). Answers the descriptor in
// `fd` and its size in `size`.
Failure open_regular_source(const std::filesystem::path& path, int& fd, std::uint64_t& size);

// Reads at most `limit` + 1 bytes of the open `fd` into `out`; closes it.
Failure read_fd_limited(int fd, std::uint64_t limit, std::string& out);

// Whether `a` and `b` name the same file on disk (device and inode); false
// when either does not exist.
bool same_file(const std::filesystem::path& a, const std::filesystem::path& b);

}  // namespace quintavo::backups
