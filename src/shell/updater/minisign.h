#pragma once
// Verification of a package against a minisign signature file and public-key
// file, each given as the Base64 of the whole file.
//   public key: "untrusted comment: ..." and a line of Base64 of 42 bytes:
//     "Ed", an 8-byte key id, the 32-byte Ed25519 key;
//   signature:  "untrusted comment: ...", a line of Base64 of 74 bytes (the
//     algorithm, the key id, the 64-byte signature), "trusted comment: TEXT",
//     and a line of Base64 of the 64-byte signature of (signature, TEXT).
// Algorithm "ED" signs the BLAKE2b-512 of the package, "Ed" the package itself.
#include <string>
#include <string_view>

#include "shell/status.h"

namespace quintavo::shell::updater {

// The trusted comment's text (what follows "trusted comment: ") once the
// package and the comment verify, or a refusal whose message says what did
// not match.
Result<std::string> verify_minisign(std::string_view package, std::string_view signature_file_base64,
                                    std::string_view public_key_file_base64);

}  // namespace quintavo::shell::updater
