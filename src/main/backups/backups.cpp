/*
 * Copies the live database while it is in use, and reads and writes the page's exchange files. The
 * automatic and the requested copies share snapshot_live_database, which fills a temporary file
 * beside the target and installs it only when complete, so a failed copy never appears under the
 * final name. Automatic copies have no index: the name's prefix makes an entry count, its stamp
 * orders removal, and the file's modification time decides when the next copy is due.
 */
#include "main/backups/backups.h"
#include "main/backups/backups_internal.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <system_error>

#include "shell/atomic_file/atomic_file.h"
#include "main/backups/base64.h"
#include "main/backups/engine_copy.h"
#include "shell/file_error/file_error.h"
#include "shell/file_origins.h"
#include "shell/text/ascii_case.h"
#include "shell/text/utf8.h"
#include "shell/text/windows_1252.h"

namespace quintavo::backups {
namespace {

using shell::display_path;
using shell::file_failure;

// Counts from the same epoch as file modification times, so the two can be subtracted. This clock
// can be set back, and callers must allow for a file dated later than now.
std::int64_t now_nanos() {
  using namespace std::chrono;
  return duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count();
}

// The digits of "<prefix><digits>.db" without leading zeros, or none.
std::optional<std::string_view> numeric_stamp(std::string_view name) {
  if (!name.starts_with(kAutoPrefix) || !name.ends_with(".db")) return std::nullopt;
  // The prefix ends in "-", so it cannot overlap ".db" and the length never goes below zero.
  // "Quintavo-auto-.db" leaves no digits and has no stamp.
  std::string_view digits = name.substr(kAutoPrefix.size(), name.size() - kAutoPrefix.size() - 3);
  if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
  std::size_t first = digits.find_first_not_of('0');
  // A stamp of zeros only becomes an empty view, which is still a stamp: "0" counts as numbered
  // and sorts before "999".
  return first == std::string_view::npos ? std::string_view{} : digits.substr(first);
}

std::optional<std::int64_t> newest_time_of(const std::vector<AutoBackupEntry>& entries) {
  std::optional<std::int64_t> newest;
  for (const auto& entry : entries) {
    struct stat st {};
    // An entry that vanished after the listing, or cannot be examined, is passed over instead of
    // failing the whole search.
    if (::stat(entry.path.c_str(), &st) != 0) continue;
    std::int64_t t = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
    if (!newest || t > *newest) newest = t;
  }
  return newest;
}

bool is_folder(const std::filesystem::path& path) {
  struct stat st {};
  // stat follows symbolic links, so a link to a folder is accepted as one.
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

Status make_backups_folder(const Places& places) {
  std::error_code ec;
  // An existing folder is not an error here, so this can run before every copy.
  std::filesystem::create_directories(places.backups(), ec);
  if (ec) return file_failure(ec.value(), places.backups());
  return {};
}

std::string timestamp_millis() {
  std::int64_t ns = now_nanos();
  // 1'700'000'000'123'456'789 ns gives "1700000000123".
  return ns < 0 ? "0" : std::to_string(ns / 1'000'000);
}

Status ensure_allowed_extension(std::string_view path, std::span<const std::string_view> endings) {
  // The endings are ASCII and no other character lower-cases into one of
  // their letters, so ASCII lower-casing decides as Unicode lower-casing would.
  const std::string lower = shell::ascii_lower(path);
  std::string list;
  for (auto ending : endings) {
    // The match is on text, not on a parsed file name, so "backup.db " with a trailing space is
    // refused.
    if (lower.ends_with(ending)) return {};
    if (!list.empty()) list += ", ";
    list += ending;
  }
  return Status::failure("Extensão de arquivo não permitida (esperado: " + list + ")");
}

// A ".txt" file with the prefix therefore counts too: it is dated, listed and pruned like a real
// copy.
bool is_auto_backup_entry(std::string_view file_name) { return file_name.starts_with(kAutoPrefix); }

bool retention_before(std::string_view a, std::string_view b) {
  auto sa = numeric_stamp(a), sb = numeric_stamp(b);
  // Exactly one name is numbered here, and the other one goes first, which also makes it the first
  // to be deleted.
  if (sa.has_value() != sb.has_value()) return !sa.has_value();
  if (sa && *sa != *sb) {
    // Without leading zeros the shorter stamp is the smaller number: "999" comes before
    // "1700000000000", though as text it would come after. Comparing lengths also avoids overflow
    // on very long stamps.
    if (sa->size() != sb->size()) return sa->size() < sb->size();
    return *sa < *sb;
  }
  // Reached for two odd names, or for equal stamps such as "7" and "007". The full name settles
  // the order.
  return a < b;
}

shell::Result<std::vector<AutoBackupEntry>> list_auto_backups(const std::filesystem::path& backups) {
  std::vector<AutoBackupEntry> out;
  DIR* dir = ::opendir(backups.c_str());
  if (!dir) return file_failure(errno, backups);
  for (;;) {
    // readdir returns null both at the end and on failure, and only errno tells them apart, so it
    // is cleared before each call.
    errno = 0;
    dirent* entry = ::readdir(dir);
    if (!entry) {
      // Saved before closedir, which may change errno.
      int err = errno;
      ::closedir(dir);
      if (err != 0) return file_failure(err, backups);
      break;
    }
    std::string name = shell::repair_utf8(entry->d_name);
    // The repaired name serves for comparison, while the path keeps the bytes found on disk, so
    // unlink and stat reach the real file even when its name is not valid UTF-8.
    if (is_auto_backup_entry(name)) out.push_back({name, backups / entry->d_name});
  }
  return out;
}

std::optional<std::int64_t> newest_auto_backup_time(const std::filesystem::path& backups) {
  auto entries = list_auto_backups(backups);
  // A folder that is missing or cannot be listed counts as having no copy, which makes
  // auto_backup_if_due try one.
  if (!entries.is_ok()) return std::nullopt;
  return newest_time_of(entries.value());
}

bool is_live_or_side_file(const std::filesystem::path& live, const std::filesystem::path& path) {
  // The comparison is by file and not by spelling, so a symbolic or hard link to the database is
  // recognised as well.
  if (same_file(path, live)) return true;
  for (const char* suffix : kSideSuffixes)
    if (same_file(path, live.native() + suffix)) return true;
  return false;
}

Status snapshot_live_database(const std::filesystem::path& live, const std::filesystem::path& target,
                              const shell::BeforeInstall& before) {
  Database source;
  // The source is opened before anything is created, so a missing database leaves no temporary
  // file beside the target.
  if (Status opened = open_live_database(source, live); !opened.is_ok()) return opened;
  // This must come before the install, whose rename would otherwise put the copy in place of the
  // database or its log.
  if (is_live_or_side_file(live, target)) return Status::failure(std::string(kSameAsLiveText));
  auto temp = shell::create_temp_beside(target);
  if (!temp.is_ok()) return temp.status();
  if (Status copied = engine_copy(source, live, *temp); !copied.is_ok()) {
    temp->discard();
    return copied;
  }
  source.close();
  return shell::install_file(*temp, before);
}

Status create_auto_backup(const Places& places) {
  if (places.data_dir.empty()) return Status::failure(std::string(kNoDataFolderText));
  // Without a database (the page never opened it) nothing is created at all.
  struct stat st {};
  if (::stat(places.live().c_str(), &st) != 0) return file_failure(errno, places.live());
  if (Status made = make_backups_folder(places); !made.is_ok()) return made;
  std::string name = std::string(kAutoPrefix) + timestamp_millis() + ".db";
  // The new copy must succeed before any old one is deleted, so a failure here costs no existing
  // backup.
  if (Status copied = snapshot_live_database(places.live(), places.backups() / name); !copied.is_ok()) return copied;

  auto listed = list_auto_backups(places.backups());
  if (!listed.is_ok()) return listed.status();
  auto& entries = listed.value();
  if (entries.size() <= AUTO_BACKUP_KEEP) return {};
  // Counted with the new copy included, so that copy takes one of the 15 places. With 19 entries
  // the excess is 4, and 14 older ones stay beside the new one.
  std::size_t excess = entries.size() - AUTO_BACKUP_KEEP;
  // The copy just made is never a candidate, even when the clock went back.
  std::erase_if(entries, [&](const AutoBackupEntry& e) { return e.name == name; });
  std::sort(entries.begin(), entries.end(),
            [](const AutoBackupEntry& a, const AutoBackupEntry& b) { return retention_before(a.name, b.name); });
  // The result of unlink is ignored: an entry that cannot be removed stays, and is counted again
  // at the next copy.
  for (std::size_t i = 0; i < excess && i < entries.size(); ++i) ::unlink(entries[i].path.c_str());
  return {};
}

Result<Json> auto_backup(const Places& places) { return shell::with_value(create_auto_backup(places), Json(nullptr)); }

Result<Json> auto_backup_if_due(const Places& places) {
  if (places.data_dir.empty()) return Status::failure(std::string(kNoDataFolderText));
  auto newest = newest_auto_backup_time(places.backups());
  if (newest) {
    std::int64_t now = now_nanos();
    // A copy dated in the future would give a negative age. No new one is made until the clock
    // passes that date.
    if (*newest > now) return Json(false);
    std::int64_t age_secs = (now - *newest) / 1'000'000'000;
    // The division drops fractions, so an age of 86,399.9 s counts as 86,399 and is not yet due,
    // while 86,400 s is.
    if (age_secs <= AUTO_BACKUP_INTERVAL_SECS - 1) return Json(false);
  }
  return shell::with_value(create_auto_backup(places), Json(true));
}

Result<Json> get_app_info(const Places& places) {
  if (places.data_dir.empty()) return Status::failure(std::string(kNoDataFolderText));
  std::vector<AutoBackupEntry> entries;
  Json last = nullptr;
  // A folder that cannot be listed is not an error for this command: it answers a count of 0 and a
  // null time.
  if (auto listed = list_auto_backups(places.backups()); listed.is_ok()) {
    entries = std::move(listed.value());
    auto newest = newest_time_of(entries);
    if (newest && *newest >= 0) last = *newest / 1'000'000;
  }
  Json info = Json::object();
  info["dataDir"] = display_path(places.data_dir);
  info["lastAutoBackupMs"] = last;
  info["autoBackupCount"] = entries.size();
  return info;
}

namespace {

// A file the page's command writes is noted as such before it is in place,
// so it is never taken for one the user installed (file_origins.h).
shell::BeforeInstall noting(const Places& places) {
  // The callback owns its copy of the folder path, so it does not depend on how long places lives.
  return [data_dir = places.data_dir](const std::filesystem::path& temp) {
    return shell::remember_written_file(temp, data_dir);
  };
}

}  // namespace

Result<Json> export_backup(const Places& places, const std::string& dest) {
  auto path = page_path(dest);
  if (!path.is_ok()) return path.status();
  if (Status allowed = ensure_allowed_extension(dest, kBackupEndings); !allowed.is_ok()) return allowed;
  if (places.data_dir.empty()) return Status::failure(std::string(kNoDataFolderText));
  return shell::with_value(snapshot_live_database(places.live(), *path, noting(places)), Json(nullptr));
}

Result<Json> backup_to_cloud_folder(const Places& places, const std::string& folder) {
  // Checked ahead of page_path so that an empty choice gets the folder message.
  if (folder.empty()) return Status::failure(std::string(kCloudFolderText));  // no folder chosen
  auto path = page_path(folder);
  if (!path.is_ok()) return path.status();
  if (!is_folder(*path)) return Status::failure(std::string(kCloudFolderText));
  if (places.data_dir.empty()) return Status::failure(std::string(kNoDataFolderText));
  // The stamp gives each copy its own name, and no retention runs here: older cloud copies stay.
  std::filesystem::path target = *path / (std::string(kCloudPrefix) + timestamp_millis() + ".db");
  if (Status written = snapshot_live_database(places.live(), target, noting(places)); !written.is_ok()) return written;
  return Json(display_path(target));
}

Result<Json> export_text_file(const Places& places, const std::string& dest, const std::string& contents) {
  auto path = page_path(dest);
  if (!path.is_ok()) return path.status();
  if (Status allowed = ensure_allowed_extension(dest, kTextExportEndings); !allowed.is_ok()) return allowed;
  // The limit is inclusive: exactly 20'971'520 bytes are accepted.
  if (contents.size() > MAX_EXCHANGE_FILE_BYTES) return Status::failure(std::string(kTextTooLargeText));
  return shell::with_value(shell::replace_file_atomically(*path, contents, std::nullopt, noting(places)), Json(nullptr));
}

Result<Json> import_text_file(const std::string& src, TextFallback fallback) {
  auto path = page_path(src);
  if (!path.is_ok()) return path.status();
  if (Status allowed = ensure_allowed_extension(src, kTextImportEndings); !allowed.is_ok()) return allowed;
  int fd = -1;
  std::uint64_t size = 0;
  if (Status opened = open_regular_source(*path, fd, size); !opened.is_ok()) return opened;
  // Refuses by the reported size before reading anything. This return comes before read_fd_limited
  // is given the descriptor, so it closes it here.
  if (size > MAX_EXCHANGE_FILE_BYTES) {
    ::close(fd);
    return Status::failure(std::string(kImportTooLargeText));
  }
  Result<std::string> read = shell::read_fd_limited(fd, *path, MAX_EXCHANGE_FILE_BYTES);
  if (!read.is_ok()) return read.status();
  std::string text = std::move(*read);
  // The file may have grown since its size was read.
  if (text.size() > MAX_EXCHANGE_FILE_BYTES) return Status::failure(std::string(kImportTooLargeText));
  // UTF-8 is tried first, so the fallback never alters a file that is already valid. A
  // Windows-1252 "é" is the single byte 0xE9, which is not valid UTF-8 before an ASCII letter, so
  // such a file goes on to the fallback.
  if (shell::is_valid_utf8(text)) return Json(std::move(text));
  if (fallback == TextFallback::Windows1252) return Json(shell::windows_1252_to_utf8(text));
  return file_failure(EILSEQ, *path);
}

Result<Json> export_binary_file(const Places& places, const std::string& dest, const std::string& base64_contents) {
  auto path = page_path(dest);
  if (!path.is_ok()) return path.status();
  if (Status allowed = ensure_allowed_extension(dest, kBinaryExportEndings); !allowed.is_ok()) return allowed;
  auto bytes = decode_base64(base64_contents);
  if (!bytes.is_ok()) return bytes.status();
  // The limit applies to the decoded bytes. The base64 text may be a third longer, up to
  // 27'962'028 characters for a file of the largest size.
  if (bytes->size() > MAX_EXCHANGE_FILE_BYTES) return Status::failure(std::string(kBinaryTooLargeText));
  return shell::with_value(shell::replace_file_atomically(*path, *bytes, std::nullopt, noting(places)), Json(nullptr));
}

}  // namespace quintavo::backups
