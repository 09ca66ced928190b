/*
 * Exercises verify_minisign with signature files made by two generated key pairs, "ours" and
 * "foreign". The helpers take a good file apart into lines, change one line or its decoded bytes,
 * and put it together again, so that a case differs from a valid input in a known place. The
 * refusal tests compare the message, which shows the kind of check that turned the input down.
 */
#include "shell/updater/minisign.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "shell/testing/minisign_keys.h"
#include "shell/testing/temp_dir.h"

namespace quintavo::shell::updater {
namespace {

using quintavo::testing::base64;
using quintavo::testing::MinisignKeys;
using quintavo::testing::TempDir;
using quintavo::testing::unbase64;

// Cuts at "\n" only and leaves out the empty piece after a final one, so join_lines restores a
// file that ends in a line end.
std::vector<std::string> split_lines(const std::string& file) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < file.size()) {
    auto cut = file.find('\n', at);
    lines.push_back(file.substr(at, cut - at));
    if (cut == std::string::npos) break;
    at = cut + 1;
  }
  return lines;
}

std::string join_lines(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& l : lines) out += l + "\n";
  return out;
}

// Decodes line `index` of a file, edits its bytes and writes it back.
std::string edit_bytes(const std::string& file, std::size_t index, const std::function<void(std::string&)>& edit) {
  auto lines = split_lines(file);
  std::string bytes = unbase64(lines.at(index));
  edit(bytes);
  // Encoding again keeps the line valid Base64, so the refusal comes from the changed bytes and
  // not from a broken encoding.
  lines[index] = base64(bytes);
  return join_lines(lines);
}

// The same Base64 text with a bit set past the last byte (74 bytes leave two
// such bits in the last character before the padding): not canonical.
std::string stray_bits(std::string line) {
  static const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  // 74 bytes are 592 bits, while the 99 characters before the "=" carry 594. The character in
  // front of the padding therefore has two unused low bits, and `| 1` sets the lowest of them.
  auto at = line.find('=') - 1;
  line[at] = alphabet[alphabet.find(line[at]) | 1];
  return line;
}

// Each test gets a new directory and new keys. `dir` must be declared before the two key pairs,
// since members are built in that order and both take its path.
class Minisign : public ::testing::Test {
 protected:
  TempDir dir;
  MinisignKeys ours{dir.path(), "ours"};
  MinisignKeys foreign{dir.path(), "foreign"};
  // A short script followed by 5000 filler bytes, long enough to span many hash blocks.
  const std::string package = std::string("#!/bin/sh\necho nova versão\n") + std::string(5000, '\x7f');
};

TEST_F(Minisign, AcceptsBothAlgorithms) {
  for (bool legacy : {false, true}) {
    SCOPED_TRACE(legacy ? "Ed (legacy)" : "ED (prehashed)");
    auto file = ours.signature_file(package, legacy);
    // Makes sure that the helper produced the requested algorithm; otherwise both rounds could
    // pass through the same branch of the verifier.
    EXPECT_EQ(unbase64(split_lines(file)[1]).substr(0, 2), legacy ? "Ed" : "ED");
    auto verdict = verify_minisign(package, base64(file), ours.public_key_base64());
    EXPECT_TRUE(verdict.is_ok()) << verdict.message();
    // Line ends written as CRLF read the same.
    auto lines = split_lines(file);
    // The "\r" must be gone before the trusted comment is checked: left in, it would become part
    // of the signed text and the second signature would fail.
    std::string crlf;
    for (const auto& l : lines) crlf += l + "\r\n";
    EXPECT_TRUE(verify_minisign(package, base64(crlf), ours.public_key_base64()).is_ok());
  }
}

