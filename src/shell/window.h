#pragma once
// The desktop transport: one GTK window with a WebKitGTK web view that loads
// the embedded page from the secure custom scheme "quintavo://app/", carries
// the page's calls through a script-message handler and reports every window
// event to the listener before acting on it.
//
// When the web view's content process ends (a crash, a memory kill), the page
// is gone at once (what it held, its open transactions, is dropped) and the
// page is loaded again; a second loss within kPageLossWindowSeconds of the
// previous one shows kPageLostText with a kReloadLabel button instead, and
// the page is loaded again when the button is pressed.
#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>

#include "shell/application.h"

namespace quintavo::shell {

constexpr const char* kPageScheme = "quintavo";
constexpr const char* kPageOrigin = "quintavo://app";

// Initialises GTK; throws std::runtime_error when no display can be opened.
// On a machine without a GPU the web view is set to paint on the CPU (unless
// the environment already chooses), before its processes start.
void init_desktop();

// Whether `devices` (the DRM device folder, /dev/dri) holds a render node:
// the sign of a GPU. Without one, GL is a software rasteriser, which draws the
// page's frames more slowly than the web view's own CPU painting.
bool has_render_node(const std::filesystem::path& devices);

// The largest answer sent in a script-message reply. A larger one is held for
// one fetch from a server of the window's own on 127.0.0.1 with a per-run
// token (shell/loopback/answer_server.h), and the reply names
// {"answer": ADDRESS, "token": TOKEN} instead (when that server cannot be
// opened, the answer goes in the reply all the same).
constexpr std::size_t kInlineAnswerBytes = 1 << 20;

constexpr const char* kPageLostText = "O Quintavo precisou recarregar a tela. Seus dados estão salvos.";
constexpr const char* kReloadLabel = "Recarregar";
constexpr int kPageLossWindowSeconds = 60;

// Makes the web view's folder in the application folder; throws
// std::runtime_error with the Portuguese description when it cannot be made.
// The window brings itself to the front when `instance` is activated by a
// later start, and gives the instance up when it is asked to close.
std::unique_ptr<Transport> make_desktop_transport(AppHandle& app, const AssetTable& assets,
                                                  WindowListener listener, SingleInstance& instance);

// The script run in every page before its own: the call binding and the
// interception of links that must open outside the window.
const char* page_bootstrap_script();

}  // namespace quintavo::shell
