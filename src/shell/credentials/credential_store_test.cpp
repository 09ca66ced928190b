/*
 * Exercises the desktop's real credential store and the in-memory one used for testing. The
 * SecretService tests write actual entries, so they need a reachable Secret Service and remove
 * what they stored before they end. Fresh service names keep them clear of existing entries and of
 * each other. The MemoryStore test works on a local object and checks that injected failures hit
 * only the chosen operation and account.
 */
#include "shell/credentials/credential_store.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <random>
#include <thread>

#include "shell/testing/memory_credential_store.h"

namespace quintavo::shell {
namespace {

// Each test has its own service name, so parallel runs never share entries.
std::string unique_service() {
  // The process id separates test processes running at once, and the random number separates calls
  // within one process.
  std::random_device rd;
  return "com.quintavo.test." + std::to_string(::getpid()) + "." + std::to_string(rd());
}

// Compares without printing the secret in the log.
void expect_secret(const std::optional<std::string>& got, const std::string& expected, const char* what) {
  // A failed ASSERT returns from this helper only, which is enough to keep the next line from
  // reading an empty optional; the calling test carries on.
  ASSERT_TRUE(got.has_value()) << what << ": no entry";
  EXPECT_TRUE(*got == expected) << what << ": the stored text differs from the one written";
}

TEST(SecretService, StoresReplacesAndRemovesEntries) {
  auto& store = system_credential_store();
  const std::string service = unique_service();
  EXPECT_FALSE(store.get(service, "mpAccessToken").has_value());
  EXPECT_FALSE(store.remove(service, "mpAccessToken")) << "removing a missing entry is not a failure";

  store.set(service, "mpAccessToken", "APP_USR-first-value-0001");
  store.set(service, "pbToken", "pagbank ção \"quoted\"");
  expect_secret(store.get(service, "mpAccessToken"), "APP_USR-first-value-0001", "first write");
  expect_secret(store.get(service, "pbToken"), "pagbank ção \"quoted\"", "non-ASCII text");

  // Writing the same pair again has to replace the value, so the next read must give the second
  // text.
  store.set(service, "mpAccessToken", "APP_USR-second-value-0002");
  expect_secret(store.get(service, "mpAccessToken"), "APP_USR-second-value-0002", "replaced entry");
  EXPECT_FALSE(store.get(unique_service(), "mpAccessToken").has_value()) << "another service sees nothing";
  EXPECT_FALSE(store.get(service, "mpaccesstoken").has_value()) << "accounts are case-sensitive";

  EXPECT_TRUE(store.remove(service, "mpAccessToken"));
  EXPECT_FALSE(store.get(service, "mpAccessToken").has_value());
  // Removing one account must leave the other account of the same service in place.
  expect_secret(store.get(service, "pbToken"), "pagbank ção \"quoted\"", "the other entry stays");
  EXPECT_TRUE(store.remove(service, "pbToken"));
}

TEST(SecretService, RefusesATextThatCannotBeKept) {
  auto& store = system_credential_store();
  const std::string service = unique_service();
  // The explicit length 5 keeps the null character and what follows it; built from the literal
  // alone, the string would end after "ab". The lookup below shows that nothing was stored, not
  // even the shortened text.
  EXPECT_THROW(store.set(service, "a", std::string("ab\0cd", 5)), CredentialError);
  EXPECT_FALSE(store.get(service, "a").has_value());
}

TEST(SecretService, IsSafeFromManyThreads) {
  auto& store = system_credential_store();
  const std::string service = unique_service();
  std::vector<std::thread> threads;
  std::atomic<int> mismatches{0};
  for (int t = 0; t < 6; ++t) {
    threads.emplace_back([&, t] {
      // Each thread has an account to itself, so every read must return the value that thread has
      // just written. Six threads with five rounds give 30 write and read pairs, and any mix-up
      // between accounts counts as a mismatch.
      std::string account = "account" + std::to_string(t);
      for (int i = 0; i < 5; ++i) {
        std::string value = "secret-" + std::to_string(t) + "-" + std::to_string(i);
        store.set(service, account, value);
        auto got = store.get(service, account);
        if (!got || *got != value) ++mismatches;
      }
      store.remove(service, account);
    });
  }
  for (auto& th : threads) th.join();
  EXPECT_EQ(mismatches.load(), 0);
  for (int t = 0; t < 6; ++t) EXPECT_FALSE(store.get(service, "account" + std::to_string(t)).has_value());
}

TEST(MemoryStore, InjectsFailuresPerOperationAndAccount) {
  using Op = MemoryCredentialStore::Operation;
  MemoryCredentialStore store;
  store.set("s", "a", "1");
  store.set("s", "b", "2");
  store.fail(Op::Set, "a");
  EXPECT_THROW(store.set("s", "a", "3"), CredentialError);
  EXPECT_NO_THROW(store.set("s", "b", "4"));
  EXPECT_EQ(store.get("s", "a"), "1") << "a failed write changes nothing";
  // With no account given, the failure is expected to apply to the operation as a whole, here
  // shown on "b".
  store.fail(Op::Remove);
  EXPECT_THROW(store.remove("s", "b"), CredentialError);
  EXPECT_TRUE(store.contains("s", "b"));
  store.fail(Op::Get, "b");
  EXPECT_THROW(store.get("s", "b"), CredentialError);
  EXPECT_EQ(store.get("s", "a"), "1");
  store.heal();
  EXPECT_TRUE(store.remove("s", "b"));
  EXPECT_FALSE(store.remove("s", "b"));
  // Only "a" is left, still holding "1" from the first write.
  EXPECT_EQ(store.size(), 1u);
}

}  // namespace
}  // namespace quintavo::shell
