#pragma once
// Opening a database file for the first time, and applying its migrations.
#include <filesystem>
#include <string>
#include <vector>

#include "shell/sql/sql_bridge.h"
#include "shell/sql/statement.h"
#include "shell/status.h"

namespace quintavo::shell::sql {

// Creates the folder, and the file in write-ahead-log mode when it is missing.
// A failure's message is the system's or the engine's text.
Status prepare_file(const std::filesystem::path& file);

// Applies the migrations that the file has not recorded, each in its own
// transaction, after refusing a file with a failed row, an unknown version
// or a changed text (the message names the version), or a statement that
// fails (the engine's text).
Status migrate(Connection& connection, const std::vector<Migration>& migrations);

std::string failed_migration_text(std::int64_t version);
std::string unknown_migration_text(std::int64_t version);
std::string modified_migration_text(std::int64_t version);

}  // namespace quintavo::shell::sql
