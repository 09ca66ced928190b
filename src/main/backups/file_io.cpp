#include "backups/file_io.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <ctime>
#include <system_error>

#include "http_client/http_client.h"

namespace quintavo::backups {

std::string system_text(int error_number) {
  return std::error_code(error_number, std::generic_category()).message();
}

bool valid_utf8(std::string_view text) { return shell::http::lossy_utf8(text) == text; }

std::string lossy_path(const std::filesystem::path& path) { return shell::http::lossy_utf8(path.native()); }

void TempFile::discard() const {
  if (path.empty()) return;
  for (const char* suffix : {"", "-journal", "-wal", "-shm"}) {
    std::string p = path.native() + suffix;
    ::unlink(p.c_str());
  }
}

std::optional<TempFile> create_temp_beside(const std::filesystem::path& folder, std::string_view final_name,
                                           std::string& error) {
  static const char* digits = "0123456789abcdef";
  for (int attempt = 0; attempt < 16; ++attempt) {
    unsigned char raw[8];
    if (getrandom(raw, sizeof raw, 0) != static_cast<ssize_t>(sizeof raw)) {
      error = system_text(errno);
      return std::nullopt;
    }
    std::string name = ".";
    // Keep the name within NAME_MAX once the suffix is added.
    name.append(final_name.substr(0, 200));
    name.push_back('.');
    for (unsigned char c : raw) {
      name.push_back(digits[c >> 4]);
      name.push_back(digits[c & 15]);
    }
    name.append(".tmp");
    TempFile temp{folder / name};
    int fd = ::open(temp.path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      ::close(fd);
      return temp;
    }
    if (errno != EEXIST) {
      error = system_text(errno);
      return std::nullopt;
    }
  }
  error = system_text(EEXIST);
  return std::nullopt;
}

bool is_temporary_copy_name(std::string_view name) {
  for (std::string_view side : {"-journal", "-wal", "-shm"})
    if (name.ends_with(side)) {
      name.remove_suffix(side.size());
      break;
    }
  if (name.size() < 2 || name.front() != '.' || !name.ends_with(".tmp")) return false;
  name.remove_suffix(4);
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
    if (::fstatat(::dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) continue;
    if (now - st.st_mtim.tv_sec <= age_secs) continue;
    ::unlinkat(::dirfd(dir), entry->d_name, 0);
  }
  ::closedir(dir);
}

Failure sync_file(const std::filesystem::path& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return system_text(errno);
  int rc = ::fsync(fd);
  int err = errno;
  ::close(fd);
  if (rc != 0) return system_text(err);
  return std::nullopt;
}

Failure sync_folder(const std::filesystem::path& folder) {
  int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return system_text(errno);
  int rc = ::fsync(fd);
  int err = errno;
  ::close(fd);
  // Some file systems cannot sync a folder; the rename itself has happened.
  if (rc != 0 && err != EINVAL && err != ENOTSUP) return system_text(err);
  return std::nullopt;
}

Failure install_file(const TempFile& temp, const std::filesystem::path& target) {
  if (auto failure = sync_file(temp.path)) {
    temp.discard();
    return failure;
  }
  if (::rename(temp.path.c_str(), target.c_str()) != 0) {
    int err = errno;
    temp.discard();
    return system_text(err);
  }
  return sync_folder(target.parent_path());
}

Failure write_file_atomically(const std::filesystem::path& target, std::string_view bytes) {
  std::filesystem::path folder = target.parent_path();
  std::string error;
  auto temp = create_temp_beside(folder, target.filename().native(), error);
  if (!temp) return error;
  int fd = ::open(temp->path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  if (fd < 0) {
    int err = errno;
    temp->discard();
    return system_text(err);
  }
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      int err = errno;
      ::close(fd);
      temp->discard();
      return system_text(err);
    }
    done += static_cast<std::size_t>(n);
  }
  if (::fsync(fd) != 0 || ::close(fd) != 0) {
    int err = errno;
    temp->discard();
    return system_text(err);
  }
  return install_file(*temp, target);
}

Failure check_path_text(std::string_view path) {
  for (char c : path)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return std::string(kInvalidPathText);
  return std::nullopt;
}

std::string not_a_file_text(const std::filesystem::path& path) {
  return "Não é um arquivo comum: " + lossy_path(path);
}

Failure open_regular_source(const std::filesystem::path& path, int& fd, std::uint64_t& size) {
  fd = -1;
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return system_text(errno);
  if (!S_ISREG(st.st_mode)) return not_a_file_text(path);
  // O_NONBLOCK: a FIFO put in its place meanwhile cannot hold the open.
  int opened = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (opened < 0) return system_text(errno);
  if (::fstat(opened, &st) != 0 || !S_ISREG(st.st_mode)) {
    int err = errno;
    bool regular = S_ISREG(st.st_mode);
    ::close(opened);
    return regular ? system_text(err) : not_a_file_text(path);
  }
  fd = opened;
  size = static_cast<std::uint64_t>(st.st_size);
  return std::nullopt;
}

Failure read_fd_limited(int fd, std::uint64_t limit, std::string& out) {
  out.clear();
  char buffer[1 << 16];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      int err = errno;
      ::close(fd);
      return system_text(err);
    }
    if (n == 0) break;
    out.append(buffer, static_cast<std::size_t>(n));
    if (out.size() > limit) break;
  }
  ::close(fd);
  return std::nullopt;
}

bool same_file(const std::filesystem::path& a, const std::filesystem::path& b) {
  struct stat sa {}, sb {};
  if (::stat(a.c_str(), &sa) != 0 || ::stat(b.c_str(), &sb) != 0) return false;
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

}  // namespace quintavo::backups
