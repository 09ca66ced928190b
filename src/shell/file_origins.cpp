#include "shell/file_origins.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <set>
#include <sstream>
#include <system_error>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "shell/atomic_file/atomic_file.h"
#include "shell/diagnostic_line.h"
#include "shell/file_error/file_error.h"
#include "shell/text/ascii_case.h"
#include "shell/text/hex.h"

namespace quintavo::shell {
namespace {

namespace fs = std::filesystem;

constexpr const char* kRecordFolder = "file-origins";
constexpr const char* kRecordFile = "written.txt";
constexpr std::uint64_t kRecordLimit = 64ull * 1024 * 1024;

// A deleted file's inode is soon given to a new file, so besides the inode
// the identity holds the file's size, last change of content and, where the
// file system gives one, its handle (which carries the inode's generation): a
// rename or a link keeps them all, a new file on a freed inode does not. The
// device number is left out: some file systems number theirs anew at every
// mount, and the record must hold across those.
using Identity = std::tuple<ino_t, off_t, time_t, long, std::string>;

struct Origins {
  std::mutex mu;
  std::set<std::pair<std::string, std::string>> answered;  // (extension, path)
  std::set<Identity> written;
};

Origins& origins() {
  static Origins o;
  return o;
}

bool identity_of(const fs::path& file, Identity& out) {
  struct stat st {};
  if (::stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  std::string handle;
  alignas(file_handle) char buffer[sizeof(file_handle) + MAX_HANDLE_SZ];
  auto* fh = reinterpret_cast<file_handle*>(buffer);
  fh->handle_bytes = MAX_HANDLE_SZ;
  int mount_id = 0;
  if (::name_to_handle_at(AT_FDCWD, file.c_str(), fh, &mount_id, AT_SYMLINK_FOLLOW) == 0)
    handle = to_hex(std::string_view(reinterpret_cast<const char*>(fh->f_handle), fh->handle_bytes)) + ":" +
             std::to_string(fh->handle_type);
  out = {st.st_ino, st.st_size, st.st_mtim.tv_sec, st.st_mtim.tv_nsec, std::move(handle)};
  return true;
}

// One record line: inode, size, seconds, nanoseconds and the handle ("-"
// when there is none), separated by spaces.
std::string record_line(const Identity& id) {
  const auto& [ino, size, sec, nsec, handle] = id;
  return std::to_string(ino) + ' ' + std::to_string(size) + ' ' + std::to_string(sec) + ' ' + std::to_string(nsec) +
         ' ' + (handle.empty() ? "-" : handle);
}

// Lines that do not read as a record (one cut short by a crash) are skipped.
std::set<Identity> parse_record(const std::string& text) {
  std::set<Identity> out;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream fields(line);
    ino_t ino = 0;
    off_t size = 0;
    time_t sec = 0;
    long nsec = 0;
    std::string handle, extra;
    if (!(fields >> ino >> size >> sec >> nsec >> handle) || (fields >> extra)) continue;
    out.insert({ino, size, sec, nsec, handle == "-" ? std::string() : handle});
  }
  return out;
}

Status append_to_record(const fs::path& app_folder, const Identity& id) {
  const fs::path folder = app_folder / kRecordFolder;
  if (std::error_code ec; !fs::is_directory(app_folder, ec)) {
    // A file exported before anything else made the data folder.
    fs::create_directories(app_folder, ec);
    if (ec) return file_failure(ec.value(), app_folder);
  }
  if (::mkdir(folder.c_str(), 0700) == 0) {
    if (Status synced = sync_folder(app_folder); !synced.is_ok()) return synced;
  } else if (errno != EEXIST) {
    return file_failure(errno, folder);
  }
  const fs::path record = folder / kRecordFile;
  int fd = ::open(record.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return file_failure(errno, record);
  // A leading line end keeps a line cut short by an earlier crash apart.
  const std::string line = "\n" + record_line(id) + "\n";
  errno = 0;
  int err = 0;
  if (::write(fd, line.data(), line.size()) != static_cast<ssize_t>(line.size())) err = errno ? errno : EIO;
  if (err == 0 && ::fsync(fd) != 0) err = errno;
  if (::close(fd) != 0 && err == 0) err = errno;
  if (err != 0) return file_failure(err, record);
  return sync_folder(folder);
}

}  // namespace

fs::path written_files_record(const fs::path& app_folder) { return app_folder / kRecordFolder / kRecordFile; }

void remember_dialog_answer(const Json& args, const Json& answer) {
  auto filters = args.find("filters");
  if (filters == args.end() || !filters->is_array() || filters->size() != 1) return;
  const Json& filter = filters->front();
  if (!filter.is_object()) return;
  auto list = filter.find("extensions");
  if (list == filter.end() || !list->is_array() || list->size() != 1 || !list->front().is_string()) return;
  const std::string extension = ascii_lower(list->front().get_ref<const std::string&>());
  if (extension.empty()) return;
  std::vector<std::string> paths;
  if (answer.is_string()) paths.push_back(answer.get<std::string>());
  if (answer.is_array())
    for (const auto& p : answer)
      if (p.is_string()) paths.push_back(p.get<std::string>());
  auto& o = origins();
  std::lock_guard lock(o.mu);
  for (const auto& p : paths)
    if (ascii_lower(fs::path(p).filename().string()).ends_with("." + extension)) o.answered.emplace(extension, p);
}

bool answered_by_open_dialog(std::string_view path, std::string_view extension) {
  auto& o = origins();
  std::lock_guard lock(o.mu);
  return o.answered.contains({ascii_lower(extension), std::string(path)});
}

Status remember_written_file(const fs::path& file, const fs::path& app_folder) {
  Identity id;
  if (!identity_of(file, id)) return file_failure(ENOENT, file);
  {
    auto& o = origins();
    std::lock_guard lock(o.mu);
    o.written.insert(id);
  }
  if (app_folder.empty()) return {};
  if (Status kept = append_to_record(app_folder, id); !kept.is_ok())
    return Status::failure("Não foi possível registrar o arquivo gravado na pasta de dados do Quintavo",
                           kept.diagnostic());
  return {};
}

bool written_by_host(const fs::path& file, const fs::path& app_folder) {
  Identity id;
  if (!identity_of(file, id)) return false;
  {
    auto& o = origins();
    std::lock_guard lock(o.mu);
    if (o.written.contains(id)) return true;
  }
  if (app_folder.empty()) return false;
  const fs::path record = written_files_record(app_folder);
  int fd = ::open(record.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0 && errno == ENOENT) return false;
  Result<std::string> text =
      fd < 0 ? Result<std::string>(file_failure(errno, record)) : read_fd_limited(fd, record, kRecordLimit);
  if (!text.is_ok()) {
    write_diagnostic_line("registro de arquivos gravados ilegível: " + text.status().diagnostic());
    return true;
  }
  return parse_record(*text).contains(id);
}

}  // namespace quintavo::shell
