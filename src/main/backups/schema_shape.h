#pragma once
// The schema of a database as a restore compares it with the program's own:
// every entry of sqlite_master (type, name, table, text) and every column of
// every table as PRAGMA table_xinfo reports it.
#include <sqlite3.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/sql/sql_bridge.h"

namespace quintavo::backups {

// One line per entry and per column, sorted; two databases have the same
// schema when their shapes are equal. None when the schema cannot be read.
using SchemaShape = std::vector<std::string>;
std::optional<SchemaShape> schema_shape(sqlite3* db);

// The shape that `migrations` leave on a fresh database, applied in memory by
// the SQL bridge's own migrator (its bookkeeping table included). None when
// one of them fails.
std::optional<SchemaShape> migrated_shape(const std::vector<shell::sql::Migration>& migrations);

// A statement's text with each run of white space outside quotes made one
// blank, and none inside parentheses' edges or before a comma.
std::string normalised_sql(std::string_view sql);

}  // namespace quintavo::backups
