#pragma once
// The PIX providers' settings in force besides Mercado Pago's origin
// (src/mercadopago): the build settings, or a test override (QUINTAVO_TEST_*),
// honoured only for http://127.0.0.1:PORT.
#include <chrono>
#include <string>

#include "shell/http_client/endpoint.h"

namespace quintavo::pix {

// INFINITEPAY_API_BASE, QUINTAVO_TEST_INFINITEPAY_API_BASE.
shell::http::Endpoint infinitepay_endpoint();

// PIX_PAYER_EMAIL; QUINTAVO_TEST_PIX_PAYER_EMAIL counts only while the
// Mercado Pago origin is a test one.
std::string pix_payer_email();

// PIX_HTTP_TIMEOUT_SECS.
std::chrono::seconds pix_http_timeout_setting();

}  // namespace quintavo::pix
