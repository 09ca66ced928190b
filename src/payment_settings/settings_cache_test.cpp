/*
 * Checks when a loaded settings record is given again and when it is read anew, by counting the
 * reads that reach an in-memory credential store. Each test first saves settings into a temporary
 * folder, then loads them through load_pix_integration. A changed file, a changed secret, a secret
 * that could not be read and a save, even a failed one, must all lead to a new read.
 */
#include "payment_settings/settings_cache.h"

#include <gtest/gtest.h>

#include <atomic>

#include "shell/atomic_file/atomic_file.h"
#include "shell/testing/memory_credential_store.h"
#include "shell/testing/temp_dir.h"

namespace quintavo::payment_settings {
namespace {

using shell::MemoryCredentialStore;

// Counts the reads that reach the store.
class CountingStore : public MemoryCredentialStore {
 public:
  // Counts before delegating, so a read that fails is counted as well.
  std::optional<std::string> get(std::string_view service, std::string_view account) override {
    ++reads;
    return MemoryCredentialStore::get(service, account);
  }
  std::atomic<int> reads{0};
};

const std::string kToken = "APP_USR-7000000000000000-010101-abcdef";

class LoadedSettings : public ::testing::Test {
 protected:
  quintavo::testing::TempDir dir;
  CountingStore store;
  // Holds the address of store, so it is declared after it and goes away first.
  SecretVault vault{&store, std::string(PIX_SECRET_SERVICE)};

  std::filesystem::path file() const { return dir.path() / PIX_INTEGRATION_FILE; }
  std::optional<PixIntegrationConfig> load() { return load_pix_integration(dir.path(), vault); }
  // A failed ASSERT here ends this helper, not the test that called it.
  void save(const std::string& terminal, const std::string& token = kToken) {
    PixIntegrationConfig c;
    c.provider = "mercadopago";
    c.mp_access_token = token;
    c.mp_terminal_id = terminal;
    auto saved = save_pix_integration(dir.path(), c, vault);
    ASSERT_TRUE(saved.is_ok()) << saved.message();
  }
};

TEST_F(LoadedSettings, TenLoadsReadTheStoreOnceAndASaveDropsTheRecord) {
  save("T-1");
  // Reset after the save, so the count covers the loads alone.
  store.reads = 0;
  for (int i = 0; i < 10; ++i) {
    auto loaded = load();
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->mp_terminal_id, "T-1");
    EXPECT_EQ(loaded->mp_access_token, kToken);
  }
  EXPECT_EQ(store.reads, static_cast<int>(PIX_SECRET_KEYS.size())) << "one read of each secret for ten loads";
  // The page's copy holds the marker in place of the token.
  EXPECT_EQ(get_pix_integration(dir.path(), vault)["mpAccessToken"], std::string(KEPT_SECRET_MARKER));
  EXPECT_EQ(store.reads, static_cast<int>(PIX_SECRET_KEYS.size())) << "the page's copy comes from the same record";

  save("T-2", kToken + "-2");
  store.reads = 0;
  EXPECT_EQ(load()->mp_terminal_id, "T-2");
  EXPECT_EQ(load()->mp_access_token, kToken + "-2");
  EXPECT_EQ(store.reads, static_cast<int>(PIX_SECRET_KEYS.size())) << "the save dropped the record once";
}

TEST_F(LoadedSettings, AChangedFileOrStoreIsReadAgain) {
  save("T-1");
  ASSERT_TRUE(load());
  // Another writer replaces the file, as a second program on the folder would.
  ASSERT_TRUE(shell::replace_file_atomically(file(), R"({"provider":"mercadopago","mpTerminalId":"T-9"})").is_ok());
  EXPECT_EQ(load()->mp_terminal_id, "T-9");
  // A secret changed in the store is seen at the next load.
  store.set(vault.service, "mpAccessToken", kToken + "-new");
  EXPECT_EQ(load()->mp_access_token, kToken + "-new");
  // With no file there is no identity to match, so the old record cannot be given again.
  std::filesystem::remove(file());
  EXPECT_FALSE(load());
}

TEST_F(LoadedSettings, ASecretThatCouldNotBeReadIsAskedForAgain) {
  save("T-1");
  store.fail(MemoryCredentialStore::Operation::Get, "mpAccessToken");
  auto loaded = load();
  ASSERT_TRUE(loaded);
  // One unreadable secret leaves its field empty; the record itself still loads.
  EXPECT_EQ(loaded->mp_access_token, std::nullopt);
  store.heal();
  EXPECT_EQ(load()->mp_access_token, kToken) << "an unreachable store is not remembered";
}

TEST_F(LoadedSettings, AFailedSaveDropsTheRecordToo) {
  save("T-1");
  ASSERT_TRUE(load());
  // Only the token's write is made to fail, so the save may stop half done; the next load must
  // read what is really stored.
  store.fail(MemoryCredentialStore::Operation::Set, "mpAccessToken");
  PixIntegrationConfig c;
  c.provider = "none";
  c.mp_access_token = kToken + "-partial";
  c.pb_token = "pb";
  EXPECT_FALSE(save_pix_integration(dir.path(), c, vault).is_ok());
  store.heal();
  store.reads = 0;
  ASSERT_TRUE(load());
  EXPECT_EQ(store.reads, static_cast<int>(PIX_SECRET_KEYS.size()));
}

}  // namespace
}  // namespace quintavo::payment_settings
