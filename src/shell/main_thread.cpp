/*
 * Carries closures from any thread to the GLib default context, where the loop runs them one at a
 * time. Each closure lives on the heap until GLib has finished with its source.
 */
#include "shell/main_thread.h"

#include <glib.h>

#include <atomic>
#include <thread>

namespace quintavo::shell {
namespace {

std::atomic<int> g_exit_code{0};
GMainLoop* g_loop = nullptr;
// Holds the thread that initialises statics until run_main_loop() records its own caller.
std::thread::id g_main_id = std::this_thread::get_id();

gboolean run_task(gpointer data) {
  auto* task = static_cast<std::function<void()>*>(data);
  (*task)();
  // Removing the source makes the task run once and has GLib call free_task.
  return G_SOURCE_REMOVE;
}

void free_task(gpointer data) { delete static_cast<std::function<void()>*>(data); }

}  // namespace

void post_to_main(std::function<void()> task) {
  auto* heap = new std::function<void()>(std::move(task));
  // Always deferred, even from the main thread, so a post never re-enters its caller.
  g_idle_add_full(G_PRIORITY_DEFAULT, run_task, heap, free_task);
}

bool on_main_thread() { return std::this_thread::get_id() == g_main_id; }

int run_main_loop() {
  g_main_id = std::this_thread::get_id();
  g_loop = g_main_loop_new(nullptr, FALSE);
  g_main_loop_run(g_loop);
  g_main_loop_unref(g_loop);
  g_loop = nullptr;
  return g_exit_code.load();
}

void quit_main_loop(int exit_code) {
  // Stored before the quit is posted, so the loop cannot end without it. A quit posted before the
  // loop starts waits in the context and ends it once it runs.
  g_exit_code = exit_code;
  post_to_main([] {
    if (g_loop) g_main_loop_quit(g_loop);
  });
}

}  // namespace quintavo::shell
