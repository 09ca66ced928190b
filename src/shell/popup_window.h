#pragma once
// A page's window.open in the desktop window: a web view related to the
// opener (same web process and context, so the opener can write into it) in
// a top-level window of the size the page asked for. It may show only the
// page's origin and about:blank, opens no windows of its own, and closes when
// its page calls window.close().
#include <webkit2/webkit2.h>

namespace quintavo::shell {

// The "create" handler's answer: the new view, or nullptr when the asked
// address is outside `origin` and not about:blank.
GtkWidget* open_popup_window(WebKitWebView* opener, WebKitNavigationAction* action, const char* origin);

// Whether a popup may show `uri`: about:blank, `origin` itself or below it.
bool popup_may_show(const char* uri, const char* origin);

}  // namespace quintavo::shell
