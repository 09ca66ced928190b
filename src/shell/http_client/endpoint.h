#pragma once
// An outside origin in force: its build setting, or a test override
// (QUINTAVO_TEST_*), honoured only for http://127.0.0.1:PORT.
#include <chrono>
#include <string>

namespace quintavo::shell::http {

struct Endpoint {
  std::string origin;          // no trailing slash
  bool test_override = false;  // the origin came from a QUINTAVO_TEST_* variable
};

// `build_setting`, or the origin in the environment variable `variable`.
Endpoint endpoint(const char* build_setting, const char* variable);

// The same for a whole address: the override's origin keeps the build
// setting's path ("https://host/a/b" under http://127.0.0.1:PORT gives
// "http://127.0.0.1:PORT/a/b"). `origin` is then the whole address.
Endpoint endpoint_url(const char* build_setting_url, const char* variable);

// The limit of one request to `endpoint`: `setting`, or
// QUINTAVO_TEST_HTTP_TIMEOUT_MS when the origin is a test one.
std::chrono::milliseconds request_time_limit(const Endpoint& endpoint, std::chrono::seconds setting);

}  // namespace quintavo::shell::http
