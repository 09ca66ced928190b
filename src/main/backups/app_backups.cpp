#include "backups/app_backups.h"

namespace quintavo::backups {

Places places_of(const shell::AppHandle& app) { return Places{app.data_dir()}; }

DatabaseGate* database_gate(shell::AppHandle& app) { return app.service<DatabaseGate>(); }

Failure create_auto_backup(shell::AppHandle& app) { return create_auto_backup(places_of(app)); }

void backup_on_close_requested(shell::Window& window, shell::WindowEvent event) {
  if (event != shell::WindowEvent::CloseRequested || window.label() != "main") return;
  (void)create_auto_backup(window.app());
}

}  // namespace quintavo::backups
