/*
 * Vets the paths that the page sends and handles source files and leftover copies for the file
 * commands. A path text is first checked and normalized as text alone, without touching the disk;
 * the path it yields can then be opened as a source, which leaves the caller a descriptor to
 * close. The removal of old copies looks at an entry's name first and asks for its type and age
 * only when the name matches.
 */
#include "main/backups/file_io.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <ctime>

#include "shell/file_error/file_error.h"

namespace quintavo::backups {

bool same_file(const std::filesystem::path& a, const std::filesystem::path& b) {
  // stat follows symbolic links, so a link and its target count as the same file.
  struct stat sa {}, sb {};
  if (::stat(a.c_str(), &sa) != 0 || ::stat(b.c_str(), &sb) != 0) return false;
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

shell::Result<std::filesystem::path> page_path(std::string_view text) {
  for (char c : text)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return Status::failure(std::string(kInvalidPathText));
  if (!text.starts_with('/')) return Status::failure(std::string(kInvalidPathText));
  std::string normal;
  for (std::size_t at = 0; at < text.size();) {
    // With no further separator, find gives npos and min turns it into the end of the text.
    // "/a/./b//" yields the segments "", "a", ".", "b" and "", hence "/a/b".
    std::size_t end = std::min(text.find('/', at), text.size());
    std::string_view segment = text.substr(at, end - at);
    if (!segment.empty() && segment != ".") normal.append("/").append(segment);
    at = end + 1;
  }
  return std::filesystem::path(normal.empty() ? "/" : normal);
}

namespace {
Status not_a_file(const std::filesystem::path& path, mode_t mode) {
  if (S_ISDIR(mode)) return shell::file_failure(EISDIR, path);
  return Status::failure("Não é um arquivo comum: " + shell::display_path(path));
}
}  // namespace

Status open_regular_source(const std::filesystem::path& path, int& fd, std::uint64_t& size) {
  fd = -1;
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return shell::file_failure(errno, path);
  if (!S_ISREG(st.st_mode)) return not_a_file(path, st.st_mode);
  // O_NONBLOCK: a FIFO put in its place meanwhile cannot hold the open.
  int opened = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (opened < 0) return shell::file_failure(errno, path);
  if (::fstat(opened, &st) != 0 || !S_ISREG(st.st_mode)) {
    // Kept before close, which may overwrite errno.
    int err = errno;
    bool regular = S_ISREG(st.st_mode);
    ::close(opened);
    return regular ? shell::file_failure(err, path) : not_a_file(path, st.st_mode);
  }
  fd = opened;
  size = static_cast<std::uint64_t>(st.st_size);
  return Status();
}

bool is_temporary_copy_name(std::string_view name) {
  for (std::string_view side : {"-journal", "-wal", "-shm"})
    if (name.ends_with(side)) {
      name.remove_suffix(side.size());
      break;
    }
  if (name.size() < 2 || name.front() != '.' || !name.ends_with(".tmp")) return false;
  name.remove_suffix(4);
  // From ".a.db.Ab12Cd.tmp-wal" only ".a.db.Ab12Cd" is left here; the last dot splits off the
  // random run, as the final name may hold dots itself.
  std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot < 2) return false;  // a final name of at least one character
  std::string_view random = name.substr(dot + 1);
  if (random.size() < 6 || random.size() > 32) return false;
  for (char c : random)
    if (!std::isalnum(static_cast<unsigned char>(c))) return false;
  return true;
}

void remove_stale_temporary_copies(const std::filesystem::path& folder, std::int64_t age_secs) {
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return;
  std::time_t now = std::time(nullptr);
  while (dirent* entry = ::readdir(dir)) {
    if (!is_temporary_copy_name(entry->d_name)) continue;
    struct stat st {};
    // AT_SYMLINK_NOFOLLOW judges a link as a link, so one with a matching name stays.
    if (::fstatat(::dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) continue;
    if (now - st.st_mtim.tv_sec <= age_secs) continue;
    ::unlinkat(::dirfd(dir), entry->d_name, 0);
  }
  ::closedir(dir);
}

}  // namespace quintavo::backups
