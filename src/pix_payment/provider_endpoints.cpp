/*
 * Answers each call from the build settings, letting environment variables replace them for tests;
 * nothing is cached between calls.
 */
#include "pix_payment/provider_endpoints.h"

#include <cstdlib>

#include "mercadopago/mercadopago.h"
#include "pix_build_settings.h"

namespace quintavo::pix {

shell::http::Endpoint infinitepay_endpoint() {
  return shell::http::endpoint(QUINTAVO_INFINITEPAY_API_BASE, "QUINTAVO_TEST_INFINITEPAY_API_BASE");
}

std::string pix_payer_email() {
  if (mercadopago::mp_api_endpoint().test_override) {
    // A variable that is set but empty still counts here and gives an empty address.
    if (const char* email = std::getenv("QUINTAVO_TEST_PIX_PAYER_EMAIL")) return email;
  }
  return QUINTAVO_PIX_PAYER_EMAIL;
}

std::chrono::seconds pix_http_timeout_setting() { return std::chrono::seconds(QUINTAVO_PIX_HTTP_TIMEOUT_SECS); }

}  // namespace quintavo::pix
