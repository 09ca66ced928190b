#pragma once
// The desktop transport: one GTK window with a WebKitGTK web view that loads
// the embedded page from the secure custom scheme "quintavo://app/", carries
// the page's calls through a script-message handler and reports every window
// event to the listener before acting on it.
#include <memory>
#include <string>

#include "shell/application.h"

namespace quintavo::shell {

constexpr const char* kPageScheme = "quintavo";
constexpr const char* kPageOrigin = "quintavo://app";

// Initialises GTK; throws std::runtime_error when no display can be opened.
void init_desktop();

std::unique_ptr<Transport> make_desktop_transport(AppHandle& app, const AssetTable& assets,
                                                  WindowListener listener);

// The script run in every page before its own: the call binding and the
// interception of links that must open outside the window.
const char* page_bootstrap_script();

}  // namespace quintavo::shell
