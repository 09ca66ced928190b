#pragma once
// The one source of random bytes: the kernel's (getrandom).
#include <cstddef>
#include <string>

namespace quintavo::shell {

// `count` random bytes; throws std::runtime_error when the kernel cannot answer.
std::string random_bytes(std::size_t count);

// `count` random bytes as lower-case hexadecimal (two digits a byte).
std::string random_hex(std::size_t count);

}  // namespace quintavo::shell
