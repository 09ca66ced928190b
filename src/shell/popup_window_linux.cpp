/*
 * Builds a popup's web view at once but its window only when WebKit reports the view ready to
 * show. Until then the file's own reference keeps the view alive; afterwards the window does. The
 * allowed origin travels with the view as object data, so each later navigation is checked against
 * the same rule as the first address.
 */
#include "shell/popup_window.h"

#include <gtk/gtk.h>

#include <string>

namespace quintavo::shell {

namespace {

// The size used when the page asks for none.
constexpr int kDefaultWidth = 800;
constexpr int kDefaultHeight = 600;

const char* origin_of(WebKitWebView* view) {
  return static_cast<const char*>(g_object_get_data(G_OBJECT(view), "quintavo-origin"));
}

// TRUE tells WebKit the decision was made here. FALSE leaves it to the default handling, which is
// how allowed navigations and response decisions go on.
gboolean on_policy(WebKitWebView* view, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer) {
  if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }
  if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) {
    auto* action = webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    if (!popup_may_show(webkit_uri_request_get_uri(webkit_navigation_action_get_request(action)), origin_of(view))) {
      webkit_policy_decision_ignore(decision);
      return TRUE;
    }
  }
  return FALSE;
}

// A null answer means no view is created, so a popup cannot open another.
GtkWidget* on_create(WebKitWebView*, WebKitNavigationAction*, gpointer) { return nullptr; }

void on_title(WebKitWebView* view, GParamSpec*, gpointer window) {
  const char* title = webkit_web_view_get_title(view);
  gtk_window_set_title(GTK_WINDOW(window), title ? title : "");
}

void on_ready(WebKitWebView* view, gpointer opener) {
  GdkRectangle geometry{};
  webkit_window_properties_get_geometry(webkit_web_view_get_window_properties(view), &geometry);
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  // Width and height fall back separately: a page asking for 300 by 0 gets 300 by 600.
  gtk_window_set_default_size(GTK_WINDOW(window), geometry.width > 0 ? geometry.width : kDefaultWidth,
                              geometry.height > 0 ? geometry.height : kDefaultHeight);
  GtkWidget* top = gtk_widget_get_toplevel(GTK_WIDGET(opener));
  if (GTK_IS_WINDOW(top)) gtk_window_set_transient_for(GTK_WINDOW(window), GTK_WINDOW(top));
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
  // Must follow gtk_container_add: dropped earlier, this could be the last reference and free the
  // view.
  g_object_unref(view);  // the window holds it now
  // The title may have been set before the signal below is connected, so it is copied once by
  // hand.
  on_title(view, nullptr, window);
  g_signal_connect(view, "notify::title", G_CALLBACK(on_title), window);
  gtk_widget_show_all(window);
}

void on_close(WebKitWebView* view, gpointer) {
  // A widget with no parent is its own toplevel, which is how a view not yet in a window is
  // recognised.
  GtkWidget* top = gtk_widget_get_toplevel(GTK_WIDGET(view));
  if (top != GTK_WIDGET(view) && GTK_IS_WINDOW(top)) {
    gtk_widget_destroy(top);
  } else {
    // Closed before it was shown: the reference taken at creation is the last.
    gtk_widget_destroy(GTK_WIDGET(view));
    g_object_unref(view);
  }
}

}  // namespace

bool popup_may_show(const char* uri, const char* origin) {
  std::string target = uri ? uri : "";
  std::string base = origin ? origin : "";
  if (target.empty() || target == "about:blank") return true;
  // The slash ends the origin: without it, one ending in ":80" would also match an address with
  // ":8080". An empty base matches nothing, so a missing origin leaves only blank pages.
  return !base.empty() && (target == base || target.rfind(base + "/", 0) == 0);
}

GtkWidget* open_popup_window(WebKitWebView* opener, WebKitNavigationAction* action, const char* origin) {
  const char* asked = action ? webkit_uri_request_get_uri(webkit_navigation_action_get_request(action)) : nullptr;
  if (!popup_may_show(asked, origin)) return nullptr;
  auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "related-view", opener, "settings",
                                            webkit_web_view_get_settings(opener), nullptr));
  // A new widget starts with a floating reference; sinking it makes it an owned one, which
  // on_ready or on_close gives up.
  g_object_ref_sink(view);  // ours until a window takes it
  // The view gets its own copy, freed along with it, so the caller's string need not outlive this
  // call.
  g_object_set_data_full(G_OBJECT(view), "quintavo-origin", g_strdup(origin), g_free);
  g_signal_connect(view, "decide-policy", G_CALLBACK(on_policy), nullptr);
  g_signal_connect(view, "create", G_CALLBACK(on_create), nullptr);
  g_signal_connect(view, "ready-to-show", G_CALLBACK(on_ready), opener);
  g_signal_connect(view, "close", G_CALLBACK(on_close), nullptr);
  return GTK_WIDGET(view);
}

}  // namespace quintavo::shell
