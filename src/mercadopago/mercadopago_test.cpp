/*
 * Checks the token test at its length limit and the rule for replacing the API origin through the
 * environment.
 */
#include "mercadopago/mercadopago.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

namespace quintavo::mercadopago {
namespace {

TEST(MercadoPago, ProductionTokens) {
  // The 8 prefix bytes plus 13 digits make 21, the minimum; one digit fewer fails, and the
  // lower-case row shows that the prefix is compared byte for byte.
  const std::pair<const char*, bool> cases[] = {
      {"APP_USR-1234567890123", true},  // 21 bytes
      {"APP_USR-123456789012", false},  // 20 bytes
      {"TEST-12345678901234567890", false},
      {"app_usr-1234567890123", false},
      {"", false},
  };
  for (const auto& [token, production] : cases) EXPECT_EQ(is_production_token(token), production) << token;
}

TEST(MercadoPago, OriginOverriddenOnlyByALoopbackOrigin) {
  ::unsetenv("QUINTAVO_TEST_MP_API_BASE");
  // Taken while the variable is unset, so the ignored override can be compared with whatever
  // origin the build was given.
  const std::string built = mp_api_endpoint().origin;  // the build setting
  EXPECT_FALSE(mp_api_endpoint().test_override);
  ::setenv("QUINTAVO_TEST_MP_API_BASE", "https://elsewhere.example", 1);
  EXPECT_EQ(mp_api_endpoint().origin, built);
  EXPECT_FALSE(mp_api_endpoint().test_override);
  ::setenv("QUINTAVO_TEST_MP_API_BASE", "http://127.0.0.1:4567", 1);
  EXPECT_EQ(mp_api_endpoint().origin, "http://127.0.0.1:4567");
  EXPECT_TRUE(mp_api_endpoint().test_override);
  ::unsetenv("QUINTAVO_TEST_MP_API_BASE");
}

}  // namespace
}  // namespace quintavo::mercadopago
