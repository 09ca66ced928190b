/*
 * Makes a key pair and signatures by running the minisign command, and converts bytes to and from
 * Base64 with libsodium. The constructor writes the key files into the folder; later calls read
 * them from there, so the folder must outlast the object.
 */
#include "shell/testing/minisign_keys.h"

#include <sodium.h>

#include <cstdlib>
#include <stdexcept>

#include "shell/testing/temp_dir.h"

namespace quintavo::testing {
namespace {

// Standard input is /dev/null, so the command cannot sit waiting for an answer. It passes through
// the shell, which is why callers quote their arguments.
void run(const std::string& command) {
  if (std::system((command + " </dev/null >/dev/null 2>&1").c_str()) != 0)
    throw std::runtime_error("failed: " + command);
}

// Within single quotes the shell treats only the quote itself specially, so each one closes the
// string, adds an escaped quote and opens it again: it's becomes 'it'\''s'.
std::string shell_quote(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}
std::string shell_quote(const std::filesystem::path& p) { return shell_quote(p.string()); }

}  // namespace

std::string base64(const std::string& bytes) {
  // The length includes a terminating NUL: 3 bytes need 5 characters here, 4 once it is dropped.
  std::string out(sodium_base64_encoded_len(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                    sodium_base64_VARIANT_ORIGINAL);
  out.pop_back();  // the terminating NUL
  return out;
}

std::string unbase64(const std::string& text) {
  // Decoded bytes never outnumber the characters, so this size suffices; "QUJD" fills 3 of 4 and
  // resize trims the rest.
  std::string out(text.size(), '\0');
  std::size_t written = 0;
  if (sodium_base642bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), text.data(), text.size(), nullptr,
                        &written, nullptr, sodium_base64_VARIANT_ORIGINAL) != 0)
    throw std::runtime_error("not Base64");
  out.resize(written);
  return out;
}

MinisignKeys::MinisignKeys(const std::filesystem::path& folder, const std::string& name)
    : folder_(folder), pub_(folder / (name + ".pub")), sec_(folder / (name + ".key")) {
  run("minisign -G -W -f -p " + shell_quote(pub_) + " -s " + shell_quote(sec_));
}

std::string MinisignKeys::public_key_file() const { return read_file(pub_); }
std::string MinisignKeys::public_key_base64() const { return base64(public_key_file()); }

std::string MinisignKeys::signature_file(const std::string& package, bool legacy, const std::string& trusted) const {
  // The NUL keeps the pairs "ab", "c" and "a", "bc" from hashing the same text.
  auto file = folder_ / ("package-" + std::to_string(std::hash<std::string>{}(package + '\0' + trusted)) + (legacy ? "-l" : ""));
  auto sig = file.string() + ".minisig";
  write_file(file, package);
  run("minisign -S " + std::string(legacy ? "-l " : "") + "-s " + shell_quote(sec_) + " -m " + shell_quote(file) + " -x " +
      shell_quote(sig) + " -t " + shell_quote(trusted));
  return read_file(sig);
}

std::string MinisignKeys::signature_base64(const std::string& package, bool legacy, const std::string& trusted) const {
  return base64(signature_file(package, legacy, trusted));
}

}  // namespace quintavo::testing
