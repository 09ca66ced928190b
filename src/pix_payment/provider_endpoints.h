#pragma once
// The outside origins and time limits in force: the build settings, or a test
// override (QUINTAVO_TEST_*), honoured only for http://127.0.0.1:PORT.
#include <chrono>
#include <string>

namespace quintavo::pix {

struct Endpoint {
  std::string origin;          // no trailing slash
  bool test_override = false;  // the origin came from a QUINTAVO_TEST_* variable
};

Endpoint mp_api_endpoint();       // MP_API_BASE, QUINTAVO_TEST_MP_API_BASE
Endpoint infinitepay_endpoint();  // INFINITEPAY_API_BASE, QUINTAVO_TEST_INFINITEPAY_API_BASE

// PIX_PAYER_EMAIL; QUINTAVO_TEST_PIX_PAYER_EMAIL counts only while the
// Mercado Pago origin is a test one.
std::string pix_payer_email();

// The limit of one request to `endpoint`: `setting`, or
// QUINTAVO_TEST_HTTP_TIMEOUT_MS when the origin is a test one.
std::chrono::milliseconds request_time_limit(const Endpoint& endpoint, std::chrono::seconds setting);

// PIX_HTTP_TIMEOUT_SECS.
std::chrono::seconds pix_http_timeout_setting();

}  // namespace quintavo::pix
