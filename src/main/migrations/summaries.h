#pragma once
// The summary tables of the sales, payments, expenses and customers (made by
// migration 55 and kept by its triggers in every write's transaction), their
// rebuild from the stored rows, and the start's check that they agree.
#include <filesystem>
#include <string>
#include <vector>

#include "shell/sql/sql_bridge.h"
#include "shell/sqlite/database.h"
#include "shell/status.h"

namespace quintavo::summaries {

// The statements that empty every summary table and fill it again from the
// stored rows: the text of the migration that holds them, from its line
// "-- summaries rebuilt from here" on, so the migration and a rebuild run the
// very same statements.
const std::string& rebuild_sql();

// The schema's migrations before the one that makes the summaries: a file
// written with these, then migrated, has its summaries filled at once by
// that migration (how the benchmarks' generated shops are made).
std::vector<shell::sql::Migration> migrations_before_summaries();

// The summary tables whose totals and counts differ from the same figures of
// their rows (sums within 1e-9 relative, counts exactly), read in one
// transaction; empty when all agree.
shell::Result<std::vector<std::string>> disagreeing(shell::sqlite::Database& db);

// Empties and fills every summary table in one write transaction.
shell::Status rebuild(shell::sqlite::Database& db);

// What the start does once the file's migrations are applied: compares the
// summaries with their rows and, when one disagrees, rebuilds them all,
// writing to standard error which disagreed and how long the rebuild took
// (or why the check failed). Blocks: run it off the main thread.
void check_file(const std::filesystem::path& file);

// check_file on a thread of its own at the lowest priority: the bridge's
// Migrated hook.
void check_file_later(const std::filesystem::path& file);

}  // namespace quintavo::summaries
