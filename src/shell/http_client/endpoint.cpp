#include "shell/http_client/endpoint.h"

#include "shell/http_client/http_client.h"

namespace quintavo::shell::http {

Endpoint endpoint(const char* build_setting, const char* variable) {
  if (auto origin = loopback_override(variable)) return {*origin, true};
  return {build_setting, false};
}

std::chrono::milliseconds request_time_limit(const Endpoint& endpoint, std::chrono::seconds setting) {
  if (endpoint.test_override) {
    if (auto limit = test_timeout_override()) return *limit;
  }
  return setting;
}

}  // namespace quintavo::shell::http
