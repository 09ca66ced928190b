#pragma once
// Where the payment settings keep their secrets: the desktop's store under
// com.quintavo.app.pix, or (in tests) another store or service name.
#include <string>
#include <string_view>

#include "shell/credentials/credential_store.h"

namespace quintavo::payment_settings {

inline constexpr std::string_view PIX_SECRET_SERVICE = "com.quintavo.app.pix";

struct SecretVault {
  shell::CredentialStore* store;
  std::string service;
  static SecretVault system();
};

}  // namespace quintavo::payment_settings
