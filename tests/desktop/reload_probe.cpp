// The real window (run under Xvfb by reload_test.sh) with a page of its own
// and the SQL bridge. Each load of the page opens a transaction, writes a row
// in it and keeps it open; a key press changes the page's colours. The probe
// prints, one line each, what the test waits for:
//   "page N holding (earlier rows E)"  load N holds its transaction; E rows of
//                                      earlier loads were found committed
//   "key K"                            a page drew a key press, the K-th of the run
//   "shown: TEXT | TEXT"               the window's visible texts, on change
//   "FAIL: …"                          the page could not do its part
#include <glib.h>
#include <gtk/gtk.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "main/app_config.h"
#include "main/migrations/schema_migrations.h"
#include "main/startup.h"
#include "shell/assets.h"
#include "shell/sql/sql_bridge.h"
#include "page_assets.h"

namespace {

using namespace quintavo;

constexpr const char* kPage = R"HTML(<!doctype html>
<meta charset="utf-8"><title>reload probe</title>
<style>body { margin: 0; height: 100vh; font: 96px sans-serif; display: grid; place-items: center; }</style>
<body><div id="n">0</div>
<script>
const handler = window.webkit.messageHandlers.quintavo;
const page = "reload-" + Math.random().toString(36).slice(2);
async function call(cmd, args) {
  const answer = JSON.parse(await handler.postMessage({ cmd, args, page }));
  if (!answer.ok) throw new Error(cmd + ": " + answer.error);
  return answer.value;
}
const colours = ["#f4f7fc", "#c0392b", "#27ae60", "#2c3e50", "#f39c12"];
let presses = 0;
document.body.style.background = colours[0];
document.addEventListener("keydown", () => {
  presses += 1;
  document.body.style.background = colours[presses % colours.length];
  document.getElementById("n").textContent = String(presses);
  requestAnimationFrame(() => requestAnimationFrame(() => call("probe_key", { presses })));
});
async function main() {
  const db = await call("shell:sql.load", { db: "sqlite:quintavo.db" });
  const [{ n }] = await call("shell:sql.select", { db, query: "SELECT COUNT(*) AS n FROM categories WHERE id LIKE 'reload-%'" });
  const { tx } = await call("shell:sql.begin", { db });
  // Blocks while another transaction holds the write lock, and fails after the busy time.
  await call("shell:sql.execute", { db, tx, query: "INSERT INTO categories (id, name, icon, color) VALUES ($1, $2, $3, $4)",
                                    values: [page, "Recarga", "Package", "#888888"] });
  await call("probe_holding", { earlier: n });
}
main().catch((e) => call("probe_failed", { error: String(e && e.message ? e.message : e) }));
</script>)HTML";

void collect_texts(GtkWidget* widget, std::vector<std::string>& out) {
  if (!gtk_widget_is_drawable(widget)) return;
  if (GTK_IS_LABEL(widget)) out.emplace_back(gtk_label_get_text(GTK_LABEL(widget)));
  if (GTK_IS_CONTAINER(widget))
    gtk_container_forall(GTK_CONTAINER(widget), [](GtkWidget* child, gpointer list) {
      collect_texts(child, *static_cast<std::vector<std::string>*>(list));
    }, &out);
}

// What a person sees of the window's own widgets (the page aside).
gboolean report_texts(gpointer) {
  static std::string last = "\x01";
  std::vector<std::string> texts;
  GList* windows = gtk_window_list_toplevels();
  for (GList* w = windows; w; w = w->next) collect_texts(GTK_WIDGET(w->data), texts);
  g_list_free(windows);
  std::string line;
  for (const auto& t : texts) line += (line.empty() ? "" : " | ") + t;
  if (line != last) std::printf("shown: %s\n", line.c_str());
  last = line;
  return G_SOURCE_CONTINUE;
}

}  // namespace

int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  const shell::AssetTable& assets = testing::one_page_assets(kPage);

  int holding = 0, keys = 0;
  shell::Builder builder;
  builder.add_service(shell::make_sql_service(schema_migrations(), kDatabaseConnection))
      .command_handler([&holding, &keys](shell::AppHandle&, shell::Call& call) {
        if (call.name == "probe_holding")
          std::printf("page %d holding (earlier rows %d)\n", ++holding, call.args.value("earlier", -1));
        else if (call.name == "probe_key")
          std::printf("key %d\n", ++keys);
        else if (call.name == "probe_failed")
          std::printf("FAIL: %s\n", call.args.value("error", std::string("?")).c_str());
        else
          return false;
        call.responder.resolve(nullptr);
        return true;
      });
  auto app = build_or_exit(builder, build_app_config(), assets);
  // In loopback mode (QUINTAVO_SERVE) the probe is another process on the same database, with no window.
  if (!app->handle().loopback()) g_timeout_add(100, report_texts, nullptr);
  int code = app->run();
  std::fflush(stdout);
  _exit(code);
}
