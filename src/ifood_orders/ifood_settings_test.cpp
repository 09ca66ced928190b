/*
 * Runs the settings functions against a temporary folder and an in-memory credential store,
 * checking both the file's exact text and what the store holds. Most tests save or write a file,
 * then read it back through the page's view, the in-process load or both. The store can be told to
 * fail one operation, which shows what a save or load does when the secret cannot be reached.
 * Tables of cases pin down which file texts are accepted and the exact failure messages.
 */
#include "ifood_orders/ifood_settings.h"

#include <gtest/gtest.h>


#include "shell/testing/memory_credential_store.h"
#include "shell/testing/temp_dir.h"

namespace quintavo::ifood {
namespace {

namespace fs = std::filesystem;
using shell::Result;
using shell::MemoryCredentialStore;

// An owning string, so that it can be joined with + and given as the record's optional secret.
const std::string kMarker(kKeptSecretMarker);

using testing::read_file;
using testing::write_file;

// GoogleTest builds a new fixture for each test, so every test starts with its own folder and
// store, and nothing saved in one is seen by another.
struct Settings : ::testing::Test {
  testing::TempDir dir;
  MemoryCredentialStore store;
  fs::path file() const { return dir.path() / kSettingsFileName; }
  std::optional<std::string> stored_secret() { return store.get(kSecretService, kSecretAccount); }
};

TEST_F(Settings, SaveWritesTheFileWithoutTheSecretAndKeepsTheSecretInTheStore) {
  // The outer spaces and the & would show any trimming or escaping of the secret.
  Result<Json> saved = save_ifood_integration(dir.path(), store, {true, "merchant-1", "client-1", "  s3cr&t  "});
  ASSERT_TRUE(saved.is_ok()) << saved.message();
  EXPECT_TRUE(saved.value().is_null());
  // Compares the whole text, so key order and spacing count too; the secret's key stays in the
  // file, as null.
  EXPECT_EQ(read_file(file()), R"({"enabled":true,"merchantId":"merchant-1","clientId":"client-1","clientSecret":null})");
  EXPECT_EQ(stored_secret(), "  s3cr&t  ");  // exactly as given

  // The page sees the marker; in-process callers get the secret.
  EXPECT_EQ(get_ifood_integration(dir.path(), store).dump(),
            R"({"enabled":true,"merchantId":"merchant-1","clientId":"client-1","clientSecret":")" + kMarker + "\"}");
  // Same file and store as the page's view above, but here the real secret comes back in place of
  // the marker.
  auto loaded = load_ifood_integration(dir.path(), store);
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->client_secret, "  s3cr&t  ");
  for (const auto& entry : fs::directory_iterator(dir.path()))
    EXPECT_EQ(entry.path().filename(), kSettingsFileName) << "a temporary file was left behind";
}

TEST_F(Settings, TheMarkerKeepsTheStoredSecretAndEmptyDeletesIt) {
  ASSERT_TRUE(save_ifood_integration(dir.path(), store, {true, "m", "c", "first"}).is_ok());
  // The other fields change in the same save, so the marker holds back only the secret: "first"
  // stays while the merchant id becomes "m2".
  ASSERT_TRUE(save_ifood_integration(dir.path(), store, {false, "m2", "c", kMarker}).is_ok());
  EXPECT_EQ(stored_secret(), "first");
  EXPECT_EQ(load_ifood_integration(dir.path(), store)->merchant_id, "m2");

  // Empty text and no value at all both mean delete. Each round stores "again" first, so there is
  // a secret to delete.
  for (std::optional<std::string> cleared : {std::optional<std::string>(""), std::optional<std::string>()}) {
    ASSERT_TRUE(save_ifood_integration(dir.path(), store, {true, "m", "c", "again"}).is_ok());
    ASSERT_TRUE(save_ifood_integration(dir.path(), store, {true, "m", "c", cleared}).is_ok());
    EXPECT_FALSE(store.contains(kSecretService, kSecretAccount));
    EXPECT_TRUE(get_ifood_integration(dir.path(), store)["clientSecret"].is_null());
  }
  // The marker with nothing stored keeps nothing, and deleting nothing is no failure.
  ASSERT_TRUE(save_ifood_integration(dir.path(), store, {true, "m", "c", kMarker}).is_ok());
  EXPECT_FALSE(store.contains(kSecretService, kSecretAccount));
}

