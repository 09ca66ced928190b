#pragma once
// The payment settings as this process last loaded them, one record per
// (folder, store, service). A record is given again only while its file is the
// same file, unchanged, and its store has had no set or remove since; every
// save drops them all. So a status check polled every few seconds reads
// neither the file nor the six secrets again.
#include <filesystem>
#include <functional>
#include <optional>

#include "payment_settings/pix_integration.h"
#include "payment_settings/secret_vault.h"

namespace quintavo::payment_settings {

// What one load gave: the record, and whether it may be kept (false when a
// secret could not be read, so a store that was briefly unreachable is asked
// again next time).
struct LoadedRecord {
  std::optional<PixIntegrationConfig> record;
  bool keep = false;
};

// The cached record for the settings file at `file`, or else the one `load`
// gives (kept when it says so).
std::optional<PixIntegrationConfig> cached_record(const std::filesystem::path& file, const SecretVault& vault,
                                                  const std::function<LoadedRecord()>& load);

// Forgets every record; a load that was running meanwhile keeps nothing.
void drop_cached_records();

}  // namespace quintavo::payment_settings
