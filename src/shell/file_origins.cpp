#include "shell/file_origins.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <mutex>
#include <set>
#include <string>
#include <tuple>
#include <utility>

namespace quintavo::shell {
namespace {

std::string lower_ascii(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// A deleted file's inode is soon given to a new file, so besides device and
// inode the identity holds the file's size, last change of content and, where
// the file system gives one, its handle (which carries the inode's
// generation): a rename or a link keeps them all, a new file on a freed inode
// does not.
using Identity = std::tuple<dev_t, ino_t, off_t, time_t, long, std::string>;

struct Origins {
  std::mutex mu;
  std::set<std::pair<std::string, std::string>> answered;  // (extension, path)
  std::set<Identity> written;
};

Origins& origins() {
  static Origins o;
  return o;
}

bool identity_of(const std::filesystem::path& file, Identity& out) {
  struct stat st {};
  if (::stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  std::string handle;
  alignas(file_handle) char buffer[sizeof(file_handle) + MAX_HANDLE_SZ];
  auto* fh = reinterpret_cast<file_handle*>(buffer);
  fh->handle_bytes = MAX_HANDLE_SZ;
  int mount_id = 0;
  if (::name_to_handle_at(AT_FDCWD, file.c_str(), fh, &mount_id, AT_SYMLINK_FOLLOW) == 0)
    handle.assign(reinterpret_cast<const char*>(fh->f_handle), fh->handle_bytes)
        .append(reinterpret_cast<const char*>(&fh->handle_type), sizeof fh->handle_type);
  out = {st.st_dev, st.st_ino, st.st_size, st.st_mtim.tv_sec, st.st_mtim.tv_nsec, std::move(handle)};
  return true;
}

}  // namespace

void remember_dialog_answer(const Json& args, const Json& answer) {
  std::set<std::string> extensions;
  if (auto filters = args.find("filters"); filters != args.end() && filters->is_array())
    for (const auto& f : *filters)
      if (auto list = f.is_object() ? f.find("extensions") : f.end(); f.is_object() && list != f.end() && list->is_array())
        for (const auto& e : *list)
          if (e.is_string()) extensions.insert(lower_ascii(e.get_ref<const std::string&>()));
  if (extensions.empty()) return;
  std::vector<std::string> paths;
  if (answer.is_string()) paths.push_back(answer.get<std::string>());
  if (answer.is_array())
    for (const auto& p : answer)
      if (p.is_string()) paths.push_back(p.get<std::string>());
  auto& o = origins();
  std::lock_guard lock(o.mu);
  for (const auto& e : extensions)
    for (const auto& p : paths) o.answered.emplace(e, p);
}

bool answered_by_open_dialog(std::string_view path, std::string_view extension) {
  auto& o = origins();
  std::lock_guard lock(o.mu);
  return o.answered.contains({lower_ascii(extension), std::string(path)});
}

void remember_written_file(const std::filesystem::path& file) {
  Identity id;
  if (!identity_of(file, id)) return;
  auto& o = origins();
  std::lock_guard lock(o.mu);
  o.written.insert(id);
}

bool written_by_host(const std::filesystem::path& file) {
  Identity id;
  if (!identity_of(file, id)) return false;
  auto& o = origins();
  std::lock_guard lock(o.mu);
  return o.written.contains(id);
}

}  // namespace quintavo::shell
