/*
 * Checks mask_secrets against a table of texts, covering repeated and adjacent matches, one secret
 * inside another, and empty input.
 */
#include "shell/secret_settings/secret_settings.h"

#include <gtest/gtest.h>

namespace quintavo::shell {
namespace {

TEST(MaskSecrets, EveryOccurrenceOfEverySecret) {
  const std::string m(KEPT_SECRET_MARKER);
  struct Case {
    std::string text;
    std::vector<std::string> secrets;
    std::string masked;
  } cases[] = {
      {"token abc and abc again", {"abc"}, "token " + m + " and " + m + " again"},
      {"long abc-def", {"abc", "abc-def"}, "long " + m},  // the longer secret is masked whole
      {"nothing here", {"", "zzz"}, "nothing here"},
      {"aaaa", {"aa"}, m + m},
      {"", {"x"}, ""},
  };
  // Each text is streamed into the assertion so that a failure shows which row broke.
  for (const auto& c : cases) EXPECT_EQ(mask_secrets(c.text, c.secrets), c.masked) << c.text;
}

}  // namespace
}  // namespace quintavo::shell
