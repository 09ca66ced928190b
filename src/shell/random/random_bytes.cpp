/*
 * Draws bytes from the kernel, optionally as hexadecimal, and compares two secrets without
 * stopping at the first difference.
 */
#include "shell/random/random_bytes.h"

#include <sys/random.h>

#include <cerrno>
#include <stdexcept>

#include "shell/text/hex.h"

namespace quintavo::shell {

std::string random_bytes(std::size_t count) {
  std::string raw(count, '\0');
  std::size_t got = 0;
  // getrandom may deliver fewer bytes than asked, so each round requests only what is still
  // lacking.
  while (got < count) {
    ssize_t n = ::getrandom(raw.data() + got, count - got, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw std::runtime_error("sem fonte de números aleatórios");
    got += static_cast<std::size_t>(n);
  }
  return raw;
}

std::string random_hex(std::size_t count) { return to_hex(random_bytes(count)); }

bool same_secret(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  unsigned char diff = 0;
  // Differing bits accumulate: 'a' ^ 'c' leaves 2 in diff, and no later byte clears it.
  for (std::size_t i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
  return diff == 0;
}

}  // namespace quintavo::shell
