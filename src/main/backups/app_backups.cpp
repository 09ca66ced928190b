/*
 * Connects the backup commands to the running application. The folder the application reports
 * becomes a Places, and its registered SqlService becomes the gate a restore suspends. The close
 * listener makes its copy on the calling thread.
 */
#include "main/backups/app_backups.h"

#include "main/migrations/schema_migrations.h"
#include "shell/sql/sql_bridge.h"

namespace quintavo::backups {
namespace {

// Holds a plain reference, so the service must outlive the gate.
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

}  // namespace

Places places_of(const shell::AppHandle& app) { return Places{app.data_dir()}; }

std::unique_ptr<DatabaseGate> database_gate(shell::AppHandle& app) {
  auto* service = app.service<shell::sql::SqlService>();
  if (!service) return nullptr;
  return std::make_unique<SqlBridgeGate>(*service);
}

const KnownMigrations& known_migrations() {
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid.
  static const KnownMigrations known = known_migrations_of(schema_migrations());
  return known;
}

void remove_stale_temporary_copies(const Places& places) {
  // With an empty folder, backups() would be the relative path "backups", looked up in the working
  // directory.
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
