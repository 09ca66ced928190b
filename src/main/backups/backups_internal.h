#pragma once
// What backups.cpp exposes to its tests only: the retention rules.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "shell/status.h"

namespace quintavo::backups {

// Whether a backups-folder entry counts as an automatic copy (the name alone decides).
bool is_auto_backup_entry(std::string_view file_name);

// Retention order: entries whose name is not "<prefix><digits>.db" first (by
// name), then the numbered copies by their stamp as a number, oldest first.
bool retention_before(std::string_view a, std::string_view b);

struct AutoBackupEntry {
  std::string name;
  std::filesystem::path path;
};

// The automatic copies of `backups`; fails when the folder cannot be listed.
shell::Result<std::vector<AutoBackupEntry>> list_auto_backups(const std::filesystem::path& backups);

}  // namespace quintavo::backups
