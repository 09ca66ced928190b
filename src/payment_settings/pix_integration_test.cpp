/*
 * Exercises the settings record from end to end: text in the file, secrets in the store, and what
 * the loader and the page get back. Most tests share a fixture with a temporary folder and an
 * in-memory credential store, whose operations can be made to fail on demand. Parameterised suites
 * cover the reader, the tidying of secrets and the token checks; the others save, load again and
 * compare file and store. One test near the end runs the same round trip against the system's real
 * credential store under a service name of its own.
 */
#include "payment_settings/pix_integration.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <random>

#include "shell/atomic_file/atomic_file.h"
#include "shell/testing/memory_credential_store.h"
#include "shell/testing/temp_dir.h"

namespace quintavo::payment_settings {
namespace {

using shell::MemoryCredentialStore;
using Op = MemoryCredentialStore::Operation;

const std::string kToken21 = "APP_USR-1234567890123";  // exactly MIN_MP_ACCESS_TOKEN_BYTES
// Eight prefix bytes and twelve digits make 20, one short of the minimum, so this token and
// kToken21 stand on either side of the limit.
const std::string kToken20 = "APP_USR-123456789012";
const std::string kPointToken = "APP_USR-point-000000000001";

using quintavo::testing::write_file;

std::string file_text(const std::filesystem::path& path) { return shell::read_whole_file(path).value_or("<none>"); }

// Compares a secret without printing it.
void expect_secret(const std::optional<std::string>& got, const std::optional<std::string>& expected,
                   const std::string& what) {
  EXPECT_EQ(got.has_value(), expected.has_value()) << what << (got ? ": present" : ": absent");
  if (got && expected) {
    // The comparison is reduced to a bool first; EXPECT_EQ on the two strings would print both
    // secrets when it fails.
    EXPECT_TRUE(*got == *expected) << what << ": differs from the expected secret";
  }
}

// Google Test builds a new fixture for each test, so files and stored secrets do not carry over
// from one to the next. vault holds the address of store, which is therefore declared before it
// and destroyed after it.
class PixSettings : public ::testing::Test {
 protected:
  quintavo::testing::TempDir dir;
  MemoryCredentialStore store;
  SecretVault vault{&store, std::string(PIX_SECRET_SERVICE)};

