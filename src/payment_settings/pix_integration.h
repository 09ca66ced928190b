#pragma once
// The payment-integration settings record: its non-secret fields in
// pix_integration.json in the application folder, its six secrets in the
// credential store (service com.quintavo.app.pix, account = the field's key),
// kept by the shell's settings-with-secrets code from one field table.
#include <array>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/json.h"
#include "shell/status.h"
#include "payment_settings/secret_vault.h"
#include "shell/secret_settings/secret_settings.h"

namespace quintavo::payment_settings {

inline constexpr std::string_view PIX_INTEGRATION_FILE = "pix_integration.json";
// Stands for a stored secret in what the page sees; sent back, it keeps the secret.
using shell::KEPT_SECRET_MARKER;
using shell::VAULT_FAILURE_TEXT;
// Refusal of a save whose PlugPag library path the host's dialog never answered.
inline constexpr std::string_view PICK_PLUGPAG_LIBRARY_TEXT = "Escolha a PPPagSeguro.dll pelo botão Selecionar.";

struct PixIntegrationConfig {
  std::string provider;
  std::optional<std::string> infinite_handle;
  std::optional<std::string> efi_client_id;
  std::optional<std::string> efi_client_secret;
  std::optional<std::string> efi_cert_path;
  std::optional<bool> efi_sandbox;
  std::optional<std::string> mp_access_token;
  std::optional<std::string> mp_refresh_token;
  std::optional<std::string> mp_oauth_user_id;
  std::optional<std::string> mp_point_access_token;
  std::optional<std::string> mp_terminal_id;
  std::optional<bool> mp_point_enabled;
  std::optional<std::string> pb_token;
  std::optional<std::string> pb_terminal_model;
  std::optional<std::string> pb_com_port;
  std::optional<std::string> pb_dll_path;
  std::optional<bool> pb_plugpag_enabled;
  std::optional<std::string> inter_client_id;
  std::optional<std::string> inter_client_secret;
  std::optional<std::string> inter_cert_path;
  std::optional<std::string> inter_account_number;
  std::optional<bool> inter_sandbox;

  bool operator==(const PixIntegrationConfig&) const = default;
};

// The keys of the six secrets, in the fixed order they are read and written.
inline constexpr std::array<std::string_view, 6> PIX_SECRET_KEYS = {
    "efiClientSecret", "mpAccessToken", "mpRefreshToken", "mpPointAccessToken", "pbToken", "interClientSecret"};

// The secret field of `config` named by one of PIX_SECRET_KEYS.
std::optional<std::string>& secret_field(PixIntegrationConfig& config, std::string_view key);

// The secrets `config` holds, as they are and as a save tidies them: what a
// line quoting a provider's answer masks (shell::mask_secrets).
std::vector<std::string> secret_values(const PixIntegrationConfig& config);

// Decodes the record from a JSON object (keys in any order, unknown keys
// ignored, missing or null meaning absent) or from the positional form (an
// array of exactly 22 values in declaration order). A failure names the key.
shell::Result<PixIntegrationConfig> decode_pix_integration(const Json& value);

// Reads the settings file's text: the strict reader (a key given twice or
// trailing garbage refuses it), then decode_pix_integration; the secret keys
// are discarded, whatever they hold.
std::optional<PixIntegrationConfig> read_pix_integration_text(std::string_view text);

// All 22 keys in declaration order, absent values as null.
Json pix_integration_json(const PixIntegrationConfig& config);

// The file's full path; the folder is created first. Fails when the folder
// cannot be made.
shell::Result<std::filesystem::path> pix_integration_path(const std::filesystem::path& data_dir);

// How a save tidies each secret: white space, then quotation marks and
// apostrophes, at both ends.
using shell::normalize_secret;

// The in-process loader of the payment commands: the file and the real
// secrets, or nothing when there is no usable file. Never fails otherwise: a
// secret the store lacks or cannot give is absent. The record is kept in the
// process until the file or the store changes or a save drops it
// (settings_cache.h); a load that could not read a secret is not kept.
std::optional<PixIntegrationConfig> load_pix_integration(const std::filesystem::path& data_dir,
                                                         const SecretVault& vault = SecretVault::system());

// The command get_pix_integration: the record as the page sees it, each
// stored secret replaced by KEPT_SECRET_MARKER, or null without a usable file.
Json get_pix_integration(const std::filesystem::path& data_dir, const SecretVault& vault = SecretVault::system());

// The command save_pix_integration: a PlugPag library path is taken only when
// the host's open dialog answered it this run for the "dll" filter, or when it
// is the stored one (else PICK_PLUGPAG_LIBRARY_TEXT, nothing written); a secret
// sent as KEPT_SECRET_MARKER keeps the stored value; then normalisation, the Mercado Pago token checks, the
// secrets to the store (a failure refuses the save before the file is
// touched) and the file, replaced atomically. Answers null. Whatever its
// result, the save drops the loaded records of the process.
shell::Result<Json> save_pix_integration(const std::filesystem::path& data_dir, PixIntegrationConfig config,
                             const SecretVault& vault = SecretVault::system());

}  // namespace quintavo::payment_settings
