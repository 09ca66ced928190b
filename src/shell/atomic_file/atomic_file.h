#pragma once
// Replacing a file's content all at once: the bytes go to a temporary file
// ".<name>.<random>.tmp" in the same folder, which is flushed to disk and
// renamed over the target, and the folder is flushed too. A crash leaves the
// old content or the new one, never a truncated file; on failure the
// temporary file is removed. Failures name the target (file_error.h).
#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "shell/status.h"

namespace quintavo::shell {

// A fresh temporary file beside a target, created empty with O_EXCL (mode
// 0666 less the umask) so no two writers share it. The leading dot keeps it
// out of listings of real files.
struct TempFile {
  std::filesystem::path path;
  std::filesystem::path target;  // the file it will become, for messages
  // Removes the file and any database side files left beside it.
  void discard() const;
};
Result<TempFile> create_temp_beside(const std::filesystem::path& target);

// fsync of a file by path, and of a folder so a rename inside it is durable.
Status sync_file(const std::filesystem::path& path);
Status sync_folder(const std::filesystem::path& folder);

// What runs on the flushed temporary file just before it is renamed into
// place; a failure it answers removes the temporary file and is answered.
using BeforeInstall = std::function<Status(const std::filesystem::path& temp)>;

// Flushes `temp`, runs `before` on it, renames it over its target and makes
// the rename durable. On failure the temporary file is removed and the target
// is left as it was.
Status install_file(const TempFile& temp, const BeforeInstall& before = {});

// Writes `bytes` to `target` through a temporary file: either the whole new
// content is there afterwards, or the old file is intact. With `mode` the
// new file gets those permission bits (0755 for a program) before the rename.
Status replace_file_atomically(const std::filesystem::path& target, std::string_view bytes,
                               std::optional<mode_t> mode = std::nullopt, const BeforeInstall& before = {});

// The whole file, or nothing when it is missing or cannot be read.
std::optional<std::string> read_whole_file(const std::filesystem::path& path);

// At most `limit` + 1 bytes of `path` (one more than the limit tells that the
// file is larger).
Result<std::string> read_file_limited(const std::filesystem::path& path, std::uint64_t limit);

// The same from the open `fd` (named `path` in failures); closes it.
Result<std::string> read_fd_limited(int fd, const std::filesystem::path& path, std::uint64_t limit);

}  // namespace quintavo::shell
