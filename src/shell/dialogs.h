#pragma once
// File dialogs and message boxes. Arguments:
//   open / save: {defaultPath, filters: [{name, extensions}], multiple, directory}
//   message:     {title, message, kind, okLabel, cancelLabel}
// Answers: a path, a list of paths (open with multiple), null for cancel;
// a boolean for a message box.
#include <filesystem>
#include <memory>

#include "shell/bridge.h"

namespace quintavo::shell {

class Dialogs {
 public:
  virtual ~Dialogs() = default;
  virtual void open(const Json& args, Responder responder) = 0;
  virtual void save(const Json& args, Responder responder) = 0;
  virtual void message(const Json& args, Responder responder) = 0;
};

// Scripted answers for loopback runs: each call takes the first entry of the
// JSON array in `queue_file`; an empty or missing queue answers null.
std::unique_ptr<Dialogs> make_queue_dialogs(std::filesystem::path queue_file);

// The desktop's own dialogs (GTK).
std::unique_ptr<Dialogs> make_desktop_dialogs();

}  // namespace quintavo::shell
