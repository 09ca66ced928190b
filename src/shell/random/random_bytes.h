#pragma once
// The one source of random bytes: the kernel's (getrandom); and the one
// comparison of the secrets made from them.
#include <cstddef>
#include <string>
#include <string_view>

namespace quintavo::shell {

// `count` random bytes; throws std::runtime_error when the kernel cannot answer.
std::string random_bytes(std::size_t count);

// `count` random bytes as lower-case hexadecimal (two digits a byte).
std::string random_hex(std::size_t count);

// Whether two secrets (tokens made above) are equal, in a time that does not
// tell where they differ.
bool same_secret(std::string_view a, std::string_view b);

}  // namespace quintavo::shell
