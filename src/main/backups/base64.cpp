#include "main/backups/base64.h"

#include <array>

namespace quintavo::backups {
namespace {

constexpr std::array<signed char, 256> make_table() {
  std::array<signed char, 256> t{};
  for (auto& v : t) v = -1;
  const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  for (int i = 0; i < 64; ++i) t[static_cast<unsigned char>(alphabet[i])] = static_cast<signed char>(i);
  return t;
}
constexpr auto kTable = make_table();

using shell::Status;

Status symbol_failure(const char* what, unsigned char byte, std::size_t offset) {
  return Status::failure(std::string("Conteúdo base64 inválido: ") + what + " " + std::to_string(byte) +
                         " na posição " + std::to_string(offset));
}

}  // namespace

shell::Result<std::string> decode_base64(std::string_view text) {
  std::size_t data = 0, pad = 0, first_pad = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    auto c = static_cast<unsigned char>(text[i]);
    if (c == '=') {
      if (pad++ == 0) first_pad = i;
    } else if (kTable[c] < 0) {
      return symbol_failure("símbolo", c, i);
    } else if (pad > 0) {
      // Padding may only close the text.
      return symbol_failure("símbolo", '=', first_pad);
    } else {
      ++data;
    }
  }
  if (data % 4 == 1) return Status::failure("Conteúdo base64 inválido: comprimento inválido");
  if (pad != (4 - data % 4) % 4) return Status::failure("Conteúdo base64 inválido: preenchimento inválido");
  if (data % 4 != 0) {
    auto last = static_cast<unsigned char>(text[data - 1]);
    int unused_mask = (data % 4 == 2) ? 0x0F : 0x03;
    if (kTable[last] & unused_mask) return symbol_failure("último símbolo", last, data - 1);
  }

  std::string out;
  out.reserve(data / 4 * 3 + 2);
  std::uint32_t acc = 0;
  int bits = 0;
  for (std::size_t i = 0; i < data; ++i) {
    acc = (acc << 6) | static_cast<std::uint32_t>(kTable[static_cast<unsigned char>(text[i])]);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<char>((acc >> bits) & 0xFF));
    }
  }
  return out;
}

}  // namespace quintavo::backups