  std::filesystem::path file() const { return dir.path() / "pix_integration.json"; }
  // Looks into the store directly, past the loader and its cache, so a test can tell what a save
  // really left there. A missing entry gives an absent value.
  std::optional<std::string> stored(std::string_view key) {
    return store.contains(vault.service, key) ? store.get(vault.service, key) : std::nullopt;
  }
  shell::Result<Json> save(PixIntegrationConfig config) {
    return save_pix_integration(dir.path(), std::move(config), vault);
  }
};

// With the default token this is the smallest record that passes the Mercado Pago check. Tests
// pass another token, a marker or nothing to make it fail or to keep a stored one.
PixIntegrationConfig mercadopago(std::optional<std::string> token = kToken21) {
  PixIntegrationConfig c;
  c.provider = "mercadopago";
  c.mp_access_token = std::move(token);
  return c;
}

constexpr const char* kAllNull =
    R"({"provider":"efi","infiniteHandle":null,"efiClientId":null,"efiClientSecret":null,"efiCertPath":null,)"
    R"("efiSandbox":null,"mpAccessToken":null,"mpRefreshToken":null,"mpOauthUserId":null,)"
    R"("mpPointAccessToken":null,"mpTerminalId":null,"mpPointEnabled":null,"pbToken":null,)"
    R"("pbTerminalModel":null,"pbComPort":null,"pbDllPath":null,"pbPlugpagEnabled":null,"interClientId":null,)"
    R"("interClientSecret":null,"interCertPath":null,"interAccountNumber":null,"interSandbox":null})";

struct ReadCase {
  const char* name;
  std::string text;
  std::optional<std::string> provider;  // empty: the file loads as nothing
};

// Google Test finds this overload by argument lookup and shows the case's name in a failure, not
// the contents of the struct.
void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

class PixSettingsReader : public PixSettings, public ::testing::WithParamInterface<ReadCase> {};

// Puts each text in place as the settings file and asks both the loader and the page command,
// which must agree on whether there is a usable record.
TEST_P(PixSettingsReader, ReadsOnlySoundRecords) {
  const auto& c = GetParam();
  write_file(file(), c.text);
  auto loaded = load_pix_integration(dir.path(), vault);
  // An ASSERT, not an EXPECT: past this line a loaded record implies that the case has a provider,
  // so *c.provider can be read.
  ASSERT_EQ(loaded.has_value(), c.provider.has_value());
  if (loaded) {
    EXPECT_EQ(loaded->provider, *c.provider);
  }
  EXPECT_EQ(get_pix_integration(dir.path(), vault).is_null(), !c.provider.has_value());
}

// Builds the array form with count values: the provider, then "loja", then nulls. positional(3)
// gives ["infinitepay","loja",null]; the cases use 22, the one accepted length, and its neighbours
// 21 and 23.
std::string positional(std::size_t count, const char* provider = R"("infinitepay")") {
  std::string text = "[";
  text += provider;
  for (std::size_t i = 1; i < count; ++i) text += i == 1 ? R"(,"loja")" : ",null";
  return text + "]";
}

// One bad field refuses the whole record: a wrong type, a repeated key or a cut-off text is not
// repaired or skipped. Unknown keys, any key order and trailing white space are accepted, and the
// provider's spelling is kept without being checked against a list.
INSTANTIATE_TEST_SUITE_P(
    Cases, PixSettingsReader,
    ::testing::Values(ReadCase{"all_keys", kAllNull, "efi"},
                      ReadCase{"only_provider", R"({"provider":"infinitepay"})", "infinitepay"},
                      ReadCase{"keys_in_any_order_and_unknown_key",
                               R"({"mpTerminalId":"T1","extra":{"a":[1]},"provider":"mercadopago","efiSandbox":true})",
                               "mercadopago"},
                      ReadCase{"provider_kept_as_given", R"({"provider":"MercadoPago"})", "MercadoPago"},
                      ReadCase{"trailing_blanks", "{\"provider\":\"none\"}\r\n \t\n", "none"},
                      ReadCase{"positional_form", positional(22), "infinitepay"},
                      ReadCase{"duplicate_key", R"({"provider":"none","mpTerminalId":"a","mpTerminalId":"b"})",
                               std::nullopt},
                      ReadCase{"duplicate_provider", R"({"provider":"none","provider":"efi"})", std::nullopt},
                      ReadCase{"trailing_x", R"({"provider":"none"}x)", std::nullopt},
                      ReadCase{"missing_provider", R"({"mpTerminalId":"T1"})", std::nullopt},
                      ReadCase{"null_provider", R"({"provider":null})", std::nullopt},
                      ReadCase{"numeric_provider", R"({"provider":3})", std::nullopt},
                      ReadCase{"text_where_boolean", R"({"provider":"none","efiSandbox":"true"})", std::nullopt},
                      ReadCase{"number_where_text", R"({"provider":"none","mpTerminalId":12})", std::nullopt},
                      ReadCase{"positional_21_values", positional(21), std::nullopt},
                      ReadCase{"positional_23_values", positional(23), std::nullopt},
                      ReadCase{"positional_null_provider", positional(22, "null"), std::nullopt},
                      ReadCase{"empty_file", "", std::nullopt},
                      ReadCase{"not_an_object", R"("mercadopago")", std::nullopt},
                      ReadCase{"half_written", R"({"provider":"mercadopago","mpTermi)", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PixSettings, NoFileLoadsAsNothing) {
  EXPECT_FALSE(load_pix_integration(dir.path(), vault));
  EXPECT_TRUE(get_pix_integration(dir.path(), vault).is_null());
  // Two folder levels are missing here. Asking for the path creates the folder, but there is still
  // no file in it, so the answer stays nothing and not an error.
  EXPECT_FALSE(load_pix_integration(dir.path() / "missing" / "deeper", vault));
}

// Sets all six secrets and only some of the plain fields, so the expected text shows three things
// at once: secrets as null, absent fields as null, and false kept apart from null in efiSandbox.
TEST_F(PixSettings, SavedFileIsCompactInDeclarationOrderWithoutSecrets) {
  PixIntegrationConfig c;
  c.provider = "infinitepay";
  c.infinite_handle = "$loja";
  c.efi_client_secret = "efi-secret";
  c.efi_sandbox = false;
  c.mp_access_token = kToken21;
  c.mp_refresh_token = "TG-refresh";
  c.mp_oauth_user_id = "123";
  c.mp_point_access_token = kPointToken;
  c.mp_terminal_id = "PAX_A910__SMARTPOS1234";
  c.mp_point_enabled = true;
  c.pb_token = "pb";
  c.pb_com_port = "COM3";
  c.inter_client_secret = "inter";
  c.inter_sandbox = true;
  ASSERT_TRUE(save(c).is_ok());
  EXPECT_EQ(file_text(file()),
            R"({"provider":"infinitepay","infiniteHandle":"$loja","efiClientId":null,"efiClientSecret":null,)"
            R"("efiCertPath":null,"efiSandbox":false,"mpAccessToken":null,"mpRefreshToken":null,)"
            R"("mpOauthUserId":"123","mpPointAccessToken":null,"mpTerminalId":"PAX_A910__SMARTPOS1234",)"
            R"("mpPointEnabled":true,"pbToken":null,"pbTerminalModel":null,"pbComPort":"COM3","pbDllPath":null,)"
            R"("pbPlugpagEnabled":null,"interClientId":null,"interClientSecret":null,"interCertPath":null,)"
            R"("interAccountNumber":null,"interSandbox":true})");
  auto loaded = load_pix_integration(dir.path(), vault);
  ASSERT_TRUE(loaded);
  // The defaulted comparison covers the secrets too. They hold no outer blanks or quotes, so
  // tidying leaves them as they were and the records can be equal. EXPECT_TRUE keeps them out of a
  // failure's output.
  EXPECT_TRUE(*loaded == c) << "the loader gives back the record with its real secrets";
  // One entry for each of PIX_SECRET_KEYS; the plain fields add none.
  EXPECT_EQ(store.size(), 6u);
  // Nothing but the settings file is left in the folder.
  std::size_t entries = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path())) ++entries;
  // A temporary file left behind by the atomic replacement would raise the count to 2.
  EXPECT_EQ(entries, 1u);
}

TEST_F(PixSettings, UnknownKeyVanishesAtTheNextSave) {
  write_file(file(), R"({"provider":"none","legacy":1})");
  auto loaded = load_pix_integration(dir.path(), vault);
  ASSERT_TRUE(loaded);
  // The decoder drops the unknown key and the save writes only the table's keys, so a load
  // followed by a save is enough to lose it.
  ASSERT_TRUE(save(*loaded).is_ok());
  EXPECT_EQ(file_text(file()).find("legacy"), std::string::npos);
}

TEST_F(PixSettings, SecretWrittenIntoTheFileByHandIsIgnored) {
  store.set(vault.service, "mpAccessToken", kToken21);
  // The file tries both ways in: mpAccessToken competes with a different value in the store, and
  // pbToken has no store entry that could hide it. Neither file value may come through.
  write_file(file(), R"({"provider":"mercadopago","mpAccessToken":"APP_USR-from-the-file-0000","pbToken":"file"})");
  auto loaded = load_pix_integration(dir.path(), vault);
  ASSERT_TRUE(loaded);
  expect_secret(loaded->mp_access_token, kToken21, "mpAccessToken comes from the store");
  expect_secret(loaded->pb_token, std::nullopt, "pbToken is absent without a store entry");
  auto page = get_pix_integration(dir.path(), vault);
  EXPECT_EQ(page["mpAccessToken"], std::string(KEPT_SECRET_MARKER));
  EXPECT_TRUE(page["pbToken"].is_null());
}

TEST_F(PixSettings, PageSeesMarkersNeverSecrets) {
  PixIntegrationConfig c = mercadopago();
  c.mp_refresh_token = "TG-refresh-token";
  ASSERT_TRUE(save(c).is_ok());
  auto page = get_pix_integration(dir.path(), vault);
  ASSERT_TRUE(page.is_object());
  EXPECT_EQ(page.size(), 22u);
  // Shows that the object keeps declaration order; sorted by name it would begin with efiCertPath.
  EXPECT_EQ(page.begin().key(), "provider");
  EXPECT_EQ(page["provider"], "mercadopago");
  for (auto key : PIX_SECRET_KEYS) {
    const std::string k(key);
    if (k == "mpAccessToken" || k == "mpRefreshToken") {
      EXPECT_EQ(page[k], std::string(KEPT_SECRET_MARKER)) << k;
    } else {
      EXPECT_TRUE(page[k].is_null()) << k;
    }
  }
  // Searches the whole serialised record, so a secret that turned up under a wrong key would be
  // caught as well.
  const std::string dumped = page.dump();
  EXPECT_EQ(dumped.find(kToken21), std::string::npos) << "the access token reached the page";
  EXPECT_EQ(dumped.find("TG-refresh-token"), std::string::npos) << "the refresh token reached the page";
}

TEST_F(PixSettings, MarkerSentBackKeepsTheStoredSecret) {
  PixIntegrationConfig c = mercadopago();
  c.mp_point_enabled = true;
  // Both tokens are stored and the Point is enabled, so the second save below must pass both token
  // checks. It sends only markers for them, and passes because the stored values are put back
  // before the checks run.
  c.mp_point_access_token = kPointToken;
  ASSERT_TRUE(save(c).is_ok());
  // The page edits one plain field and sends the record back as it was loaded.
  auto page = get_pix_integration(dir.path(), vault);
  page["mpTerminalId"] = "T-2";
  auto decoded = decode_pix_integration(page);
  ASSERT_TRUE(decoded.is_ok()) << decoded.message();
  auto saved = save(*decoded);
  ASSERT_TRUE(saved.is_ok()) << saved.message();
  auto loaded = load_pix_integration(dir.path(), vault);
  ASSERT_TRUE(loaded);
  expect_secret(loaded->mp_access_token, kToken21, "mpAccessToken");
  expect_secret(loaded->mp_point_access_token, kPointToken, "mpPointAccessToken");
  EXPECT_EQ(loaded->mp_terminal_id, "T-2");
  // A marker for a secret that was never stored stays absent.
  PixIntegrationConfig none;
  none.provider = "none";
  none.pb_token = std::string(KEPT_SECRET_MARKER);
  // This save covers two cases: the pbToken marker has no stored value to keep, and the two tokens
  // saved earlier are absent from the record. Nothing is stored for the first, and mpAccessToken
  // is deleted.
  ASSERT_TRUE(save(none).is_ok());
  EXPECT_FALSE(store.contains(vault.service, "pbToken"));
  EXPECT_FALSE(store.contains(vault.service, "mpAccessToken")) << "a save deletes the secrets the record lacks";
}

TEST_F(PixSettings, MarkerWithAnUnreadableStoreRefusesTheSave) {
  ASSERT_TRUE(save(mercadopago()).is_ok());
  const std::string before = file_text(file());
  // To keep the marked token the save has to read it first. With that read failing it cannot tell
  // a missing secret from an unreadable one, and going on could delete a good token, so it must
  // refuse.
  store.fail(Op::Get, "mpAccessToken");
  auto c = mercadopago(std::string(KEPT_SECRET_MARKER));
  c.mp_terminal_id = "T-9";
  auto saved = save(c);
  ASSERT_FALSE(saved.is_ok());
  EXPECT_EQ(saved.message(), VAULT_FAILURE_TEXT);
  EXPECT_EQ(file_text(file()), before);
  // The injected failure also affects the test's own look into the store, so it is lifted before
  // the token is read back.
  store.heal();
  expect_secret(stored("mpAccessToken"), kToken21, "the stored token survives");
}

// sent is what the page hands over and stored what the credential store holds afterwards; an
// absent stored value means that the entry must be gone.
struct NormaliseCase {
  const char* name;
  std::string sent;
  std::optional<std::string> stored;
};

// Parameters name themselves only: a failing case must not print its secrets.
void PrintTo(const NormaliseCase& c, std::ostream* os) { *os << c.name; }

class SecretNormalisation : public PixSettings, public ::testing::WithParamInterface<NormaliseCase> {};

TEST_P(SecretNormalisation, TrimsBlanksThenQuotes) {
  const auto& c = GetParam();
  // An older value is stored beforehand, so the cases that end up absent prove that the save
  // removed the entry, not merely that it wrote none.
  store.set(vault.service, "pbToken", "old-value");
  PixIntegrationConfig config;
  config.provider = "pagbank";
  config.pb_token = c.sent;
  ASSERT_TRUE(save(config).is_ok());
  expect_secret(stored("pbToken"), c.stored, c.name);
  expect_secret(load_pix_integration(dir.path(), vault)->pb_token, c.stored, c.name);
}

// The order of the two steps decides the results. In "\" tok \"" the outer characters are quotes,
// so the white-space step finds nothing; the quotes then go and " tok " keeps its blanks. In "
// \"''\"\t" the blanks go first, then all four marks, and the empty rest counts as absent.
INSTANTIATE_TEST_SUITE_P(Cases, SecretNormalisation,
                         ::testing::Values(NormaliseCase{"blank_quote_token_quote_blank", " \"tok-123\" ", "tok-123"},
                                           NormaliseCase{"several_quotes_and_apostrophes", "'\"'tok'\"", "tok"},
                                           NormaliseCase{"quote_inside_is_kept", "to\"k", "to\"k"},
                                           NormaliseCase{"unicode_white_space", "\u00a0\u3000tok\u2003\n", "tok"},
                                           NormaliseCase{"blank_inside_quotes_stays", "\" tok \"", " tok "},
                                           NormaliseCase{"only_blanks_and_quotes", " \"''\"\t", std::nullopt},
                                           NormaliseCase{"empty", "", std::nullopt},
                                           NormaliseCase{"plain", "tok", "tok"}),
                         [](const auto& info) { return std::string(info.param.name); });

struct CheckCase {
  const char* name;
  PixIntegrationConfig config;
  const char* error;  // nullptr: accepted
};

void PrintTo(const CheckCase& c, std::ostream* os) { *os << c.name; }

class TokenChecks : public PixSettings, public ::testing::WithParamInterface<CheckCase> {};

// Starts from a known file and one stored secret that the configs under test do not hold. A save
// that got as far as the store would delete that secret, so its survival shows that the refusal
// came earlier.
TEST_P(TokenChecks, RefuseIncompleteTokensAndWriteNothing) {
  const auto& c = GetParam();
  write_file(file(), R"({"provider":"none"})");
  store.set(vault.service, "efiClientSecret", "kept");
  auto saved = save(c.config);
  if (!c.error) {
    EXPECT_TRUE(saved.is_ok()) << saved.message();
    // An accepted save has replaced the file and cleared the old secret, so the checks below hold
    // for refusals only.
    return;
  }
  ASSERT_FALSE(saved.is_ok());
  EXPECT_EQ(saved.message(), c.error);
  EXPECT_EQ(file_text(file()), R"({"provider":"none"})");
  EXPECT_TRUE(store.contains(vault.service, "efiClientSecret")) << "a refused save changes no secret";
  // Still one entry: no token from the refused record was added either.
  EXPECT_EQ(store.size(), 1u);
}

// The provider defaults to "none", which switches off the main token's check; what is refused then
// comes from the Point check alone.
PixIntegrationConfig point(std::optional<std::string> main, std::optional<std::string> point_token,
                           std::string provider = "none") {
  PixIntegrationConfig c;
  c.provider = std::move(provider);
  c.mp_access_token = std::move(main);
  c.mp_point_access_token = std::move(point_token);
  c.mp_point_enabled = true;
  return c;
}

// Both messages are written out in full, prefix included, so a change to the wording or to
// MP_PRODUCTION_TOKEN_PREFIX shows up here.
constexpr const char* kMainText = "Cole o Access Token de produção completo, iniciado por APP_USR-.";
constexpr const char* kPointText = "Cole o Access Token completo da conta da Point, iniciado por APP_USR-.";

// The Point cases follow the fallback: a token of three blanks is tidied to absent, so kToken21 is
// tested and passes, while an invalid Point token is refused even beside a valid main one. In the
// last case both checks would refuse, and the provider's comes first.
INSTANTIATE_TEST_SUITE_P(
    Cases, TokenChecks,
    ::testing::Values(CheckCase{"twenty_one_bytes_pass", mercadopago(kToken21), nullptr},
                      CheckCase{"twenty_bytes_fail", mercadopago(kToken20), kMainText},
                      CheckCase{"wrong_prefix_fails", mercadopago("TEST-1234567890123456789"), kMainText},
                      CheckCase{"absent_token_fails", mercadopago(std::nullopt), kMainText},
                      CheckCase{"quotes_only_token_fails", mercadopago("\"  \""), kMainText},
                      CheckCase{"normalised_before_the_check", mercadopago("  '" + kToken21 + "'  "), nullptr},
                      CheckCase{"other_case_provider_skips_the_check",
                                [] {
                                  // "short" would fail the check; it passes only because the
                                  // provider is compared with exact case.
                                  auto c = mercadopago("short");
                                  c.provider = "MercadoPago";
                                  return c;
                                }(),
                                nullptr},
                      CheckCase{"point_uses_its_own_token", point(kToken21, kToken20), kPointText},
                      CheckCase{"point_blank_token_falls_back_to_main", point(kToken21, "   "), nullptr},
                      CheckCase{"point_falls_back_to_invalid_main", point("short", std::nullopt), kPointText},
                      CheckCase{"point_without_any_token_passes", point(std::nullopt, std::nullopt), nullptr},
                      CheckCase{"point_disabled_is_not_checked",
                                [] {
                                  auto c = point("short", "short");
                                  c.mp_point_enabled = false;
                                  return c;
                                }(),
                                nullptr},
                      CheckCase{"only_the_first_message", point(kToken20, kToken20, "mercadopago"), kMainText}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PixSettings, FailedStoreWriteRefusesTheSaveAndLeavesTheFile) {
  ASSERT_TRUE(save(mercadopago()).is_ok());
  const std::string before = file_text(file());
  // mpAccessToken comes before mpPointAccessToken in the fixed order of the secrets, so the
  // failure strikes partway through them and still before the file is touched.
  store.fail(Op::Set, "mpPointAccessToken");
  auto c = mercadopago("APP_USR-another-token-0042");
  c.mp_point_access_token = kPointToken;
  c.mp_terminal_id = "T-NEW";
  auto saved = save(c);
  ASSERT_FALSE(saved.is_ok());
  EXPECT_EQ(saved.message(), VAULT_FAILURE_TEXT);
  EXPECT_EQ(file_text(file()), before);
}

TEST_F(PixSettings, RemovalFailsTheSaveOnlyWhenTheEntryMayRemain) {
  ASSERT_TRUE(save(mercadopago()).is_ok());
  const std::string before = file_text(file());
  store.fail(Op::Remove);
  PixIntegrationConfig none;
  none.provider = "none";
  auto saved = save(none);  // mpAccessToken exists and cannot be deleted
  ASSERT_FALSE(saved.is_ok());
  EXPECT_EQ(saved.message(), VAULT_FAILURE_TEXT);
  EXPECT_EQ(file_text(file()), before);

  store.heal();
  // With the store working again this save removes mpAccessToken, which leaves nothing to delete
  // for the next one.
  ASSERT_TRUE(save(none).is_ok());
  store.fail(Op::Remove);  // nothing is stored now: deleting missing entries is no failure
  none.mp_terminal_id = "T-3";
  saved = save(none);
  EXPECT_TRUE(saved.is_ok()) << saved.message();
  // The new terminal id in the file shows that the save went through to its last step and did not
  // just report success.
  EXPECT_NE(file_text(file()).find("T-3"), std::string::npos);
}

TEST_F(PixSettings, DeletedFileLoadsAsNothingAndTheNextSaveClearsTheStore) {
  PixIntegrationConfig c = mercadopago();
  c.pb_token = "pb";
  ASSERT_TRUE(save(c).is_ok());
  // Only the file goes; both secrets stay in the store. Without the file there is no record to
  // attach them to, so the loader gives nothing, and a cached record must not answer in its place.
  std::filesystem::remove(file());
  EXPECT_FALSE(load_pix_integration(dir.path(), vault));
  EXPECT_TRUE(get_pix_integration(dir.path(), vault).is_null());
  PixIntegrationConfig none;
  none.provider = "none";
  ASSERT_TRUE(save(none).is_ok());
  // The record saved last holds no secrets, so the entries left from before the deletion are
  // removed with it.
  EXPECT_EQ(store.size(), 0u);
}

TEST_F(PixSettings, FileSystemFailuresNameTheFileInPortuguese) {
  // The settings file's place is taken by a folder: the rename fails.
  std::filesystem::create_directory(file());
  auto saved = save(mercadopago());
  ASSERT_FALSE(saved.is_ok());
  EXPECT_EQ(saved.message(), "Falha ao acessar " + file().string() + ": é uma pasta, não um arquivo");
  // Secrets are written before the file, so when the file step fails the new token is already in
  // the store.
  expect_secret(stored("mpAccessToken"), kToken21, "the store keeps the new secret");
  // The data folder cannot be made: a file stands where a parent should be.
  write_file(dir.path() / "plain", "x");
  // "plain" is a file, so no folder can be made beneath it and the save fails on the path.
  saved = save_pix_integration(dir.path() / "plain" / "data", mercadopago(), vault);
  ASSERT_FALSE(saved.is_ok());
  EXPECT_FALSE(saved.message().empty());
}

TEST_F(PixSettings, SaveCreatesTheMissingDataFolder) {
  auto nested = dir.path() / "a" / "b";
  PixIntegrationConfig none;
  none.provider = "none";
  // Neither "a" nor "b" exists yet; the save creates both before it writes.
  ASSERT_TRUE(save_pix_integration(nested, none, vault).is_ok());
  EXPECT_TRUE(std::filesystem::exists(nested / "pix_integration.json"));
}

TEST(PixSettingsDecoding, NamesTheKeyConcerned) {
  struct Case {
    Json value;
    const char* names;
  };
  // Each row pairs a bad value with a piece of text that the message must contain. The last two
  // have no key to name: a one-value array is answered with the required count, 22, and plain text
  // with the word for object.
  const Case cases[] = {
      {Json{{"mpTerminalId", "T"}}, "provider"},
      {Json{{"provider", nullptr}}, "provider"},
      {Json{{"provider", 1}}, "provider"},
      {Json{{"provider", "none"}, {"efiSandbox", "yes"}}, "efiSandbox"},
      {Json{{"provider", "none"}, {"mpAccessToken", 42}}, "mpAccessToken"},
      {Json::array({"none"}), "22"},
      {Json("none"), "objeto"},
  };
  for (const auto& c : cases) {
    auto decoded = decode_pix_integration(c.value);
    EXPECT_FALSE(decoded.is_ok()) << c.value.dump();
    EXPECT_NE(decoded.message().find(c.names), std::string::npos) << decoded.message();
  }
  // An unknown key is ignored even when it holds an array, and the known boolean beside it is
  // still decoded.
  auto ok = decode_pix_integration(Json{{"provider", "efi"}, {"efiSandbox", true}, {"extra", {1, 2}}});
  ASSERT_TRUE(ok.is_ok()) << ok.message();
  EXPECT_EQ(ok->efi_sandbox, true);
}

// Needs a working credential service on the machine, since vault points at the system store and
// not at the in-memory one.
TEST(PixSecretStore, RealSecretServiceRoundTrip) {
  quintavo::testing::TempDir dir;
  std::random_device rd;
  // A service name of its own, so this test never meets the program's entries.
  SecretVault vault{&shell::system_credential_store(),
                    "com.quintavo.test.pix." + std::to_string(::getpid()) + "." + std::to_string(rd())};
  // The token is sent with blanks and quotes around it, so reading back kToken21 shows that the
  // tidied form was stored.
  PixIntegrationConfig c = mercadopago(" \"" + kToken21 + "\" ");
  c.mp_point_access_token = kPointToken;
  c.mp_point_enabled = true;
  ASSERT_TRUE(save_pix_integration(dir.path(), c, vault).is_ok());

  auto loaded = load_pix_integration(dir.path(), vault);
  ASSERT_TRUE(loaded);
  expect_secret(loaded->mp_access_token, kToken21, "normalised token from the Secret Service");
  expect_secret(loaded->mp_point_access_token, kPointToken, "Point token from the Secret Service");
  EXPECT_EQ(get_pix_integration(dir.path(), vault)["mpAccessToken"], std::string(KEPT_SECRET_MARKER));
  // Both tokens begin with this text, so one search of the file covers them.
  EXPECT_EQ(shell::read_whole_file(dir.path() / "pix_integration.json")->find("APP_USR"), std::string::npos);

  // The marker keeps the token through a save.
  auto back = decode_pix_integration(get_pix_integration(dir.path(), vault));
  ASSERT_TRUE(back.is_ok());
  ASSERT_TRUE(save_pix_integration(dir.path(), *back, vault).is_ok());
  expect_secret(load_pix_integration(dir.path(), vault)->mp_access_token, kToken21, "token after a marker save");

  PixIntegrationConfig none;
  none.provider = "none";
  // Saving a record without secrets tests deletion and also clears this test's entries out of the
  // real store.
  ASSERT_TRUE(save_pix_integration(dir.path(), none, vault).is_ok());
  for (auto key : PIX_SECRET_KEYS) EXPECT_FALSE(vault.store->get(vault.service, key).has_value()) << key;
}

TEST(SecretText, EmptyAfterNormalisationIsAbsent) {
  // A lone quotation mark is tidied to an empty text, which becomes absent, so no empty secret is
  // stored; an absent one stays absent.
  EXPECT_EQ(normalize_secret(std::optional<std::string>("\"")), std::nullopt);
  EXPECT_EQ(normalize_secret(std::nullopt), std::nullopt);
}

}  // namespace
}  // namespace quintavo::payment_settings
