#include "pix_payment/provider_endpoints.h"

#include <cstdlib>

#include "http_client/http_client.h"
#include "pix_build_settings.h"

namespace quintavo::pix {
namespace {

Endpoint endpoint(const char* build_setting, const char* variable) {
  if (auto origin = shell::http::loopback_override(variable)) return {*origin, true};
  return {build_setting, false};
}

}  // namespace

Endpoint mp_api_endpoint() { return endpoint(QUINTAVO_MP_API_BASE, "QUINTAVO_TEST_MP_API_BASE"); }

Endpoint infinitepay_endpoint() {
  return endpoint(QUINTAVO_INFINITEPAY_API_BASE, "QUINTAVO_TEST_INFINITEPAY_API_BASE");
}

std::string pix_payer_email() {
  if (mp_api_endpoint().test_override) {
    if (const char* email = std::getenv("QUINTAVO_TEST_PIX_PAYER_EMAIL")) return email;
  }
  return QUINTAVO_PIX_PAYER_EMAIL;
}

std::chrono::milliseconds request_time_limit(const Endpoint& endpoint, std::chrono::seconds setting) {
  if (endpoint.test_override) {
    if (auto limit = shell::http::test_timeout_override()) return *limit;
  }
  return setting;
}

std::chrono::seconds pix_http_timeout_setting() { return std::chrono::seconds(QUINTAVO_PIX_HTTP_TIMEOUT_SECS); }

}  // namespace quintavo::pix
