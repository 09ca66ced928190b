#pragma once
// One program window per user: the first start of an application id holds
// that id on the desktop's session bus; a later start asks the holder to bring
// its window to the front and learns that it should end. Without a session bus
// the program runs unguarded, and a line on standard error says so.
#include <functional>
#include <memory>
#include <string>

namespace quintavo::shell {

class SingleInstance {
 public:
  enum class Start {
    First,       // this process holds the id
    HandedOver,  // another process holds it and was asked to show its window
    Unguarded,   // no session bus (or it refused): nothing is held
  };

  // Claims `id` (a reverse-DNS application id) on the main thread.
  static std::unique_ptr<SingleInstance> claim(const std::string& id);
  ~SingleInstance();

  Start start() const { return start_; }

  // Runs on the main thread each time a later start asks for the window.
  void on_activate(std::function<void()> handler);

  // Gives the id up at once, waiting for the bus's answer, so that a start
  // from then on holds it: called when the window closes and before a
  // restart. Later calls do nothing.
  void release();

  struct Impl;

 private:
  SingleInstance() = default;
  Start start_ = Start::Unguarded;
  std::unique_ptr<Impl> impl_;
};

}  // namespace quintavo::shell
