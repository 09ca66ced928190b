// The host's entry routine: registers the shell's services in their order,
// the window-event hook and the command handler, has the configuration built
// on its own thread, then hands the main thread to the event loop.
#include <unistd.h>

#include <csignal>
#include <cstdio>

#include "main/app_config.h"
#include "shell/assets.h"
#include "main/backups/app_backups.h"
#include "main/commands/invoke_handler.h"
#include "main/migrations/schema_migrations.h"
#include "main/migrations/summaries.h"
#include "main/lookup_base.h"
#include "main/relay_base.h"
#include "main/updates.h"
#include "shell/process.h"
#include "main/startup.h"

int main(int argc, char** argv) {
  using namespace quintavo;
  shell::remember_arguments(argc, argv);
  // A file-size limit fails the write that meets it (EFBIG) instead of ending the process.
  std::signal(SIGXFSZ, SIG_IGN);
  auto migrations = schema_migrations();

  shell::Builder builder;
  builder.add_service(shell::make_dialogs_service())
      .add_service(shell::make_opener_service())
      .add_service(shell::make_process_service())
      .add_service(make_relay_base_service())
      .add_service(make_update_service())
      .add_service(make_lookup_base_service())
      .add_service(shell::make_sql_service(std::move(migrations), kDatabaseConnection, summaries::check_file_later))
      .on_window_event(backups::backup_on_close_requested)
      .command_handler(commands::invoke_handler);

  shell::AppConfig config = build_config_on_own_thread(build_app_config);
  auto app = build_or_exit(builder, std::move(config), shell::embedded_assets());
  backups::remove_stale_temporary_copies(backups::places_of(app->handle()));
  int code = app->run();
  std::fflush(stdout);
  std::fflush(stderr);
  // Detached tasks may still be running: end without tearing down statics under them.
  _exit(code);
}