TEST_F(Settings, ASecretThatCannotBeStoredFailsTheSaveAndLeavesTheFile) {
  ASSERT_TRUE(save_ifood_integration(dir.path(), store, {true, "old", "c", "kept"}).is_ok());
  const std::string before = read_file(file());
  // Pairs a store operation with a secret that makes the save need it: new text needs Set, an
  // empty or absent secret needs Remove, and the marker needs Get.
  struct Case {
    MemoryCredentialStore::Operation failing;
    std::optional<std::string> secret;
  } cases[] = {
      {MemoryCredentialStore::Operation::Set, "new secret"},
      {MemoryCredentialStore::Operation::Remove, ""},
      {MemoryCredentialStore::Operation::Remove, std::nullopt},
      {MemoryCredentialStore::Operation::Get, kMarker},  // the kept secret cannot be read back
  };
  for (const auto& c : cases) {
    store.fail(c.failing);
    EXPECT_EQ(save_ifood_integration(dir.path(), store, {true, "new", "c", c.secret}).message(), kSecretNotStoredText);
    // The store has to work again before the checks below, because stored_secret() itself reads
    // through it and would fail in the Get case.
    store.heal();
    // The save carried merchant "new", so an unchanged file shows that a failed secret step stops
    // the save before the file is replaced.
    EXPECT_EQ(read_file(file()), before);
    EXPECT_EQ(stored_secret(), "kept");
  }
}

TEST_F(Settings, FileFailuresAreAnsweredInPortugueseWithTheFileName) {
  // The settings path is taken by a folder: the replacement cannot land.
  fs::create_directories(file());
  // The folder made above sits at the settings file's own path, so the secret can be stored but
  // the file cannot be put in place.
  Result<Json> o = save_ifood_integration(dir.path(), store, {true, "m", "c", "s"});
  EXPECT_FALSE(o.is_ok());
  EXPECT_EQ(o.message(), "Falha ao acessar " + file().string() + ": é uma pasta, não um arquivo");
  for (const auto& entry : fs::directory_iterator(dir.path()))
    EXPECT_EQ(entry.path().filename(), kSettingsFileName) << "a temporary file was left behind";

  // The application folder cannot be created.
  write_file(dir.path() / "not-a-folder", "x");
  // The parent of "app" is a regular file, so no folder can be made under it.
  o = save_ifood_integration(dir.path() / "not-a-folder" / "app", store, {true, "m", "c", "s"});
  EXPECT_FALSE(o.is_ok());
  EXPECT_EQ(o.message(), "Not a directory");
  // Reading through the same impossible path answers null instead of a failure.
  EXPECT_TRUE(get_ifood_integration(dir.path() / "not-a-folder" / "app", store).is_null());
}

TEST_F(Settings, ReadingTheFile) {
  // Stays in the store for the whole table, so an accepted file shows the marker whether its own
  // clientSecret is null, missing or filled in.
  store.set(kSecretService, kSecretAccount, "from-store");
  // Accepted texts may leave out optional keys, carry unknown ones, end in white space or be an
  // array of four values. A missing or wrongly typed `enabled`, a repeated key, text after the
  // object or an array of three values makes the whole file unusable, not just one field.
  struct Case {
    std::string text;
    std::string answer;  // empty: null
  } cases[] = {
      {R"({"enabled":true,"merchantId":"m","clientId":"c","clientSecret":null})",
       R"({"enabled":true,"merchantId":"m","clientId":"c","clientSecret":"•"})"},
      {"{\"clientId\":\"c\",\"enabled\":false,\"extra\":[1]}\n\t ",
       R"({"enabled":false,"merchantId":null,"clientId":"c","clientSecret":"•"})"},
      {R"({"enabled":true,"clientSecret":"from-file"})",
       R"({"enabled":true,"merchantId":null,"clientId":null,"clientSecret":"•"})"},
      {R"([true,"m",null,"from-file"])", R"({"enabled":true,"merchantId":"m","clientId":null,"clientSecret":"•"})"},
      {R"({"merchantId":"m"})", ""},
      {R"({"enabled":"true"})", ""},
      {R"({"enabled":null})", ""},
      {R"({"enabled":true,"merchantId":5})", ""},
      {R"({"enabled":true,"enabled":false})", ""},
      {R"({"enabled":true} x)", ""},
      {R"([true,"m",null])", ""},
      {"", ""},
      {"not json", ""},
  };
  for (const auto& c : cases) {
    write_file(file(), c.text);
    Json answer = get_ifood_integration(dir.path(), store);
    if (c.answer.empty()) {
      EXPECT_TRUE(answer.is_null()) << c.text << " -> " << answer.dump();
    } else {
      std::string expected = c.answer;
      // The bullet in the table stands in for the real marker. Every non-empty answer must contain
      // one: without it find() gives npos and replace() throws. The length is taken with size()
      // because the bullet is several bytes in UTF-8.
      expected.replace(expected.find("•"), std::string("•").size(), kMarker);
      EXPECT_EQ(answer.dump(), expected) << c.text;
    }
  }
  // A secret written into the file by hand is never used.
  write_file(file(), R"({"enabled":true,"clientSecret":"from-file"})");
  // With the store emptied, nothing can cover up a secret taken from the file, so the missing
  // value shows that "from-file" was dropped.
  store.remove(kSecretService, kSecretAccount);
  EXPECT_EQ(load_ifood_integration(dir.path(), store)->client_secret, std::nullopt);
  fs::remove(file());
  EXPECT_TRUE(get_ifood_integration(dir.path(), store).is_null());
}

