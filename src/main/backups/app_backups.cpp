#include "main/backups/app_backups.h"

#include <sqlite3.h>

#include <stdexcept>

#include "main/migrations/schema_migrations.h"
#include "shell/digest/sha384.h"
#include "shell/sql/sql_bridge.h"

namespace quintavo::backups {
namespace {

class SqlBridgeGate final : public DatabaseGate {
 public:
  explicit SqlBridgeGate(shell::sql::SqlService& service) : service_(service) {}
  bool suspend() override {
    service_.suspend();  // returns once every connection is closed
    return true;
  }
  void resume() override { service_.resume(); }

 private:
  shell::sql::SqlService& service_;
};

// The tables the migrations leave behind, found by running them on an empty
// database in memory.
std::vector<std::string> tables_of(const std::vector<shell::sql::Migration>& migrations) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
    throw std::runtime_error("sem memória para conferir o esquema");
  std::vector<std::string> tables;
  for (const auto& m : migrations)
    if (sqlite3_exec(db, m.sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
      throw std::runtime_error("migração " + std::to_string(m.version) + ": " + sqlite3_errmsg(db));
  sqlite3_stmt* stmt = nullptr;
  sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'",
                     -1, &stmt, nullptr);
  while (stmt && sqlite3_step(stmt) == SQLITE_ROW)
    tables.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
  sqlite3_finalize(stmt);
  sqlite3_close(db);
  return tables;
}

}  // namespace

Places places_of(const shell::AppHandle& app) { return Places{app.data_dir()}; }

std::unique_ptr<DatabaseGate> database_gate(shell::AppHandle& app) {
  auto* service = app.service<shell::sql::SqlService>();
  if (!service) return nullptr;
  return std::make_unique<SqlBridgeGate>(*service);
}

const KnownMigrations& known_migrations() {
  static const KnownMigrations known = [] {
    KnownMigrations k;
    k.table = shell::sql::kMigrationTable;
    auto migrations = schema_migrations();
    for (const auto& m : migrations) k.checksums[m.version] = shell::sha384(m.sql);
    k.tables = tables_of(migrations);
    return k;
  }();
  return known;
}

void remove_stale_temporary_copies(const Places& places) {
  if (places.data_dir.empty()) return;
  constexpr std::int64_t kDay = 86'400;
  remove_stale_temporary_copies(places.data_dir, kDay);
  remove_stale_temporary_copies(places.backups(), kDay);
}

Status create_auto_backup(shell::AppHandle& app) { return create_auto_backup(places_of(app)); }

void backup_on_close_requested(shell::Window& window, shell::WindowEvent event) {
  if (event != shell::WindowEvent::CloseRequested || window.label() != "main") return;
  (void)create_auto_backup(window.app());
}

}  // namespace quintavo::backups
