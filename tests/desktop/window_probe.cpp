// A program built on the shell exactly like quintavo, with a listener that
// counts window events; at the end it writes the counts to PROBE_EVENTS_FILE.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>

#include "main/app_config.h"
#include "shell/assets.h"
#include "shell/process.h"
#include "main/startup.h"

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
  auto app = build_or_exit(builder, build_config_on_own_thread(build_app_config), shell::embedded_assets());
  int code = app->run();
  if (const char* out = std::getenv("PROBE_EVENTS_FILE")) {
    std::ofstream f(out);
    f << "close_requested=" << counts[shell::WindowEvent::CloseRequested] << "\n"
      << "destroyed=" << counts[shell::WindowEvent::Destroyed] << "\n";
  }
  std::fflush(stdout);
  _exit(code);
}
