/*
 * Brings a SQLite file up to the program's schema and keeps a table of what was applied. migrate
 * reads that table into a map, refuses the file when a row contradicts the given list, and hands
 * each unrecorded migration to apply in ascending version order. apply checks the table again
 * under the write lock, since another process may have migrated in between, and commits the
 * migration's SQL together with its row. Both checks share the text functions, so a failed or
 * changed row is worded alike.
 */
#include "shell/sql/migrator.h"

#include <algorithm>
#include <chrono>
#include <map>
#include <optional>
#include <system_error>

#include "shell/digest/sha384.h"

namespace quintavo::shell::sql {

std::string failed_migration_text(std::int64_t version) {
  return "A migração " + std::to_string(version) +
         " está registrada como falha: o banco de dados foi migrado apenas em parte";
}

std::string unknown_migration_text(std::int64_t version) {
  return "A migração " + std::to_string(version) + " já foi aplicada, mas não existe nesta versão do Quintavo";
}

std::string modified_migration_text(std::int64_t version) {
  return "A migração " + std::to_string(version) + " já foi aplicada, mas o seu texto foi modificado depois";
}

namespace {

struct Recorded {
  bool success;
  std::string checksum;
};

std::string table_sql() {
  return std::string("CREATE TABLE IF NOT EXISTS ") + kMigrationTable +
         " (\n"
         "  version BIGINT PRIMARY KEY,\n"
         "  description TEXT NOT NULL,\n"
         "  installed_on TIMESTAMP NOT NULL DEFAULT CURRENT_TIMESTAMP,\n"
         "  success BOOLEAN NOT NULL,\n"
         "  checksum BLOB NOT NULL,\n"
         "  execution_time BIGINT NOT NULL\n"
         ")";
}

// Applies one migration unless another process recorded it meanwhile.
Status apply(Connection& connection, const Migration& m, const std::string& checksum) {
  sqlite3* db = connection.handle();
  // IMMEDIATE takes the write lock before the SELECT below, so no other process can record this
  // version between the check and the INSERT.
  if (Status begun = connection.exec("BEGIN IMMEDIATE"); !begun.is_ok()) return begun;
  auto fail = [&](Status failure) {
    (void)connection.exec("ROLLBACK");
    return failure;
  };
  {
    sqlite::Statement row(db, std::string("SELECT success, checksum FROM ") + kMigrationTable + " WHERE version = ?1");
    row.bind(1, m.version);
    // A row here was committed after migrate read the table. With the same checksum the work is
    // already done, and the answer is success without running the SQL a second time.
    if (row.step()) {
      bool success = row.integer(0) != 0;
      std::string recorded = row.blob(1);
      (void)connection.exec("ROLLBACK");
      if (!success) return Status::failure(failed_migration_text(m.version));
      if (recorded != checksum) return Status::failure(modified_migration_text(m.version));
      return {};
    }
    if (!row.error().empty()) return fail(connection.engine_failure(row.error()));
  }
  auto start = std::chrono::steady_clock::now();
  if (Status ran = connection.exec(m.sql.c_str()); !ran.is_ok()) return fail(ran);
  {
    // The duration is unknown until COMMIT returns, so the row goes in with -1 and is updated
    // afterwards.
    sqlite::Statement insert(db, std::string("INSERT INTO ") + kMigrationTable +
                         " (version, description, success, checksum, execution_time) VALUES (?1, ?2, TRUE, ?3, -1)");
    insert.bind(1, m.version).bind_text(2, m.description).bind_blob(3, checksum);
    insert.step();
    if (!insert.error().empty()) return fail(connection.engine_failure(insert.error()));
  }
  if (Status committed = connection.exec("COMMIT"); !committed.is_ok()) return fail(committed);
  // Covers the SQL, the INSERT and the COMMIT, but not the wait for the lock; 2 ms is stored as
  // 2000000.
  auto elapsed = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start);
  // The migration is committed; a failure to note its duration leaves -1.
  sqlite::Statement update(db, std::string("UPDATE ") + kMigrationTable + " SET execution_time = ?1 WHERE version = ?2");
  update.bind(1, static_cast<std::int64_t>(elapsed.count())).bind(2, m.version);
  update.step();
  return {};
}

}  // namespace

Status prepare_file(const std::filesystem::path& file) {
  std::error_code ec;
  std::filesystem::create_directories(file.parent_path(), ec);
  if (ec) return Status::failure(ec.message());
  if (std::filesystem::exists(file, ec)) return {};
  Connection first;
  if (Status opened = first.open(file, std::chrono::milliseconds(5000), true); !opened.is_ok()) return opened;
  // WAL mode is stored in the file itself, so setting it once at creation serves later connections
  // too.
  return first.exec("PRAGMA journal_mode = WAL");
}

Status migrate(Connection& connection, const std::vector<Migration>& migrations) {
  sqlite3* db = connection.handle();
  if (Status made = connection.exec(table_sql().c_str()); !made.is_ok()) return made;

  std::vector<const Migration*> ordered;
  for (const auto& m : migrations) ordered.push_back(&m);
  std::sort(ordered.begin(), ordered.end(), [](auto* a, auto* b) { return a->version < b->version; });

  std::map<std::int64_t, Recorded> recorded;
  {
    sqlite::Statement rows(db, std::string("SELECT version, success, checksum FROM ") + kMigrationTable + " ORDER BY version");
    while (rows.step()) recorded[rows.integer(0)] = Recorded{rows.integer(1) != 0, rows.blob(2)};
    if (!rows.error().empty()) return connection.engine_failure(rows.error());
  }
  // The map is sorted, so the lowest offending version is the one named; a failed row is reported
  // before any unknown one.
  for (const auto& [version, row] : recorded)
    if (!row.success) return Status::failure(failed_migration_text(version));
  for (const auto& [version, row] : recorded) {
    bool known = std::any_of(ordered.begin(), ordered.end(), [v = version](auto* m) { return m->version == v; });
    if (!known) return Status::failure(unknown_migration_text(version));
  }

  for (const Migration* m : ordered) {
    // The checksum covers the exact text, so even a changed space or comment in an applied
    // migration gets it refused.
    std::string checksum = shell::sha384(m->sql);
    auto it = recorded.find(m->version);
    if (it != recorded.end()) {
      if (it->second.checksum != checksum) return Status::failure(modified_migration_text(m->version));
      continue;
    }
    // The first failure ends the run. Migrations committed before it stay recorded, so the next
    // run goes on from the failed one.
    if (Status applied = apply(connection, *m, checksum); !applied.is_ok()) return applied;
  }
  return {};
}

}  // namespace quintavo::shell::sql
