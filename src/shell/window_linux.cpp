#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "shell/diagnostic_line.h"
#include "shell/file_error/file_error.h"
#include "shell/loopback/answer_server.h"
#include "shell/main_thread.h"
#include "shell/popup_window.h"
#include "shell/runtime.h"
#include "shell/strict_json/strict_json.h"
#include "shell/window.h"

// Last: Xlib's macros (Status among them) would rename what comes before.
#ifdef GDK_WINDOWING_X11
#include <gdk/gdkx.h>
#endif

namespace quintavo::shell {

bool has_render_node(const std::filesystem::path& devices) {
  std::error_code error;
  for (std::filesystem::directory_iterator it(devices, error), end; !error && it != end; it.increment(error))
    if (it->path().filename().string().starts_with("renderD")) return true;
  return false;
}

void init_desktop() {
  // Read by the web view's processes when they start; an existing value is kept.
  if (!has_render_node("/dev/dri")) ::setenv("WEBKIT_SKIA_ENABLE_CPU_RENDERING", "1", 0);
  if (!gtk_init_check(nullptr, nullptr))
    throw std::runtime_error("não foi possível abrir a tela (nenhum display disponível)");
}

namespace {

// An answer over kInlineAnswerBytes reaches the page as bytes over
// 127.0.0.1, not as a string made on this thread nor through the page's
// scheme (which the web view reads 8 KiB at a time): the reply names
// {"answer": ADDRESS, "token": TOKEN}, which the page fetches once. An
// address not fetched within a minute, or held when another document comes,
// is dropped. Without a server (no port to be had) the answer goes in the
// reply all the same.
constexpr guint kAnswerKeepSeconds = 60;

class DesktopWindow final : public Transport, public Window {
 public:
  DesktopWindow(AppHandle& app, const AssetTable& assets, WindowListener listener, SingleInstance& instance)
      : app_(app), assets_(assets), listener_(std::move(listener)), label_(app.config().window.label),
        instance_(instance) {
    instance_.on_activate([this] { bring_to_front(); });
  }

  const std::string& label() const override { return label_; }
  AppHandle& app() override { return app_; }

  void start() override {
    const auto& cfg = app_.config().window;
    auto web_dir = app_.data_dir() / "webview";  // made with the transport
    WebKitWebsiteDataManager* data = webkit_website_data_manager_new(
        "base-data-directory", (web_dir / "data").c_str(), "base-cache-directory",
        (web_dir / "cache").c_str(), nullptr);
    context_ = webkit_web_context_new_with_website_data_manager(data);
    g_object_unref(data);
    webkit_web_context_register_uri_scheme(context_, kPageScheme, &DesktopWindow::serve, this, nullptr);
    WebKitSecurityManager* security = webkit_web_context_get_security_manager(context_);
    webkit_security_manager_register_uri_scheme_as_secure(security, kPageScheme);
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, kPageScheme);

    WebKitUserContentManager* content = webkit_user_content_manager_new();
    webkit_user_content_manager_add_script(
        content, webkit_user_script_new(page_bootstrap_script(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                        WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr));
    g_signal_connect(content, "script-message-with-reply-received::quintavo",
                     G_CALLBACK(&DesktopWindow::on_message), this);
    webkit_user_content_manager_register_script_message_handler_with_reply(content, "quintavo", nullptr);

    web_view_ = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context_,
                                             "user-content-manager", content, nullptr));
    g_object_unref(content);
    WebKitSettings* settings = webkit_web_view_get_settings(web_view_);
    webkit_settings_set_enable_developer_extras(settings, FALSE);
    webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
    webkit_settings_set_enable_media_stream(settings, TRUE);
    g_signal_connect(web_view_, "permission-request", G_CALLBACK(&DesktopWindow::on_permission), nullptr);
    g_signal_connect(web_view_, "decide-policy", G_CALLBACK(&DesktopWindow::on_policy), this);
    g_signal_connect(web_view_, "create", G_CALLBACK(&DesktopWindow::on_create), this);
    g_signal_connect(web_view_, "load-changed", G_CALLBACK(&DesktopWindow::on_load), this);
    g_signal_connect(web_view_, "web-process-terminated", G_CALLBACK(&DesktopWindow::on_content_lost), this);

