#pragma once
// The HTTP server of the loopback transport: the library's server, with each
// connection read and written through a ConnectionStream.
//   - The headers named at construction reach every handler exactly as they
//     came (the library decodes percent escapes and drops empty values): each
//     of their lines, in order, nothing decoded. A head that is not well
//     formed keeps none of them.
//   - An answer is written for as long as its reader keeps taking bytes; one
//     whose reader takes nothing for answer_write_limit() is cut off.
//   - Answers go out uncompressed: their bytes never leave the machine, and
//     the library would compress a large answer for minutes (brotli at its
//     slowest level) before its first byte.
#include <httplib.h>

#include <chrono>
#include <string>
#include <vector>

namespace quintavo::shell {

// The build setting QUINTAVO_LOOPBACK_WRITE_LIMIT_MS, or
// QUINTAVO_TEST_LOOPBACK_WRITE_LIMIT_MS when set to a whole number of ms.
std::chrono::milliseconds answer_write_limit();

class LoopbackServer final : public httplib::Server {
 public:
  explicit LoopbackServer(std::vector<std::string> raw_headers);

 private:
  bool process_and_close_socket(socket_t sock) override;
  void keep_raw_headers(httplib::Request& req, const std::string& head) const;

  std::vector<std::string> raw_headers_;
  std::chrono::milliseconds write_limit_;
};

}  // namespace quintavo::shell
