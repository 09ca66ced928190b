#pragma once
// Loopback HTTP transport on 127.0.0.1 for tests, scripts and a browser.
//   GET  <path>       the embedded files (no token needed)
//   POST /ipc/invoke  {"cmd": NAME, "args": OBJECT} with X-Quintavo-Token,
//                     answered {"ok":true,"value":V} or {"ok":false,"error":TEXT};
//                     a call that sends events first is answered as NDJSON
//                     (application/x-ndjson, chunked): one event per line as
//                     it comes, the usual answer on the last line
// Every request must carry Host 127.0.0.1:PORT once; an Origin header (at
// most one, never empty) on /ipc/invoke must be the server's own; these and
// the token are checked as they came, nothing decoded. Anything else: 403
// with a JSON error, nothing runs.
#include <memory>
#include <string>

#include "shell/application.h"

namespace quintavo::shell {

struct LoopbackAddress {
  int port = 0;        // 0: any free port
  std::string token;   // empty: a fresh random one
};

// Parses QUINTAVO_SERVE ("127.0.0.1:PORT"); throws std::runtime_error otherwise.
LoopbackAddress parse_serve_setting(const std::string& value);

// Binds at once; prints QUINTAVO_URL=... on standard output when started.
std::unique_ptr<Transport> make_loopback_transport(AppHandle& app, const AssetTable& assets,
                                                   LoopbackAddress address);

}  // namespace quintavo::shell