    window_ = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
    gtk_window_set_title(window_, cfg.title.c_str());
    gtk_window_set_default_size(window_, cfg.width, cfg.height);
    GdkGeometry geometry{};
    geometry.min_width = cfg.min_width;
    geometry.min_height = cfg.min_height;
    gtk_window_set_geometry_hints(window_, nullptr, &geometry, GDK_HINT_MIN_SIZE);
    gtk_window_set_resizable(window_, TRUE);
    // The page, or the notice shown when its content process was lost twice in a row.
    stack_ = GTK_STACK(gtk_stack_new());
    gtk_stack_add_named(stack_, GTK_WIDGET(web_view_), "page");
    gtk_stack_add_named(stack_, make_notice(), "notice");
    gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(stack_));
    g_signal_connect(window_, "delete-event", G_CALLBACK(&DesktopWindow::on_delete), this);
    g_signal_connect(window_, "destroy", G_CALLBACK(&DesktopWindow::on_destroy), this);
    g_signal_connect(window_, "configure-event", G_CALLBACK(&DesktopWindow::on_configure), this);
    g_signal_connect(window_, "focus-in-event", G_CALLBACK(&DesktopWindow::on_focus_in), this);
    g_signal_connect(window_, "focus-out-event", G_CALLBACK(&DesktopWindow::on_focus_out), this);

