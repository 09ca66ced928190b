/*
 * Hashes the whole input in one OpenSSL call and throws std::runtime_error if that fails, so a
 * returned string is a finished digest.
 */
#include "shell/digest/sha384.h"

#include <openssl/evp.h>

#include <stdexcept>

namespace quintavo::shell {

std::string sha384(std::string_view bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  if (EVP_Digest(bytes.data(), bytes.size(), digest, &size, EVP_sha384(), nullptr) != 1)
    throw std::runtime_error("SHA-384 indisponível");
  return std::string(reinterpret_cast<const char*>(digest), size);
}

}  // namespace quintavo::shell
