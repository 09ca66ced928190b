#pragma once
// A key pair made by Debian's minisign (-G -W) in a folder of the test, and
// signatures made with it: the files as the update feed carries them (the
// Base64 of the whole file).
#include <filesystem>
#include <string>

namespace quintavo::testing {

// Base64 (standard, padded) of `bytes`.
std::string base64(const std::string& bytes);
std::string unbase64(const std::string& text);

class MinisignKeys {
 public:
  // Makes a fresh key pair named `name` in `folder`; throws when minisign fails.
  MinisignKeys(const std::filesystem::path& folder, const std::string& name);

  std::string public_key_file() const;   // the .pub file as written
  std::string public_key_base64() const; // its Base64
  // The .minisig file of `package` (legacy: -l, the "Ed" algorithm over the
  // package itself) with `trusted` as its trusted comment, and its Base64.
  std::string signature_file(const std::string& package, bool legacy = false,
                             const std::string& trusted = kTrustedComment) const;
  std::string signature_base64(const std::string& package, bool legacy = false,
                               const std::string& trusted = kTrustedComment) const;

  // The comment given when none is: one that names no version.
  static constexpr const char* kTrustedComment = "timestamp:1 file:quintavo";

 private:
  std::filesystem::path folder_, pub_, sec_;
};

}  // namespace quintavo::testing
