/*
 * Replaces a file by filling a temporary one beside it and renaming that over the target, and
 * reads files back whole or up to a limit. replace_file_atomically writes the bytes, sets the
 * mode, flushes and closes, then hands over to install_file, which flushes, runs the caller's
 * check, renames and syncs the folder. The flush must precede the rename, or a crash could leave
 * the new name with incomplete content. Where a close follows a failed call, errno is saved first,
 * as close may change it.
 */
#include "shell/atomic_file/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <sstream>

#include "shell/file_error/file_error.h"
#include "shell/random/random_bytes.h"

namespace quintavo::shell {
namespace {

// A bare name such as "settings.json" has an empty parent, which cannot be opened as a folder, so
// "." stands for it.
std::filesystem::path folder_of(const std::filesystem::path& target) {
  return target.parent_path().empty() ? std::filesystem::path(".") : target.parent_path();
}

// 0, or the errno of the failed write.
int write_all(int fd, std::string_view bytes) {
  const char* p = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    // A write may take fewer bytes than asked, so the loop goes on from where it stopped; an
    // interrupted call is simply repeated.
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  return 0;
}

}  // namespace

void TempFile::discard() const {
  // With an empty path the suffixes alone would name files such as "-wal" in the working
  // directory.
  if (path.empty()) return;
  for (const char* suffix : {"", "-journal", "-wal", "-shm"}) {
    std::string p = path.native() + suffix;
    ::unlink(p.c_str());
  }
}

Result<TempFile> create_temp_beside(const std::filesystem::path& target) {
  // Keep the name within NAME_MAX once the affixes are added.
  const std::string name = target.filename().native().substr(0, 200);
  // A taken name is retried with new random digits, up to 16 times; other errors are answered at
  // once. The longest name has 200 + 2 dots + 16 digits + 4 for ".tmp" = 222 bytes.
  for (int attempt = 0; attempt < 16; ++attempt) {
    TempFile temp{folder_of(target) / ("." + name + "." + random_hex(8) + ".tmp"), target};
    int fd = ::open(temp.path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      ::close(fd);
      return temp;
    }
    if (errno != EEXIST) return file_failure(errno, target);
  }
  return file_failure(EEXIST, target);
}

Status sync_file(const std::filesystem::path& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return file_failure(errno, path);
  int rc = ::fsync(fd);
  int err = errno;
  ::close(fd);
  if (rc != 0) return file_failure(err, path);
  return {};
}

Status sync_folder(const std::filesystem::path& folder) {
  int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return file_failure(errno, folder);
  int rc = ::fsync(fd);
  int err = errno;
  ::close(fd);
  // Some file systems cannot sync a folder; the rename itself has happened.
  if (rc != 0 && err != EINVAL && err != ENOTSUP) return file_failure(err, folder);
  return {};
}

// Opens the file by path, so it also serves a temporary file that other code has filled and
// closed.
Status install_file(const TempFile& temp, const BeforeInstall& before) {
  int fd = ::open(temp.path.c_str(), O_RDONLY | O_CLOEXEC);
  int err = fd < 0 ? errno : 0;
  if (fd >= 0 && ::fsync(fd) != 0) err = errno;
  if (fd >= 0) ::close(fd);
  if (err == 0 && before) {
    // The check's own failure is answered unchanged, not turned into a file error about the
    // target.
    if (Status vetted = before(temp.path); !vetted.is_ok()) {
      temp.discard();
      return vetted;
    }
  }
  if (err == 0 && ::rename(temp.path.c_str(), temp.target.c_str()) != 0) err = errno;
  if (err != 0) {
    temp.discard();
    return file_failure(err, temp.target);
  }
  return sync_folder(folder_of(temp.target));
}

Status replace_file_atomically(const std::filesystem::path& target, std::string_view bytes,
                               std::optional<mode_t> mode, const BeforeInstall& before) {
  auto temp = create_temp_beside(target);
  if (!temp.is_ok()) return temp.status();
  int fd = ::open(temp->path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  int err = fd < 0 ? errno : 0;
  if (fd >= 0) {
    err = write_all(fd, bytes);
    // fchmod sets the bits exactly, without the umask. When no mode is given the new file keeps
    // those it was created with; the permissions of the replaced file are not carried over.
    if (err == 0 && mode && ::fchmod(fd, *mode) != 0) err = errno;
    if (err == 0 && ::fsync(fd) != 0) err = errno;
    // close can report a late write error, but an earlier error takes precedence.
    if (::close(fd) != 0 && err == 0) err = errno;
  }
  if (err != 0) {
    temp->discard();
    return file_failure(err, target);
  }
  return install_file(*temp, before);
}

std::optional<std::string> read_whole_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  // For an empty file the insertion above sets the fail bit on `text`, not on `in`, so the answer
  // is an empty string and not nothing.
  if (in.bad()) return std::nullopt;
  return std::move(text).str();
}

Result<std::string> read_file_limited(const std::filesystem::path& path, std::uint64_t limit) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return file_failure(errno, path);
  return read_fd_limited(fd, path, limit);
}

// Reads from the descriptor's current position and closes it on success and failure alike, so the
// caller must not close it again.
Result<std::string> read_fd_limited(int fd, const std::filesystem::path& path, std::uint64_t limit) {
  std::string out;
  char buffer[1 << 16];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      int err = errno;
      ::close(fd);
      return file_failure(err, path);
    }
    if (n == 0) break;
    out.append(buffer, static_cast<std::size_t>(n));
    if (out.size() > limit) break;
  }
  ::close(fd);
  return out;
}

}  // namespace quintavo::shell
