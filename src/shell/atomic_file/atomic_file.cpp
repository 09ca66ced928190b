#include "atomic_file/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <random>
#include <sstream>
#include <system_error>

namespace quintavo::shell {
namespace {

std::string system_text(int error) { return std::system_category().message(error); }

}  // namespace

std::optional<std::string> replace_file_atomically(const std::filesystem::path& target, std::string_view bytes) {
  const auto folder = target.parent_path().empty() ? std::filesystem::path(".") : target.parent_path();
  // A leading dot keeps the temporary file out of listings of real files.
  // Created like any file of the user (mode 0666 less the umask), under a fresh name.
  std::string pattern;
  int fd = -1;
  std::random_device random;
  for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
    pattern = (folder / ("." + target.filename().string() + "." + std::to_string(random()) + ".tmp")).string();
    fd = ::open(pattern.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) return system_text(errno);
  }
  if (fd < 0) return system_text(EEXIST);
  auto fail = [&](int error) -> std::optional<std::string> {
    ::close(fd);
    ::unlink(pattern.c_str());
    return system_text(error);
  };
  const char* p = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail(errno);
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  if (::fsync(fd) != 0) return fail(errno);
  if (::close(fd) != 0) {
    int error = errno;
    ::unlink(pattern.c_str());
    return system_text(error);
  }
  if (::rename(pattern.c_str(), target.c_str()) != 0) {
    int error = errno;
    ::unlink(pattern.c_str());
    return system_text(error);
  }
  int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);  // the rename itself is done; this only hastens it to disk
    ::close(dir);
  }
  return std::nullopt;
}

std::optional<std::string> read_whole_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return std::move(text).str();
}

}  // namespace quintavo::shell
