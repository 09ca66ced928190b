#include <gio/gio.h>

#include <string>

#include "shell/diagnostic_line.h"
#include "shell/single_instance.h"

namespace quintavo::shell {

// The desktop's own mechanism: a GApplication registered under the id takes
// the id's name on the session bus, or finds it taken and sends the holder
// its "activate".
struct SingleInstance::Impl {
  GApplication* app = nullptr;
  std::string id;
  std::function<void()> handler;
  bool held = false;

  ~Impl() {
    if (app) g_object_unref(app);
  }

  static void on_activate(GApplication*, gpointer impl_ptr) {
    auto* impl = static_cast<Impl*>(impl_ptr);
    if (impl->held && impl->handler) impl->handler();
  }
};

SingleInstance::~SingleInstance() = default;

std::unique_ptr<SingleInstance> SingleInstance::claim(const std::string& id) {
  std::unique_ptr<SingleInstance> self(new SingleInstance());
  self->impl_ = std::make_unique<Impl>();
  Impl& impl = *self->impl_;
  impl.id = id;
  auto unguarded = [&self](const std::string& why) {
    write_diagnostic_line("janela única não garantida (" + why + "): outra execução pode abrir outra janela");
    return std::move(self);
  };
  if (!g_application_id_is_valid(id.c_str())) return unguarded("identificador inválido: " + id);

  impl.app = g_application_new(id.c_str(), G_APPLICATION_DEFAULT_FLAGS);
  g_signal_connect(impl.app, "activate", G_CALLBACK(&Impl::on_activate), &impl);
  GError* error = nullptr;
  if (!g_application_register(impl.app, nullptr, &error)) {
    std::string why = error ? error->message : "registro recusado";
    if (error) g_error_free(error);
    return unguarded(why);
  }
  // Without a session bus the application registers as a local one.
  GDBusConnection* bus = g_application_get_dbus_connection(impl.app);
  if (!bus) return unguarded("sem barramento de sessão D-Bus");
  if (g_application_get_is_remote(impl.app)) {
    g_application_activate(impl.app);
    // The request goes without waiting for an answer: out before this process ends.
    g_dbus_connection_flush_sync(bus, nullptr, nullptr);
    self->start_ = Start::HandedOver;
    return self;
  }
  impl.held = true;
  self->start_ = Start::First;
  return self;
}

void SingleInstance::on_activate(std::function<void()> handler) { impl_->handler = std::move(handler); }

void SingleInstance::release() {
  if (!impl_->held) return;
  impl_->held = false;
  GDBusConnection* bus = g_application_get_dbus_connection(impl_->app);
  if (!bus) return;
  GError* error = nullptr;
  GVariant* answer = g_dbus_connection_call_sync(
      bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "ReleaseName",
      g_variant_new("(s)", impl_->id.c_str()), G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, -1, nullptr, &error);
  if (answer) g_variant_unref(answer);
  if (error) {
    write_diagnostic_line("o nome " + impl_->id + " não foi liberado no barramento de sessão: " + error->message);
    g_error_free(error);
  }
}

}  // namespace quintavo::shell
