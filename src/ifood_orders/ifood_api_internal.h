#pragma once
// What ifood_api.cpp exposes to its tests only.
#include <chrono>
#include <cstdint>

namespace quintavo::ifood {

// How long a token with this `expires_in` is used: 60 seconds short of it, and
// never less than 60 seconds.
std::chrono::seconds token_lifetime(std::int64_t expires_in);

}  // namespace quintavo::ifood
