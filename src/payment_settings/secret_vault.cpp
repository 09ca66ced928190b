/*
 * Joins the desktop's credential store, held by pointer, with the PIX service name.
 */
#include "payment_settings/secret_vault.h"

namespace quintavo::payment_settings {

SecretVault SecretVault::system() {
  return SecretVault{&shell::system_credential_store(), std::string(PIX_SECRET_SERVICE)};
}

}  // namespace quintavo::payment_settings
