#pragma once
// SHA-384, the digest that records each applied migration's text.
#include <string>
#include <string_view>

namespace quintavo::shell {

// The 48 raw bytes of the SHA-384 digest of `bytes`.
std::string sha384(std::string_view bytes);

}  // namespace quintavo::shell
