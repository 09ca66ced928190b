#include "shell/application.h"

#include <glib-unix.h>

#include <csignal>
#include <cstdlib>
#include <stdexcept>

#include "shell/app_folder.h"
#include "shell/dialogs.h"
#include "shell/file_origins.h"
#include "shell/loopback.h"
#include "shell/main_thread.h"
#include "shell/opener.h"
#include "shell/process.h"
#include "shell/window.h"

namespace quintavo::shell {

Application::~Application() = default;

bool Application::handed_over() const {
  return instance_ && instance_->start() == SingleInstance::Start::HandedOver;
}

int Application::run() {
  if (handed_over()) return 0;
  // SIGTERM (the desktop's log-out, a service manager) and SIGINT end the run
  // as an orderly stop with exit code 0, in every mode; no close request is
  // raised, so the close-time backup is not made.
  for (int sig : {SIGTERM, SIGINT})
    g_unix_signal_add(sig, [](gpointer) -> gboolean {
      quit_main_loop(0);
      return G_SOURCE_REMOVE;
    }, nullptr);
  transport_->start();
  int code = run_main_loop();
  // A start from now on opens its own window, even while this run shuts down
  // or restarts.
  if (instance_) instance_->release();
  // The services first: the SQL bridge stops the statements running now, even
  // one running on a transport thread, so stopping the transport (which waits
  // for its threads) never waits on a runaway query.
  auto& services = handle_->services_;
  for (auto it = services.rbegin(); it != services.rend(); ++it) (*it)->on_exit();
  transport_->stop();
  if (restart_requested()) exec_restart();  // returns only when the new run cannot start
  return code;
}

Builder& Builder::add_service(std::shared_ptr<Service> service) {
  services_.push_back(std::move(service));
  return *this;
}

Builder& Builder::on_window_event(WindowListener listener) {
  listener_ = std::move(listener);
  return *this;
}

Builder& Builder::command_handler(std::function<bool(AppHandle&, Call&)> handler) {
  handler_ = std::move(handler);
  return *this;
}

namespace {

// Version and name of the running program.
class AppInfoService final : public Service {
 public:
  void install(AppHandle& app) override {
    app.bridge().add_operation("shell:app.version",
                               [&app](Call& call) { call.responder.resolve(app.config().version); });
    app.bridge().add_operation("shell:app.name",
                               [&app](Call& call) { call.responder.resolve(app.config().product_name); });
  }
};

class DialogsService final : public Service {
 public:
  void install(AppHandle& app) override {
    if (app.loopback()) {
      const char* queue = std::getenv("QUINTAVO_DIALOG_QUEUE");
      dialogs_ = make_queue_dialogs(queue ? queue : "");
    } else {
      dialogs_ = make_desktop_dialogs();
    }
    auto& bridge = app.bridge();
    // What the open dialog answers is remembered: some settings take a path
    // only when the user picked it there (file_origins.h).
    bridge.add_operation("shell:dialog.open", [this](Call& c) {
      dialogs_->open(c.args, Responder([args = c.args, answer = c.responder](const Outcome& o) mutable {
                       if (o.is_ok()) remember_dialog_answer(args, o.value());
                       answer.settle(o);
                     }));
    });
    bridge.add_operation("shell:dialog.save", [this](Call& c) { dialogs_->save(c.args, c.responder); });
    bridge.add_operation("shell:dialog.message", [this](Call& c) { dialogs_->message(c.args, c.responder); });
  }

 private:
  std::unique_ptr<Dialogs> dialogs_;
};

class OpenerService final : public Service {
 public:
  void install(AppHandle& app) override {
    app.bridge().add_operation("shell:opener.open", [](Call& call) {
      auto url = call.args.find("url");
      if (url == call.args.end() || !url->is_string()) {
        call.responder.reject("Argumento url ausente para shell:opener.open");
        return;
      }
      call.responder.settle(Outcome::from(open_url(url->get<std::string>())));
    });
  }
};

class ProcessService final : public Service {
 public:
  void install(AppHandle& app) override {
    app.bridge().add_operation("shell:process.restart", [](Call& call) {
      call.responder.resolve(nullptr);
      request_restart();
    });
  }
};

}  // namespace

std::shared_ptr<Service> make_dialogs_service() { return std::make_shared<DialogsService>(); }
std::shared_ptr<Service> make_opener_service() { return std::make_shared<OpenerService>(); }
std::shared_ptr<Service> make_process_service() { return std::make_shared<ProcessService>(); }

std::unique_ptr<Application> Builder::build(AppConfig config, const AssetTable& assets) {
  std::unique_ptr<Application> app(new Application());
  app->handle_ = std::make_unique<AppHandle>();
  AppHandle& handle = *app->handle_;
  handle.config_ = std::move(config);
  handle.data_dir_ = app_folder(handle.config_.identifier);

  const char* serve = std::getenv("QUINTAVO_SERVE");
  handle.loopback_ = serve && *serve;
  if (handle.loopback_) {
    LoopbackAddress address = parse_serve_setting(serve);
    if (const char* token = std::getenv("QUINTAVO_SERVE_TOKEN"); token && *token) address.token = token;
    unsetenv("QUINTAVO_SERVE_TOKEN");
    app->transport_ = make_loopback_transport(handle, assets, address);
  } else {
    init_desktop();
    app->instance_ = SingleInstance::claim(handle.config_.identifier);
    if (app->handed_over()) return app;
    app->transport_ = make_desktop_transport(handle, assets, listener_, *app->instance_);
  }

  // The shell's own services first, then the program's, in order of registration.
  handle.services_.push_back(std::make_shared<AppInfoService>());
  for (auto& s : services_) handle.services_.push_back(s);
  for (auto& s : handle.services_) s->install(handle);
  if (handler_) {
    auto handler = handler_;
    handle.bridge_.set_command_handler([handler, &handle](Call& call) { return handler(handle, call); });
  }
  return app;
}

}  // namespace quintavo::shell
