// A program built on the shell exactly like quintavo, with a listener that
// counts window events; at the end it writes the counts to PROBE_EVENTS_FILE.
#include <glib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <map>

#include "main/app_config.h"
#include "main/migrations/schema_migrations.h"
#include "shell/assets.h"
#include "shell/main_thread.h"
#include "shell/process.h"
#include "shell/sql/sql_bridge.h"
#include "main/startup.h"

namespace {

using namespace quintavo;

// Stands in for the page (calls on the main thread, as the window's script
// messages arrive): loads the database, runs a quick statement, then one that
// would run for minutes, and writes `marker` once that one is on its way.
void start_runaway_query(shell::AppHandle& app, std::string marker) {
  // `then` runs on the main thread, or (`at_once`) wherever the answer comes:
  // the loop may have ended by then.
  auto call = [&app](std::string name, Json args, std::function<void(const Outcome&)> then, bool at_once = false) {
    shell::Call c;
    c.name = std::move(name);
    c.args = std::move(args);
    c.page = "probe";
    c.responder = shell::Responder([then = std::move(then), at_once](const Outcome& o) {
      if (at_once) then(o);
      else shell::post_to_main([then, o] { then(o); });
    });
    app.bridge().dispatch(std::move(c));
  };
  const Json db = kDatabaseConnection;
  call("shell:sql.load", {{"db", db}}, [call, db, marker](const Outcome&) {
    call("shell:sql.select", {{"db", db}, {"query", "SELECT COUNT(*) AS n FROM products"}},
         [call, db, marker](const Outcome&) {
           call("shell:sql.select",
                {{"db", db},
                 {"query", "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 1000000) "
                           "SELECT COUNT(*) AS n FROM c a, c b"}},
                [](const Outcome& o) { std::fprintf(stderr, "runaway query answered: %s\n", o.wire()->c_str()); },
                true);
           std::ofstream(marker) << "running\n";
         });
  });
}

}  // namespace

int main(int argc, char** argv) {
  using namespace quintavo;
  shell::remember_arguments(argc, argv);
  std::map<shell::WindowEvent, int> counts;
  shell::Builder builder;
  builder.add_service(shell::make_dialogs_service())
      .add_service(shell::make_opener_service())
      .add_service(shell::make_process_service())
      .on_window_event([&counts](shell::Window& window, shell::WindowEvent event) {
        if (window.label() == "main") ++counts[event];
      });
  // PROBE_RUNAWAY_MARKER: with the SQL bridge, a statement that runs on until
  // the process is stopped (see start_runaway_query).
  const char* marker = std::getenv("PROBE_RUNAWAY_MARKER");
  if (marker) builder.add_service(shell::make_sql_service(schema_migrations(), kDatabaseConnection));
  auto app = build_or_exit(builder, build_config_on_own_thread(build_app_config), shell::embedded_assets());
  if (marker) {
    shell::AppHandle& handle = app->handle();
    std::string path = marker;
    // Once the window has come up and the page has begun its own reads.
    g_timeout_add_seconds_full(G_PRIORITY_DEFAULT, 2, [](gpointer data) -> gboolean {
      auto* args = static_cast<std::pair<shell::AppHandle*, std::string>*>(data);
      start_runaway_query(*args->first, args->second);
      return G_SOURCE_REMOVE;
    }, new std::pair<shell::AppHandle*, std::string>(&handle, path), [](gpointer data) {
      delete static_cast<std::pair<shell::AppHandle*, std::string>*>(data);
    });
  }
  int code = app->run();
  if (const char* out = std::getenv("PROBE_EVENTS_FILE")) {
    std::ofstream f(out);
    f << "close_requested=" << counts[shell::WindowEvent::CloseRequested] << "\n"
      << "destroyed=" << counts[shell::WindowEvent::Destroyed] << "\n";
  }
  std::fflush(stdout);
  _exit(code);
}
