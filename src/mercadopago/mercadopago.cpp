/*
 * Supplies the Mercado Pago API endpoint and judges a token by its length and prefix alone,
 * without asking the service.
 */
#include "mercadopago/mercadopago.h"

#include "mercadopago_build_settings.h"

namespace quintavo::mercadopago {

shell::http::Endpoint mp_api_endpoint() {
  return shell::http::endpoint(QUINTAVO_MP_API_BASE, "QUINTAVO_TEST_MP_API_BASE");
}

bool is_production_token(std::string_view token) {
  return token.size() >= MIN_MP_ACCESS_TOKEN_BYTES && token.starts_with(MP_PRODUCTION_TOKEN_PREFIX);
}

}  // namespace quintavo::mercadopago
