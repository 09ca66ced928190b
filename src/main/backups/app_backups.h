#pragma once
// The file commands as the running application reaches them: its data folder,
// the SQL bridge that a restore suspends, and the close-time backup.
#include <memory>

#include "shell/application.h"
#include "main/backups/backups.h"

namespace quintavo::backups {

Places places_of(const shell::AppHandle& app);

// The SQL bridge's suspend and resume, or none when no bridge is registered.
std::unique_ptr<DatabaseGate> database_gate(shell::AppHandle& app);

// The migrations this program knows (versions and SHA-384 checksums), as a restore checks them.
const KnownMigrations& known_migrations();

// One automatic copy of the live database, with retention.
Status create_auto_backup(shell::AppHandle& app);

// The window-event listener: on the close request of the window "main" it makes
// one automatic copy, synchronously, ignores its outcome and never keeps the
// window open. Every other event, and every other window, is left alone.
void backup_on_close_requested(shell::Window& window, shell::WindowEvent event);

}  // namespace quintavo::backups
