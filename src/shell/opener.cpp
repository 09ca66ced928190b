/*
 * Checks an address against a short list of schemes, then either appends it to a log file or
 * starts xdg-open with it. Success means the program was started, not that the address opened.
 */
#include "shell/opener.h"
#include "shell/opener_internal.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

extern char** environ;

namespace quintavo::shell {

bool opener_allows(std::string_view url) {
  for (char c : url)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return false;
  // The match is case-sensitive and needs something after the prefix: "tel:" alone is refused,
  // "tel:1" passes.
  for (std::string_view scheme : {"mailto:", "tel:", "http://", "https://"})
    if (url.starts_with(scheme) && url.size() > scheme.size()) return true;
  return false;
}

Status open_url(std::string_view url) {
  if (!opener_allows(url)) return Status::failure("Endereço não permitido: " + std::string(url));
  if (const char* log = std::getenv("QUINTAVO_OPENER_LOG"); log && *log) {
    std::ofstream out(log, std::ios::app);
    out << url << '\n';
    // A file that could not be opened leaves the stream failed, so one check after the write
    // covers that too.
    if (!out) return Status::failure("Não foi possível registrar o endereço");
    return {};
  }
  // argv needs a writable, NUL-terminated string, which a string_view does not promise.
  std::string target(url);
  char* argv[] = {const_cast<char*>("xdg-open"), target.data(), nullptr};
  pid_t pid;
  if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0)
    return Status::failure("Não foi possível abrir o endereço");
  // xdg-open hands the address over and exits; reap it off the main thread's way.
  std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
  return {};
}

}  // namespace quintavo::shell
