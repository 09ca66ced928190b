/*
 * Checks a package against a signature file and a public key, both wrapped in Base64. The key file
 * is read first, then the signature file: each is decoded, split into lines, and its binary lines
 * decoded to an exact length. The key ids are compared, then the package signature is verified,
 * then the second signature that covers the trusted comment. The comment's text is returned only
 * after both signatures hold.
 */
#include "shell/updater/minisign.h"

#include <sodium.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace quintavo::shell::updater {
namespace {

constexpr std::string_view kUntrusted = "untrusted comment: ";
constexpr std::string_view kTrusted = "trusted comment: ";
constexpr std::size_t kKeyIdBytes = 8;
constexpr std::size_t kPublicKeyBytes = 2 + kKeyIdBytes + crypto_sign_PUBLICKEYBYTES;  // 42
constexpr std::size_t kSignatureBytes = 2 + kKeyIdBytes + crypto_sign_BYTES;           // 74

// Strict Base64 (standard alphabet, padded, no white space, no stray bits) of
// exactly `bytes` bytes.
std::optional<std::vector<unsigned char>> decode_exact(std::string_view text, std::size_t bytes) {
  // libsodium's length counts the closing NUL, hence the -1: 74 bytes take 100 characters, 42 take
  // 56.
  if (text.size() != sodium_base64_encoded_len(bytes, sodium_base64_VARIANT_ORIGINAL) - 1) return std::nullopt;
  std::vector<unsigned char> out(bytes);
  std::size_t written = 0;
  const char* end = nullptr;
  // Because `end` is requested, libsodium can stop at a foreign character and still return 0, so
  // the stop position and the byte count are compared as well.
  if (sodium_base642bin(out.data(), out.size(), text.data(), text.size(), nullptr, &written, &end,
                        sodium_base64_VARIANT_ORIGINAL) != 0 ||
      written != bytes || end != text.data() + text.size())
    return std::nullopt;
  return out;
}

// The file's lines without their line ends ("\n" or "\r\n"); a last line end is optional.
std::vector<std::string_view> lines_of(std::string_view text) {
  // The views point into `text`, which must outlive them. "a\n" gives one line, "a\n\n" gives two,
  // and empty text gives none.
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    auto cut = text.find('\n');
    std::string_view line = text.substr(0, cut);
    if (line.ends_with('\r')) line.remove_suffix(1);
    lines.push_back(line);
    if (cut == std::string_view::npos) break;
    text.remove_prefix(cut + 1);
  }
  return lines;
}

// Decodes a whole file whose length is not known beforehand: the buffer is sized for three bytes
// per four characters plus a spare group, then cut to what was written. Empty input counts as a
// failure.
std::optional<std::string> decode_file(std::string_view base64) {
  std::string out(base64.size() / 4 * 3 + 3, '\0');
  std::size_t written = 0;
  const char* end = nullptr;
  if (base64.empty() ||
      sodium_base642bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), base64.data(), base64.size(), nullptr,
                        &written, &end, sodium_base64_VARIANT_ORIGINAL) != 0 ||
      end != base64.data() + base64.size())
    return std::nullopt;
  out.resize(written);
  return out;
}

Status refused(std::string why) { return Status::failure("Pacote de atualização recusado: " + why); }

}  // namespace

Result<std::string> verify_minisign(std::string_view package, std::string_view signature_file_base64,
                                    std::string_view public_key_file_base64) {
  if (sodium_init() < 0) return Status::failure("Não foi possível verificar a atualização", "sodium_init failed");

  // Trouble with the key has its own message, apart from the refusals of a package.
  const Status bad_key = Status::failure("A chave pública de atualização desta versão é inválida");
  auto key_file = decode_file(public_key_file_base64);
  if (!key_file) return bad_key;
  auto key_lines = lines_of(*key_file);
  if (key_lines.size() != 2 || !key_lines[0].starts_with(kUntrusted)) return bad_key;
  auto key = decode_exact(key_lines[1], kPublicKeyBytes);
  if (!key || (*key)[0] != 'E' || (*key)[1] != 'd') return bad_key;

  auto signature_file = decode_file(signature_file_base64);
  if (!signature_file) return refused("assinatura malformada");
  auto lines = lines_of(*signature_file);
  if (lines.size() != 4 || !lines[0].starts_with(kUntrusted) || !lines[2].starts_with(kTrusted))
    return refused("assinatura malformada");
  auto signature = decode_exact(lines[1], kSignatureBytes);
  auto global = decode_exact(lines[3], crypto_sign_BYTES);
  if (!signature || !global) return refused("assinatura malformada");

  // The case of the second letter decides what was signed: the package's digest or the package
  // itself.
  const bool prehashed = (*signature)[0] == 'E' && (*signature)[1] == 'D';
  const bool legacy = (*signature)[0] == 'E' && (*signature)[1] == 'd';
  if (!prehashed && !legacy) return refused("algoritmo de assinatura desconhecido");
  // The id is a label that gives a clearer refusal for a different key; it proves nothing by
  // itself, and the signature check below still decides.
  if (sodium_memcmp(signature->data() + 2, key->data() + 2, kKeyIdBytes) != 0)
    return refused("assinado por outra chave");

  // In both blobs the payload starts at offset 10, after two algorithm bytes and the eight of the
  // key id.
  const unsigned char* public_key = key->data() + 2 + kKeyIdBytes;
  const unsigned char* signature_bytes = signature->data() + 2 + kKeyIdBytes;
  int verified;
  if (prehashed) {
    std::array<unsigned char, crypto_generichash_BYTES_MAX> digest{};
    static_assert(crypto_generichash_BYTES_MAX == 64);
    crypto_generichash(digest.data(), digest.size(), reinterpret_cast<const unsigned char*>(package.data()),
                       package.size(), nullptr, 0);
    verified = crypto_sign_verify_detached(signature_bytes, digest.data(), digest.size(), public_key);
  } else {
    verified = crypto_sign_verify_detached(signature_bytes, reinterpret_cast<const unsigned char*>(package.data()),
                                           package.size(), public_key);
  }
  if (verified != 0) return refused("a assinatura não confere");

  std::string_view trusted = lines[2].substr(kTrusted.size());
  // The second signature covers the 64 raw signature bytes followed by the comment without its
  // prefix or line end. This ties the comment to this package's signature, so a comment from
  // another signature file does not verify here.
  std::string signed_comment(reinterpret_cast<const char*>(signature_bytes), crypto_sign_BYTES);
  signed_comment.append(trusted);
  if (crypto_sign_verify_detached(global->data(), reinterpret_cast<const unsigned char*>(signed_comment.data()),
                                  signed_comment.size(), public_key) != 0)
    return refused("o comentário confiável foi alterado");
  // Copied, because `trusted` points into the local `signature_file`.
  return std::string(trusted);
}

}  // namespace quintavo::shell::updater
