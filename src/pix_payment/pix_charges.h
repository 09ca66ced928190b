#pragma once
// PIX charges at the provider chosen in the settings: Mercado Pago (a PIX
// payment) or InfinitePay (a payment link with a locally drawn QR code).
// Each body blocks while it waits on the provider: run it on the blocking
// pool (shell::http::run_on_blocking_pool), one call per task.
#include <filesystem>
#include <optional>
#include <string>

#include "shell/json.h"
#include "shell/status.h"
#include "payment_settings/pix_integration.h"

namespace quintavo::pix {

using payment_settings::PixIntegrationConfig;
using payment_settings::SecretVault;

inline constexpr std::string_view DEFAULT_CHARGE_DESCRIPTION = "Venda Quintavo";

// The command create_pix_charge: answers PixCharge {paymentId, qrCode, qrCodeBase64}.
shell::Result<Json> create_pix_charge(const std::filesystem::path& data_dir, double amount,
                                      std::optional<std::string> description,
                                      const SecretVault& vault = SecretVault::system());

// The work of create_pix_charge once the settings are loaded.
shell::Result<Json> create_pix_charge_for_provider(const PixIntegrationConfig& config, double amount,
                                                   const std::optional<std::string>& description);

// The command check_pix_charge: answers PixChargeStatus {status}.
shell::Result<Json> check_pix_charge(const std::filesystem::path& data_dir, const std::string& payment_id,
                                     const SecretVault& vault = SecretVault::system());

// "quintavo-" and the nanoseconds since 1970 (0 before that).
std::string new_external_reference();

}  // namespace quintavo::pix
