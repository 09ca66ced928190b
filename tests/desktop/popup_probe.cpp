// A program with the real desktop window and a page of its own. Once the page
// has loaded it calls, as the page's own script would on a click:
//   window.open("", "_blank", "width=760,height=820")
// and writes a document titled "Conferência de caixa" into the new window; it
// also asks for an outside address, which must open nothing. When the file
// "<PROBE_CONTROL_DIR>/close" appears, the popup's page calls window.close().
// The probe writes what the page saw to "<PROBE_CONTROL_DIR>/page.txt".
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "main/app_config.h"
#include "main/startup.h"
#include "shell/assets.h"

#include "page_assets.h"

namespace {

using namespace quintavo;

const char* kPage = R"HTML(<!doctype html><meta charset="utf-8"><title>popup probe</title><body>probe</body>)HTML";

std::filesystem::path control_dir;
WebKitWebView* main_view = nullptr;
bool opened = false;
bool closing = false;

WebKitWebView* find_view() {
  GList* windows = gtk_window_list_toplevels();
  WebKitWebView* found = nullptr;
  for (GList* w = windows; w && !found; w = w->next) {
    GtkWidget* child = gtk_bin_get_child(GTK_BIN(w->data));
    // The program's window holds its view in a stack, beside the notice of a lost page.
    if (child && GTK_IS_STACK(child)) child = gtk_stack_get_visible_child(GTK_STACK(child));
    if (child && WEBKIT_IS_WEB_VIEW(child) && !gtk_window_get_transient_for(GTK_WINDOW(w->data)))
      found = WEBKIT_WEB_VIEW(child);
  }
  g_list_free(windows);
  return found;
}

void run(const char* script) {
  webkit_web_view_evaluate_javascript(main_view, script, -1, nullptr, nullptr, nullptr, nullptr, nullptr);
}

void report(GObject* view, GAsyncResult* result, gpointer) {
  GError* error = nullptr;
  JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), result, &error);
  std::ofstream out(control_dir / "page.txt");
  if (value) {
    char* text = jsc_value_to_string(value);
    out << text << "\n";
    g_free(text);
    g_object_unref(value);
  } else {
    out << "error: " << (error ? error->message : "?") << "\n";
    if (error) g_error_free(error);
  }
}

gboolean tick(gpointer) {
  if (!main_view) main_view = find_view();
  if (!main_view || webkit_web_view_is_loading(main_view)) return G_SOURCE_CONTINUE;
  if (!opened) {
    opened = true;
    const char* script = R"JS(
      const outside = window.open("https://example.com/", "_blank", "width=300,height=300");
      window.popup = window.open("", "_blank", "width=760,height=820");
      popup.document.write("<!doctype html><title>Conferência de caixa</title><h1>Conferência de caixa</h1>");
      popup.document.close();
      JSON.stringify({ outside: outside === null, popup: popup !== null, heading: popup.document.querySelector("h1").textContent });
    )JS";
    webkit_web_view_evaluate_javascript(main_view, script, -1, nullptr, nullptr, nullptr, report, nullptr);
    return G_SOURCE_CONTINUE;
  }
  if (!closing && std::filesystem::exists(control_dir / "close")) {
    closing = true;
    run("popup.eval('window.close()')");
  }
  return G_SOURCE_CONTINUE;
}

}  // namespace

int main() {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  const char* dir = std::getenv("PROBE_CONTROL_DIR");
  if (!dir) {
    std::fprintf(stderr, "PROBE_CONTROL_DIR is not set\n");
    return 2;
  }
  control_dir = dir;
  const shell::AssetTable& assets = testing::one_page_assets(kPage);

  shell::Builder builder;
  auto app = build_or_exit(builder, build_app_config(), assets);
  g_timeout_add(100, tick, nullptr);
  int code = app->run();
  std::fflush(stdout);
  _exit(code);
}
