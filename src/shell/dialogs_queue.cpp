/*
 * Answers dialogs without showing any, by taking the front entry off a JSON array in a file. The
 * file is read again for every call, so it alone holds the state.
 */
#include <fstream>
#include <mutex>
#include <sstream>

#include "shell/dialogs.h"

namespace quintavo::shell {
namespace {

class QueueDialogs final : public Dialogs {
 public:
  explicit QueueDialogs(std::filesystem::path file) : file_(std::move(file)) {}
  void open(const Json&, Responder r) override { r.resolve(next()); }
  void save(const Json&, Responder r) override { r.resolve(next()); }
  void message(const Json&, Responder r) override { r.resolve(next()); }

 private:
  Json next() {
    std::lock_guard lock(mu_);
    if (file_.empty()) return nullptr;
    std::ifstream in(file_);
    if (!in) return nullptr;
    std::stringstream ss;
    ss << in.rdbuf();
    // Parsing with exceptions off turns malformed text into a value that is not an array, so it
    // answers null.
    Json queue = Json::parse(ss.str(), nullptr, false);
    if (!queue.is_array() || queue.empty()) return nullptr;
    Json first = queue.front();
    queue.erase(queue.begin());
    // Writes back the rest: ["a", "b"] answers "a" and leaves ["b"].
    std::ofstream(file_, std::ios::trunc) << queue.dump();
    return first;
  }
  std::filesystem::path file_;
  std::mutex mu_;
};

}  // namespace

std::unique_ptr<Dialogs> make_queue_dialogs(std::filesystem::path queue_file) {
  return std::make_unique<QueueDialogs>(std::move(queue_file));
}

}  // namespace quintavo::shell