TEST_F(Minisign, RefusesWhatDoesNotMatch) {
  const std::string good = ours.signature_file(package);
  // Bytes 2 to 9 of the decoded key line are the key id.
  const std::string our_id = unbase64(split_lines(ours.public_key_file())[1]).substr(2, 8);
  auto lines = split_lines(good);
  struct Case {
    const char* name;
    std::string package;
    std::string signature_base64;
    const char* message;
  };
  // Works on a copy of the good lines, so cases do not affect each other. The text goes in as it
  // is, which allows lines that are not valid Base64.
  auto with_line = [&](std::size_t index, std::string text) {
    auto l = lines;
    l[index] = std::move(text);
    return base64(join_lines(l));
  };
  std::string other_package = package;
  // Offset 100 lies in the filler, so 0x7F becomes 0x7E and the length stays the same.
  other_package[100] ^= 0x01;
  // The foreign signature with our id passes the id comparison and must fail on the cryptography.
  // Byte 40 falls within the signature, which fills bytes 10 to 73. An edited trusted comment
  // leaves the package signature intact, so only the second one catches it. The line one byte
  // short still has 100 characters, as 73 bytes also fill 25 groups, so it passes the length test
  // and is refused by the count of decoded bytes.
  const Case cases[] = {
      {"a foreign key carrying our key id",
       package,
       base64(edit_bytes(foreign.signature_file(package), 1, [&](std::string& b) { b.replace(2, 8, our_id); })),
       "Pacote de atualização recusado: a assinatura não confere"},
      {"a foreign key's signature", package, foreign.signature_base64(package),
       "Pacote de atualização recusado: assinado por outra chave"},
      {"a flipped byte in the package", other_package, base64(good),
       "Pacote de atualização recusado: a assinatura não confere"},
      {"a flipped byte in the signature", package,
       base64(edit_bytes(good, 1, [](std::string& b) { b[40] ^= 0x20; })),
       "Pacote de atualização recusado: a assinatura não confere"},
      {"an edited trusted comment", package, with_line(2, lines[2] + " "),
       "Pacote de atualização recusado: o comentário confiável foi alterado"},
      {"a flipped byte in the global signature", package,
       base64(edit_bytes(good, 3, [](std::string& b) { b[0] ^= 0x01; })),
       "Pacote de atualização recusado: o comentário confiável foi alterado"},
      {"an empty signature", package, "", "Pacote de atualização recusado: assinatura malformada"},
      {"an unknown algorithm", package, base64(edit_bytes(good, 1, [](std::string& b) { b[1] = 'X'; })),
       "Pacote de atualização recusado: algoritmo de assinatura desconhecido"},
      {"no untrusted comment prefix", package, with_line(0, "comment: signature from minisign secret key"),
       "Pacote de atualização recusado: assinatura malformada"},
      {"no trusted comment prefix", package, with_line(2, lines[2].substr(std::string("trusted ").size())),
       "Pacote de atualização recusado: assinatura malformada"},
      {"a signature line one byte short", package,
       base64(edit_bytes(good, 1, [](std::string& b) { b.pop_back(); })),
       "Pacote de atualização recusado: assinatura malformada"},
      {"a signature line with a blank inside", package, with_line(1, lines[1].substr(0, 10) + " " + lines[1].substr(10)),
       "Pacote de atualização recusado: assinatura malformada"},
      {"a signature line without its padding", package,
       with_line(1, lines[1].substr(0, lines[1].find_last_not_of('=') + 1)),
       "Pacote de atualização recusado: assinatura malformada"},
      {"stray bits past the signature's end", package, with_line(1, stray_bits(lines[1])),
       "Pacote de atualização recusado: assinatura malformada"},
      {"a line missing", package, base64(join_lines({lines[0], lines[1], lines[2]})),
       "Pacote de atualização recusado: assinatura malformada"},
      {"the file itself not Base64", package, "não é base64",
       "Pacote de atualização recusado: assinatura malformada"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto verdict = verify_minisign(c.package, c.signature_base64, ours.public_key_base64());
    EXPECT_FALSE(verdict.is_ok());
    // Comparing the whole message matters: a bare failure would also pass if a different check had
    // refused the case.
    EXPECT_EQ(verdict.message(), c.message);
  }
}

TEST_F(Minisign, RefusesABadPublicKey) {
  // The signature is a good one for this package, so a refusal here can only come from the key.
  const std::string signature = ours.signature_base64(package);
  auto key_lines = split_lines(ours.public_key_file());
  // Cutting four characters removes one Base64 group, which leaves 39 bytes instead of 42. The
  // entry with 'D' shows that a key must say "Ed", even though signatures may say "ED".
  const std::string keys[] = {
      "",
      base64(key_lines[1] + "\n"),                                   // no comment line
      base64("comment: x\n" + key_lines[1] + "\n"),                  // no prefix
      base64(key_lines[0] + "\n" + key_lines[1].substr(4) + "\n"),  // short key
      base64(edit_bytes(ours.public_key_file(), 1, [](std::string& b) { b[1] = 'D'; })),
      base64(key_lines[0] + "\n" + key_lines[1] + "\n" + key_lines[1] + "\n"),  // a line too many
  };
  for (const auto& key : keys) {
    auto verdict = verify_minisign(package, signature, key);
    EXPECT_EQ(verdict.message(), "A chave pública de atualização desta versão é inválida") << unbase64(key);
  }
  // The key line: "Ed", the key id and the 32 bytes of the key (the comment line's id has no leading zeros).
  EXPECT_EQ(unbase64(key_lines[1]).size(), 42u);
}

}  // namespace
}  // namespace quintavo::shell::updater
