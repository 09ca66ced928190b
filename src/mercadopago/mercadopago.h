#pragma once
// What the PIX charges and the Point terminal share at Mercado Pago.
#include <cstddef>
#include <string_view>

#include "shell/http_client/endpoint.h"

namespace quintavo::mercadopago {

// Mercado Pago begins its production access tokens with this.
inline constexpr std::string_view MP_PRODUCTION_TOKEN_PREFIX = "APP_USR-";
inline constexpr std::size_t MIN_MP_ACCESS_TOKEN_BYTES = 21;

inline constexpr std::string_view NO_ACCESS_TOKEN_TEXT = "Access Token do Mercado Pago não configurado";

// MP_API_BASE, or QUINTAVO_TEST_MP_API_BASE.
shell::http::Endpoint mp_api_endpoint();

// Begins with the production prefix and is at least MIN_MP_ACCESS_TOKEN_BYTES long.
bool is_production_token(std::string_view token);

}  // namespace quintavo::mercadopago