    webkit_web_view_load_uri(web_view_, (std::string(kPageOrigin) + "/index.html").c_str());
    gtk_widget_show_all(GTK_WIDGET(window_));
    gtk_stack_set_visible_child_name(stack_, "page");
  }

  void stop() override {}

 private:
  void emit(WindowEvent event) {
    if (listener_) listener_(*this, event);
  }

  // A later start of the program asked for this window. The server's time
  // stands for the request, which has no input event of its own, so the
  // window manager does not take it for focus stealing.
  void bring_to_front() {
    if (!window_) return;
    guint32 when = GDK_CURRENT_TIME;
#ifdef GDK_WINDOWING_X11
    GdkWindow* own = gtk_widget_get_window(GTK_WIDGET(window_));
    if (own && GDK_IS_X11_WINDOW(own)) when = gdk_x11_get_server_time(own);
#endif
    gtk_window_present_with_time(window_, when);
  }

  GtkWidget* make_notice() {
    GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 18);
    gtk_widget_set_halign(box, GTK_ALIGN_CENTER);
    gtk_widget_set_valign(box, GTK_ALIGN_CENTER);
    GtkWidget* text = gtk_label_new(kPageLostText);
    gtk_label_set_line_wrap(GTK_LABEL(text), TRUE);
    gtk_label_set_justify(GTK_LABEL(text), GTK_JUSTIFY_CENTER);
    reload_button_ = gtk_button_new_with_label(kReloadLabel);
    gtk_widget_set_halign(reload_button_, GTK_ALIGN_CENTER);
    gtk_style_context_add_class(gtk_widget_get_style_context(reload_button_), GTK_STYLE_CLASS_SUGGESTED_ACTION);
    g_signal_connect(reload_button_, "clicked", G_CALLBACK(&DesktopWindow::on_reload_pressed), this);
    gtk_box_pack_start(GTK_BOX(box), text, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(box), reload_button_, FALSE, FALSE, 0);
    return box;
  }

  // The page went away without a new document: what it held goes now, not
  // when a held transaction would time out.
  void drop_page() {
    if (answers_) answers_->drop_all();
    if (!last_page_.empty()) {
      app_.bridge().page_gone(last_page_);
      last_page_.clear();
    }
  }

  static void on_content_lost(WebKitWebView*, WebKitWebProcessTerminationReason reason, gpointer self_ptr) {
    auto* self = static_cast<DesktopWindow*>(self_ptr);
    if (!self->window_ || gtk_widget_in_destruction(GTK_WIDGET(self->window_))) return;
    self->drop_page();
    const gint64 now = g_get_monotonic_time();
    const gint64 window_us = gint64{kPageLossWindowSeconds} * G_USEC_PER_SEC;
    const bool again = self->last_loss_us_ != 0 && now - self->last_loss_us_ < window_us;
    self->last_loss_us_ = now;
    const char* why = reason == WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT ? "limite de memória"
                      : reason == WEBKIT_WEB_PROCESS_CRASHED         ? "falha"
                                                                     : "encerrado";
    write_diagnostic_line(std::string("o processo da página terminou (") + why + "); " +
                          (again ? "segunda vez em um minuto: aviso mostrado" : "a página é carregada de novo"));
    if (!again) {
      webkit_web_view_reload(self->web_view_);
      return;
    }
    gtk_stack_set_visible_child_name(self->stack_, "notice");
    gtk_widget_grab_focus(self->reload_button_);
  }

  static void on_reload_pressed(GtkButton*, gpointer self_ptr) {
    auto* self = static_cast<DesktopWindow*>(self_ptr);
    gtk_stack_set_visible_child_name(self->stack_, "page");
    gtk_widget_grab_focus(GTK_WIDGET(self->web_view_));
    webkit_web_view_reload(self->web_view_);
  }

  // Files of the page: decompressed off the main thread, answered on it.
  static void serve(WebKitURISchemeRequest* request, gpointer self_ptr) {
    auto* self = static_cast<DesktopWindow*>(self_ptr);
    std::string uri = webkit_uri_scheme_request_get_uri(request);
    g_object_ref(request);
    Runtime::instance().spawn([self, request, uri] {
      auto asset = lookup_asset(self->assets_, uri);
      post_to_main([request, asset = std::move(asset)]() mutable {
        if (!asset) {
          GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "not found");
          webkit_uri_scheme_request_finish_error(request, error);
          g_error_free(error);
        } else {
          auto* bytes = new std::string(std::move(asset->bytes));
          GInputStream* stream = g_memory_input_stream_new_from_data(
              bytes->data(), static_cast<gssize>(bytes->size()), nullptr);
          g_object_set_data_full(G_OBJECT(stream), "bytes", bytes,
                                 [](gpointer p) { delete static_cast<std::string*>(p); });
          WebKitURISchemeResponse* response =
              webkit_uri_scheme_response_new(stream, static_cast<gint64>(bytes->size()));
          webkit_uri_scheme_response_set_content_type(response, asset->content_type.c_str());
          SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
          soup_message_headers_append(headers, "Access-Control-Allow-Origin", kPageOrigin);
          webkit_uri_scheme_response_set_http_headers(response, headers);
          webkit_uri_scheme_request_finish_with_response(request, response);
          g_object_unref(response);
          g_object_unref(stream);
        }
        g_object_unref(request);
      });
    });
  }

  // Keeps a large answer for one fetch over 127.0.0.1: the reply that names
  // it, or an empty text when the server could not be opened.
  std::string hold_answer(const std::shared_ptr<const AnswerText>& text) {
    if (!answers_) {
      try {
        answers_ = std::make_unique<AnswerServer>(kPageOrigin);
      } catch (const std::exception& e) {
        write_diagnostic_line(std::string("resposta grande enviada na própria resposta: servidor local indisponível: ") +
                              e.what());
        return {};
      }
    }
    auto* key = new std::pair<DesktopWindow*, std::string>(this, answers_->hold(text));
    g_timeout_add_seconds_full(
        G_PRIORITY_DEFAULT, kAnswerKeepSeconds,
        [](gpointer data) -> gboolean {
          auto* k = static_cast<std::pair<DesktopWindow*, std::string>*>(data);
          k->first->answers_->drop(k->second);
          return G_SOURCE_REMOVE;
        },
        key, [](gpointer data) { delete static_cast<std::pair<DesktopWindow*, std::string>*>(data); });
    return Json{{"answer", key->second}, {"token", answers_->token()}}.dump();
  }

  static gboolean on_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                             gpointer self_ptr) {
    auto* self = static_cast<DesktopWindow*>(self_ptr);
    char* text = jsc_value_to_json(value, 0);
    // As over the loopback transport: no repeated key, no deep nesting, no
    // number beyond range.
    auto parsed = parse_strict_json(text ? text : "");
    Json message = parsed.value ? std::move(*parsed.value) : Json();
    g_free(text);
    webkit_script_message_reply_ref(reply);
    JSCContext* js = jsc_value_get_context(value);
    g_object_ref(js);
    Call call;
    // A streaming call names its stream: its events reach the page as
    // "quintavo:event" DOM events, posted ahead of the reply.
    Responder::EventSink events;
    if (message.is_object() && message.contains("stream") && message["stream"].is_string())
      events = [self, stream = message["stream"].get<std::string>()](const Json& event) {
        Json detail = {{"stream", stream}, {"event", event}};
        std::string script = "window.dispatchEvent(new CustomEvent(\"quintavo:event\", {detail: " +
                             detail.dump(-1, ' ', true, Json::error_handler_t::replace) + "}));";
        post_to_main([self, script] {
          webkit_web_view_evaluate_javascript(self->web_view_, script.c_str(), -1, nullptr, nullptr, nullptr,
                                              nullptr, nullptr);
        });
      };
    call.responder = Responder([self, reply, js](const Outcome& outcome) {
      post_to_main([self, reply, js, body = outcome.wire()]() mutable {
        std::string named;
        if (body->text().size() > kInlineAnswerBytes) named = self->hold_answer(body);
        JSCValue* result = jsc_value_new_string(js, named.empty() ? body->c_str() : named.c_str());
        webkit_script_message_reply_return_value(reply, result);
        g_object_unref(result);
        webkit_script_message_reply_unref(reply);
        g_object_unref(js);
      });
    }, std::move(events));
    if (!message.is_object() || !message.contains("cmd") || !message["cmd"].is_string()) {
      call.responder.reject("Chamada inválida");
      return TRUE;
    }
    call.name = message["cmd"].get<std::string>();
    call.args = message.contains("args") && !message["args"].is_null() ? message["args"] : Json::object();
    if (message.contains("page") && message["page"].is_string()) {
      call.page = message["page"].get<std::string>();
      self->last_page_ = call.page;
    }
    // Link interception posts without waiting for an answer; it still settles here.
    self->app_.bridge().dispatch(std::move(call));
    return TRUE;
  }

  static gboolean on_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                            gpointer) {
    if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
      webkit_policy_decision_ignore(decision);
      return TRUE;
    }
    if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) {
      auto* action = webkit_navigation_policy_decision_get_navigation_action(
          WEBKIT_NAVIGATION_POLICY_DECISION(decision));
      const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
      std::string target = uri ? uri : "";
      if (target.rfind(std::string(kPageOrigin) + "/", 0) != 0 && target != kPageOrigin &&
          target != "about:blank") {
        webkit_policy_decision_ignore(decision);
        return TRUE;
      }
    }
    return FALSE;
  }

  // The camera, for reading barcodes, is the one thing the page may ask for:
  // a request for video capture alone is granted, every other one denied.
  static gboolean on_permission(WebKitWebView*, WebKitPermissionRequest* request, gpointer) {
    if (WEBKIT_IS_USER_MEDIA_PERMISSION_REQUEST(request)) {
      auto* media = WEBKIT_USER_MEDIA_PERMISSION_REQUEST(request);
      if (webkit_user_media_permission_is_for_video_device(media) &&
          !webkit_user_media_permission_is_for_audio_device(media) &&
          !webkit_user_media_permission_is_for_display_device(media)) {
        webkit_permission_request_allow(request);
        return TRUE;
      }
    }
    webkit_permission_request_deny(request);
    return TRUE;
  }

  static GtkWidget* on_create(WebKitWebView* view, WebKitNavigationAction* action, gpointer) {
    return open_popup_window(view, action, kPageOrigin);
  }

  static void on_load(WebKitWebView*, WebKitLoadEvent event, gpointer self_ptr) {
    auto* self = static_cast<DesktopWindow*>(self_ptr);
    if (event != WEBKIT_LOAD_COMMITTED) return;
    // A new document replaces the old page: whatever it held goes.
    self->drop_page();
  }

  static gboolean on_delete(GtkWidget*, GdkEvent*, gpointer self_ptr) {
    auto* self = static_cast<DesktopWindow*>(self_ptr);
    // The window is going (a close is never refused): a start from now on
    // opens its own, even while the close-time work runs.
    self->instance_.release();
    self->emit(WindowEvent::CloseRequested);
    return FALSE;  // the close is never prevented
  }

  static void on_destroy(GtkWidget*, gpointer self_ptr) {
    auto* self = static_cast<DesktopWindow*>(self_ptr);
    self->emit(WindowEvent::Destroyed);
    if (!self->last_page_.empty()) self->app_.bridge().page_gone(self->last_page_);
    self->window_ = nullptr;
    if (self->answers_) self->answers_->drop_all();
    quit_main_loop(0);  // the one window is gone
  }

  static gboolean on_configure(GtkWidget*, GdkEventConfigure* event, gpointer self_ptr) {
    auto* self = static_cast<DesktopWindow*>(self_ptr);
    if (event->width != self->width_ || event->height != self->height_) {
      self->width_ = event->width;
      self->height_ = event->height;
      self->emit(WindowEvent::Resized);
    }
    if (event->x != self->x_ || event->y != self->y_) {
      self->x_ = event->x;
      self->y_ = event->y;
      self->emit(WindowEvent::Moved);
    }
    return FALSE;
  }

  static gboolean on_focus_in(GtkWidget*, GdkEvent*, gpointer self_ptr) {
    static_cast<DesktopWindow*>(self_ptr)->emit(WindowEvent::Focused);
    return FALSE;
  }

  static gboolean on_focus_out(GtkWidget*, GdkEvent*, gpointer self_ptr) {
    static_cast<DesktopWindow*>(self_ptr)->emit(WindowEvent::Unfocused);
    return FALSE;
  }

  AppHandle& app_;
  const AssetTable& assets_;
  WindowListener listener_;
  std::string label_;
  SingleInstance& instance_;
  std::string last_page_;
  gint64 last_loss_us_ = 0;  // when the content process was last lost (monotonic)
  std::unique_ptr<AnswerServer> answers_;  // opened with the first large answer
  WebKitWebContext* context_ = nullptr;
  WebKitWebView* web_view_ = nullptr;
  GtkWindow* window_ = nullptr;
  GtkStack* stack_ = nullptr;
  GtkWidget* reload_button_ = nullptr;
  int width_ = -1, height_ = -1, x_ = -1000000, y_ = -1000000;
};

}  // namespace

std::unique_ptr<Transport> make_desktop_transport(AppHandle& app, const AssetTable& assets,
                                                  WindowListener listener, SingleInstance& instance) {
  const auto web_dir = app.data_dir() / "webview";
  std::error_code error;
  std::filesystem::create_directories(web_dir, error);
  if (error) {
    const auto failed = file_failure(error.value(), web_dir);
    throw std::runtime_error("a pasta do aplicativo não pôde ser preparada: " + failed.message() + " (" +
                             failed.detail() + ")");
  }
  return std::make_unique<DesktopWindow>(app, assets, std::move(listener), instance);
}

}  // namespace quintavo::shell