TEST_F(Settings, AStoreThatCannotBeReadLeavesOnlyTheSecretOut) {
  ASSERT_TRUE(save_ifood_integration(dir.path(), store, {true, "m", "c", "s"}).is_ok());
  // Only reading the secret fails; the file is intact, so the record still loads with its other
  // fields.
  store.fail(MemoryCredentialStore::Operation::Get);
  auto loaded = load_ifood_integration(dir.path(), store);
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->merchant_id, "m");
  EXPECT_EQ(loaded->client_secret, std::nullopt);
}

TEST_F(Settings, WhatTheCommandsRequire) {
  // Goes through the refusals in the order they are checked: no usable file, disabled, then a
  // merchant id that is null, empty or blank. Blank includes the no-break space, written as a JSON
  // escape and decoded by the parser. The last row is accepted although its client id is null.
  struct Case {
    std::optional<std::string> file;
    std::string error;  // empty: accepted
  } cases[] = {
      {std::nullopt, "Integração com o iFood não configurada"},
      {R"({"enabled":"yes"})", "Integração com o iFood não configurada"},
      {R"({"enabled":false,"merchantId":"m","clientId":"c"})", "Integração com o iFood está desativada nas Configurações"},
      {R"({"enabled":true,"merchantId":null})", "Merchant ID do iFood não configurado"},
      {R"({"enabled":true,"merchantId":""})", "Merchant ID do iFood não configurado"},
      {R"({"enabled":true,"merchantId":" \t\u00a0"})", "Merchant ID do iFood não configurado"},
      {R"({"enabled":true,"merchantId":"m","clientId":null})", ""},
  };
  store.set(kSecretService, kSecretAccount, "s");
  for (const auto& c : cases) {
    // Removing a file that does not exist is no error for fs::remove, so the first row works in
    // the still empty folder.
    if (c.file) write_file(file(), *c.file);
    else fs::remove(file());
    auto settings = require_ifood_settings(dir.path(), store);
    if (c.error.empty()) {
      ASSERT_TRUE(settings.is_ok()) << settings.message();
      // The accepted settings carry the real secret from the store, not the marker.
      EXPECT_EQ(settings->client_secret, "s");
    } else {
      EXPECT_FALSE(settings.is_ok());
      EXPECT_EQ(settings.message(), c.error);
    }
  }
}

TEST(IfoodConfigArgument, DecodesLikeTheFile) {
  // Covers both shapes, object and array of four, and the exact text for each kind of refusal; a
  // field's message names the key at fault.
  struct Case {
    Json value;
    std::string error;  // empty: decodes
  } cases[] = {
      {Json::parse(R"({"enabled":true,"merchantId":"m","clientId":null,"other":1})"), ""},
      {Json::parse(R"([false,null,null,null])"), ""},
      {Json::parse(R"({"merchantId":"m"})"), "falta o campo enabled"},
      {Json::parse(R"({"enabled":1})"), "o campo enabled deve ser true ou false"},
      {Json::parse(R"({"enabled":true,"clientSecret":false})"), "o campo clientSecret deve ser um texto ou null"},
      {Json::parse(R"("text")"), "é esperado um objeto"},
      {Json::parse(R"([true])"), "a lista deve ter 4 valores"},
  };
  for (const auto& c : cases) {
    auto config = decode_ifood_config(c.value);
    EXPECT_EQ(config.is_ok(), c.error.empty()) << c.value.dump();
    // Checked for accepted rows too, where the message must be empty.
    EXPECT_EQ(config.message(), c.error) << c.value.dump();
  }
}

}  // namespace
}  // namespace quintavo::ifood
