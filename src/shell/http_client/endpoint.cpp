/*
 * Picks between a built-in address and a loopback test override, and records which one won,
 * because request_time_limit reads the test time limit only for an overridden endpoint.
 */
#include "shell/http_client/endpoint.h"

#include "shell/http_client/http_client.h"

namespace quintavo::shell::http {

Endpoint endpoint(const char* build_setting, const char* variable) {
  if (auto origin = loopback_override(variable)) return {*origin, true};
  return {build_setting, false};
}

Endpoint endpoint_url(const char* build_setting_url, const char* variable) {
  auto origin = loopback_override(variable);
  if (!origin) return {build_setting_url, false};
  std::string_view url = build_setting_url;
  auto scheme = url.find("://");
  auto path = scheme == std::string_view::npos ? std::string_view::npos : url.find('/', scheme + 3);
  return {*origin + std::string(path == std::string_view::npos ? std::string_view("/") : url.substr(path)), true};
}

std::chrono::milliseconds request_time_limit(const Endpoint& endpoint, std::chrono::seconds setting) {
  if (endpoint.test_override) {
    if (auto limit = test_timeout_override()) return *limit;
  }
  return setting;
}

}  // namespace quintavo::shell::http
