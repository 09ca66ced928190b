#include "shell/file_origins.h"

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

using Identity = std::tuple<dev_t, ino_t, off_t>;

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
  out = {st.st_dev, st.st_ino, st.st_size};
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
