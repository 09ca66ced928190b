#pragma once
// The application: services registered in order, a window-event listener, the
// program's command handler, and one transport that carries the page's calls
// to the bridge (the desktop window, or loopback HTTP when QUINTAVO_SERVE is set).
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "shell/assets.h"
#include "shell/bridge.h"
#include "shell/single_instance.h"

namespace quintavo::shell {

struct WindowConfig {
  std::string label = "main";
  std::string title;
  int width = 1280;
  int height = 800;
  int min_width = 900;
  int min_height = 600;
};

struct AppConfig {
  std::string product_name;
  std::string version;
  std::string identifier;
  std::string description;
  WindowConfig window;
};

enum class WindowEvent {
  Resized,
  Moved,
  CloseRequested,
  Destroyed,
  Focused,
  Unfocused,
  ScaleFactorChanged,
  FileDrop,
  ThemeChanged,
};

class AppHandle;

class Window {
 public:
  virtual ~Window() = default;
  virtual const std::string& label() const = 0;
  virtual AppHandle& app() = 0;
};

// Called on the main thread for every event of every window, before the shell acts.
using WindowListener = std::function<void(Window&, WindowEvent)>;

class Service {
 public:
  virtual ~Service() = default;
  // Called once, in order of registration, when the application is built.
  virtual void install(AppHandle& app) {}
  // Called when the main loop has ended, in reverse order of registration,
  // before the transport stops (calls may still arrive meanwhile).
  virtual void on_exit() {}
};

class AppHandle {
 public:
  const AppConfig& config() const { return config_; }
  // The per-user application folder (created on demand by its users).
  const std::filesystem::path& data_dir() const { return data_dir_; }
  Bridge& bridge() { return bridge_; }
  bool loopback() const { return loopback_; }

  template <class T>
  T* service() const {
    for (const auto& s : services_)
      if (auto* t = dynamic_cast<T*>(s.get())) return t;
    return nullptr;
  }

 private:
  friend class Builder;
  friend class Application;
  AppConfig config_;
  std::filesystem::path data_dir_;
  Bridge bridge_;
  bool loopback_ = false;
  std::vector<std::shared_ptr<Service>> services_;
};

class Transport {
 public:
  virtual ~Transport() = default;
  // On the main thread, before the loop runs. What can fail at start (an
  // address, a folder) is done when the transport is made, inside the build.
  virtual void start() = 0;
  virtual void stop() = 0;   // after the loop has ended and the services have exited
};

class Application {
 public:
  ~Application();
  // Runs the main loop; returns the exit code after the services have shut
  // down (a requested restart re-executes the program before returning).
  // A handed-over start answers 0 at once.
  int run();
  AppHandle& handle() { return *handle_; }
  // The program's window was already open in another process of this user,
  // which was asked to bring it to the front: this start has no transport
  // and no services, and should end.
  bool handed_over() const;

 private:
  friend class Builder;
  Application() = default;
  std::unique_ptr<AppHandle> handle_;
  std::unique_ptr<SingleInstance> instance_;  // the window's guard (none in loopback)
  std::unique_ptr<Transport> transport_;
};

class Builder {
 public:
  Builder& add_service(std::shared_ptr<Service> service);
  Builder& on_window_event(WindowListener listener);
  Builder& command_handler(std::function<bool(AppHandle&, Call&)> handler);
  // Creates the transport and installs the services. Throws std::runtime_error
  // with a description when the application cannot be built (no display, a
  // loopback address that cannot be bound, a web view folder that cannot be
  // made). With the window, claims the application id first: when another
  // process holds it, the application answers handed_over() and nothing
  // else is made.
  std::unique_ptr<Application> build(AppConfig config, const AssetTable& assets);

 private:
  std::vector<std::shared_ptr<Service>> services_;
  WindowListener listener_;
  std::function<bool(AppHandle&, Call&)> handler_;
};

// The shell's own services, registered by the program in its order.
std::shared_ptr<Service> make_dialogs_service();
std::shared_ptr<Service> make_opener_service();
std::shared_ptr<Service> make_process_service();

}  // namespace quintavo::shell
