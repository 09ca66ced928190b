#pragma once
// The bridge's answer for a result made inside the host: its value, or its
// message (the diagnostic line written first when it has a system detail).
// Only the command table and the bridge's own operations call this.
#include <utility>

#include "shell/json.h"
#include "shell/outcome.h"
#include "shell/status.h"

namespace quintavo::shell {

inline Outcome answer(Result<Json> result) {
  if (!result.is_ok()) return Outcome::from(result.status());
  return Outcome::ok(std::move(result.value()));
}

}  // namespace quintavo::shell
