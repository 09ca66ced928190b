#pragma once
// The main thread's event loop (GLib's default main context). Both transports
// post their calls here, so synchronous commands always run on this thread.
#include <functional>

namespace quintavo::shell {

// Runs `task` on the main thread's loop; safe from any thread.
void post_to_main(std::function<void()> task);

// True on the thread that owns the main loop.
bool on_main_thread();

// Runs the main loop until quit_main_loop(); answers the code given there.
int run_main_loop();
void quit_main_loop(int exit_code);

}  // namespace quintavo::shell
