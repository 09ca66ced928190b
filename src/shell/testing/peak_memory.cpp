/*
 * Reads memory figures from the process's status file under /proc, where pid 0 means the calling
 * process, and resets the peak through clear_refs.
 */
#include "shell/testing/peak_memory.h"

#include <fstream>
#include <string>

namespace quintavo::testing {
namespace {

std::string proc_file(pid_t pid, const char* name) {
  return "/proc/" + (pid ? std::to_string(pid) : std::string("self")) + "/" + name;
}

std::uint64_t status_field(pid_t pid, const std::string& name) {
  std::ifstream status(proc_file(pid, "status"));
  std::string line;
  while (std::getline(status, line)) {
    // The colon makes the whole field name match. stoull skips the blanks and stops before "kB",
    // so 1234 becomes 1263616 bytes.
    if (line.rfind(name + ":", 0) != 0) continue;
    return std::stoull(line.substr(name.size() + 1)) * 1024;  // "VmHWM:    1234 kB"
  }
  return 0;
}

}  // namespace

std::uint64_t resident_bytes(pid_t pid) { return status_field(pid, "VmRSS"); }
std::uint64_t peak_resident_bytes(pid_t pid) { return status_field(pid, "VmHWM"); }

bool reset_peak_resident(pid_t pid) {
  std::ofstream clear(proc_file(pid, "clear_refs"));
  clear << "5";
  // Pushes the write to the kernel now, so that a refusal shows in the stream state returned
  // below.
  clear.flush();
  return static_cast<bool>(clear);
}

}  // namespace quintavo::testing
