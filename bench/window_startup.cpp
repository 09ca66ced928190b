// The start-up through the real window (GTK + WebKitGTK, under the Xvfb
// display bench/window.mjs starts): the program as main.cpp builds it, its
// embedded page served unchanged but for one script run before the page's own
// (the start-up probe, given as a file), which reports its figures through the
// command "bench_report" (its steps meanwhile through "bench_step", to standard
// error); the run then ends. Prints the report as one JSON line.
// Usage: quintavo_window_startup_bench <page script file>   (QUINTAVO_DATA_DIR: the shop)
#include <brotli/encode.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "main/app_config.h"
#include "main/backups/app_backups.h"
#include "main/commands/invoke_handler.h"
#include "main/lookup_base.h"
#include "main/migrations/schema_migrations.h"
#include "main/relay_base.h"
#include "main/startup.h"
#include "main/updates.h"
#include "shell/assets.h"
#include "shell/main_thread.h"
#include "shell/process.h"

namespace {

using namespace quintavo;

// The embedded table with "/index.html" replaced by `html`, kept for the run.
const shell::AssetTable& assets_with_index(const std::string& html) {
  static std::vector<std::uint8_t> packed;
  static std::vector<shell::AssetEntry> entries;
  static shell::AssetTable table{nullptr, 0};
  packed.resize(BrotliEncoderMaxCompressedSize(html.size()));
  std::size_t size = packed.size();
  if (!BrotliEncoderCompress(5, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_TEXT, html.size(),
                             reinterpret_cast<const std::uint8_t*>(html.data()), &size, packed.data()))
    std::abort();
  const shell::AssetTable& embedded = shell::embedded_assets();
  entries.assign(embedded.entries, embedded.entries + embedded.count);
  for (auto& e : entries)
    if (e.key == "/index.html") e = shell::AssetEntry{e.key, packed.data(), size, html.size()};
  table = shell::AssetTable{entries.data(), entries.size()};
  return table;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace quintavo;
  const double started_ms =
      std::chrono::duration<double, std::milli>(std::chrono::system_clock::now().time_since_epoch()).count();
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  if (argc < 2) {
    std::fprintf(stderr, "usage: quintavo_window_startup_bench <page script file>\n");
    return 2;
  }
  shell::remember_arguments(argc, argv);
  ::unsetenv("QUINTAVO_SERVE");
  std::ostringstream script;
  script << std::ifstream(argv[1]).rdbuf();
  auto index = shell::lookup_asset(shell::embedded_assets(), "/index.html");
  if (!index || index->bytes.find("<head>") == std::string::npos) {
    std::fprintf(stderr, "the embedded page has no index.html with a <head>\n");
    return 1;
  }
  std::string html = index->bytes;
  char start[64];
  std::snprintf(start, sizeof start, "%.3f", started_ms);
  html.insert(html.find("<head>") + 6,
              "<script>window.__benchStartedMs = " + std::string(start) + ";\n" + script.str() + "\n</script>");

  std::thread([] {
    std::this_thread::sleep_for(std::chrono::minutes(10));
    std::fprintf(stderr, "the window start-up bench did not report within 10 minutes\n");
    _exit(1);
  }).detach();

  shell::Builder builder;
  builder.add_service(shell::make_dialogs_service())
      .add_service(shell::make_opener_service())
      .add_service(shell::make_process_service())
      .add_service(make_relay_base_service())
      .add_service(make_update_service())
      .add_service(make_lookup_base_service())
      .add_service(shell::make_sql_service(schema_migrations(), kDatabaseConnection))
      .command_handler([](shell::AppHandle& app, shell::Call& call) {
        if (call.name == "bench_step") {
          std::fprintf(stderr, "page: %s\n", call.args.dump().c_str());
          call.responder.resolve(nullptr);
          return true;
        }
        if (call.name != "bench_report") return commands::invoke_handler(app, call);
        std::printf("%s\n", call.args.dump().c_str());
        call.responder.resolve(nullptr);
        shell::quit_main_loop(0);
        return true;
      });
  auto app = build_or_exit(builder, build_config_on_own_thread(build_app_config), assets_with_index(html));
  int code = app->run();
  std::fflush(stdout);
  _exit(code);
}
