/*
 * Sends a line to standard error below stdio, under a mutex, so a line that takes several partial
 * writes stays whole among concurrent callers.
 */
#include "shell/diagnostic_line.h"

#include <unistd.h>

#include <cstdio>
#include <mutex>
#include <string>

namespace quintavo::shell {

void write_diagnostic_line(std::string_view line) {
  static std::mutex mu;
  std::string text(line);
  text += '\n';
  std::lock_guard lock(mu);
  // Text already buffered by stdio goes out first, which keeps the output in order.
  std::fflush(stderr);
  const char* p = text.data();
  std::size_t left = text.size();
  while (left > 0) {
    ssize_t n = ::write(STDERR_FILENO, p, left);
    if (n <= 0) break;
    p += n;
    left -= static_cast<std::size_t>(n);
  }
}

}  // namespace quintavo::shell
