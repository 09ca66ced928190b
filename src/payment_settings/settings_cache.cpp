#include "payment_settings/settings_cache.h"

#include <sys/stat.h>

#include <map>
#include <mutex>
#include <tuple>

namespace quintavo::payment_settings {
namespace {

// Which file a path names and how it was last written: an atomic replace
// gives a new inode, a write in place a new size or time.
struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  timespec modified{}, changed{};

  bool operator==(const FileIdentity& o) const {
    return device == o.device && inode == o.inode && size == o.size && modified.tv_sec == o.modified.tv_sec &&
           modified.tv_nsec == o.modified.tv_nsec && changed.tv_sec == o.changed.tv_sec &&
           changed.tv_nsec == o.changed.tv_nsec;
  }
};

std::optional<FileIdentity> identify(const std::filesystem::path& file) {
  struct stat st {};
  if (::stat(file.c_str(), &st) != 0) return std::nullopt;
  return FileIdentity{st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim};
}

using Key = std::tuple<std::string, const shell::CredentialStore*, std::string>;

struct Entry {
  FileIdentity file;
  std::uint64_t store_changes = 0;
  PixIntegrationConfig record;
};

struct Cache {
  std::mutex mu;
  std::map<Key, Entry> entries;
  std::uint64_t drops = 0;
};

Cache& cache() {
  static auto* c = new Cache();  // detached tasks may load after main returns
  return *c;
}

}  // namespace

std::optional<PixIntegrationConfig> cached_record(const std::filesystem::path& file, const SecretVault& vault,
                                                  const std::function<LoadedRecord()>& load) {
  // What the file and the store are now, taken before reading either: a
  // change that lands while they are read makes the next lookup miss.
  auto identity = identify(file);
  const std::uint64_t store_changes = vault.store->change_count();
  Key key{file.string(), vault.store, vault.service};
  auto& c = cache();
  std::uint64_t drops;
  {
    std::lock_guard lock(c.mu);
    drops = c.drops;
    auto it = c.entries.find(key);
    if (it != c.entries.end()) {
      if (identity && it->second.file == *identity && it->second.store_changes == store_changes)
        return it->second.record;
      c.entries.erase(it);
    }
  }
  LoadedRecord loaded = load();
  if (identity && loaded.record && loaded.keep) {
    std::lock_guard lock(c.mu);
    if (c.drops == drops) c.entries[key] = Entry{*identity, store_changes, *loaded.record};
  }
  return std::move(loaded.record);
}

void drop_cached_records() {
  auto& c = cache();
  std::lock_guard lock(c.mu);
  c.entries.clear();
  ++c.drops;
}

}  // namespace quintavo::payment_settings
