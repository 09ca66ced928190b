// GTK file choosers and message boxes, answered asynchronously on the main loop.
#include <gtk/gtk.h>

#include "shell/dialogs.h"

namespace quintavo::shell {
namespace {

// What a file chooser needs when it is answered. show_chooser allocates it, the "response" signal
// carries it as user data, and on_response deletes it.
struct Pending {
  Responder responder;
  bool multiple = false;
};

GtkWindow* active_window() {
  GList* list = gtk_window_list_toplevels();
  GtkWindow* found = nullptr;
  // The first window serves as a fallback and an active one replaces it, so the result is null
  // only when there are no toplevel windows. The list is freed afterwards, but the windows in it
  // are not owned here.
  for (GList* l = list; l; l = l->next)
    if (gtk_window_is_active(GTK_WINDOW(l->data)) || !found) found = GTK_WINDOW(l->data);
  g_list_free(list);
  return found;
}

// A missing key and a value of another type both give an empty string, which the callers treat as
// not set.
std::string text_of(const Json& args, const char* key) {
  auto it = args.find(key);
  return it != args.end() && it->is_string() ? it->get<std::string>() : std::string();
}

bool flag_of(const Json& args, const char* key) {
  auto it = args.find(key);
  // Only a JSON true counts; 1 or "true" reads as false.
  return it != args.end() && it->is_boolean() && it->get<bool>();
}

void add_filters(GtkFileChooser* chooser, const Json& args) {
  auto it = args.find("filters");
  if (it == args.end() || !it->is_array()) return;
  for (const auto& f : *it) {
    if (!f.is_object()) continue;
    GtkFileFilter* filter = gtk_file_filter_new();
    gtk_file_filter_set_name(filter, text_of(f, "name").c_str());
    if (auto ex = f.find("extensions"); ex != f.end() && ex->is_array())
      for (const auto& e : *ex)
        if (e.is_string()) gtk_file_filter_add_pattern(filter, ("*." + e.get<std::string>()).c_str());
    // The chooser takes over the new filter's floating reference, so it is not released here.
    gtk_file_chooser_add_filter(chooser, filter);
  }
}

void on_response(GtkNativeDialog* dialog, int response, gpointer data) {
  auto* pending = static_cast<Pending*>(data);
  // Stays null unless the user accepts, so cancelling and closing the dialog give the same answer.
  Json answer = nullptr;
  if (response == GTK_RESPONSE_ACCEPT) {
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
    if (pending->multiple) {
      // With multiple set the answer is a list even for a single file. Each name is copied into
      // the JSON value before its own memory is freed, and the list cells go last.
      answer = Json::array();
      GSList* files = gtk_file_chooser_get_filenames(chooser);
      for (GSList* f = files; f; f = f->next) {
        answer.push_back(static_cast<char*>(f->data));
        g_free(f->data);
      }
      g_slist_free(files);
    } else if (char* name = gtk_file_chooser_get_filename(chooser)) {
      answer = name;
      g_free(name);
    }
  }
  pending->responder.resolve(answer);
  delete pending;
  // Drops the reference that gtk_file_chooser_native_new gave to show_chooser, which held on to it
  // while the dialog was open.
  g_object_unref(dialog);
}

void show_chooser(GtkFileChooserAction action, const Json& args, Responder responder) {
  bool directory = flag_of(args, "directory");
  // The directory flag wins over the requested action: even a save call then becomes a folder
  // choice and takes the else branch below.
  if (directory) action = GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER;
  GtkFileChooserNative* dialog =
      gtk_file_chooser_native_new(nullptr, active_window(), action, nullptr, nullptr);
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
  auto* pending = new Pending{std::move(responder), false};
  if (action == GTK_FILE_CHOOSER_ACTION_SAVE) {
    gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
    std::string def = text_of(args, "defaultPath");
    if (!def.empty()) {
      // A bare name such as "report.pdf" only fills in the name field, while a default with a
      // slash, such as "/tmp/report.pdf", is passed on as a full path.
      if (def.find('/') == std::string::npos) gtk_file_chooser_set_current_name(chooser, def.c_str());
      else gtk_file_chooser_set_filename(chooser, def.c_str());
    }
  } else {
    pending->multiple = flag_of(args, "multiple");
    gtk_file_chooser_set_select_multiple(chooser, pending->multiple);
    std::string def = text_of(args, "defaultPath");
    // When opening, defaultPath is taken as the folder to start in, not as a file to select.
    if (!def.empty()) gtk_file_chooser_set_current_folder(chooser, def.c_str());
  }
  if (!directory) add_filters(chooser, args);
  // Connected before the dialog is shown. This function returns without waiting, and the answer
  // comes later from the main loop.
  g_signal_connect(dialog, "response", G_CALLBACK(on_response), pending);
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialog), TRUE);
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
}

void on_message_response(GtkDialog* dialog, int response, gpointer data) {
  auto* responder = static_cast<Responder*>(data);
  // Any other response, including Cancel and closing the window, answers false.
  responder->resolve(response == GTK_RESPONSE_OK || response == GTK_RESPONSE_YES);
  delete responder;
  gtk_widget_destroy(GTK_WIDGET(dialog));
}

class DesktopDialogs final : public Dialogs {
 public:
  void open(const Json& args, Responder r) override { show_chooser(GTK_FILE_CHOOSER_ACTION_OPEN, args, std::move(r)); }
  void save(const Json& args, Responder r) override { show_chooser(GTK_FILE_CHOOSER_ACTION_SAVE, args, std::move(r)); }
  void message(const Json& args, Responder r) override {
    std::string kind = text_of(args, "kind");
    GtkMessageType type = kind == "error" ? GTK_MESSAGE_ERROR
                          : kind == "warning" ? GTK_MESSAGE_WARNING
                                              : GTK_MESSAGE_INFO;
    // A non-empty cancelLabel turns the notice into a question with a Cancel button; otherwise
    // there is only OK.
    bool ask = !text_of(args, "cancelLabel").empty();
    // The message goes in through "%s", so a percent sign in it, as in "100% done", is shown as it
    // is and not read as a format.
    GtkWidget* dialog = gtk_message_dialog_new(active_window(), GTK_DIALOG_MODAL, type,
                                               ask ? GTK_BUTTONS_OK_CANCEL : GTK_BUTTONS_OK, "%s",
                                               text_of(args, "message").c_str());
    std::string title = text_of(args, "title");
    if (!title.empty()) gtk_window_set_title(GTK_WINDOW(dialog), title.c_str());
    // The heap copy keeps the responder alive after this method returns; on_message_response
    // deletes it.
    g_signal_connect(dialog, "response", G_CALLBACK(on_message_response), new Responder(std::move(r)));
    gtk_widget_show(dialog);
  }
};

}  // namespace

std::unique_ptr<Dialogs> make_desktop_dialogs() { return std::make_unique<DesktopDialogs>(); }

}  // namespace quintavo::shell
