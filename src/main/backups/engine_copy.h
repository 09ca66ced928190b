#pragma once
// Database copies made by the engine (the online backup API), so a copy holds
// every committed transaction, also one still in the write-ahead log.
#include <filesystem>
#include <string>

#include "shell/atomic_file/atomic_file.h"
#include "shell/sqlite/database.h"
#include "shell/status.h"

namespace quintavo::backups {

using shell::Status;
using shell::sqlite::Database;

// The engine's failure on `db` as the user reads it, naming `file`.
Status database_failure(const Database& db, const std::filesystem::path& file);

// Opens `file` (by name, or by `uri` when given) with the given flags; failures name `file`.
Status open_database(Database& db, const std::filesystem::path& file, int flags, const std::string& uri = {});

// Opens the live database read-write without creating it.
Status open_live_database(Database& db, const std::filesystem::path& live);

// Opens a chosen database read-only without leaving side files beside it: when
// it has no write-ahead log it is read as immutable, else read-only.
Status open_chosen_database(Database& db, const std::filesystem::path& file);

// Copies the main database of `source` (the file `source_file`) into the
// (empty) temporary file.
Status engine_copy(Database& source, const std::filesystem::path& source_file, const shell::TempFile& temp);

// The live database's side files.
constexpr const char* kSideSuffixes[] = {"-wal", "-shm", "-journal"};

}  // namespace quintavo::backups
