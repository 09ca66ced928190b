/*
 * Draws a text as a QR code image and turns bytes into base64. qrencode supplies the grid of
 * modules, qr_code_png paints it black on a white grey-scale canvas, and libpng writes that canvas
 * through a callback into a string, so no file is involved.
 */
#include "pix_payment/qr_png.h"

#include <png.h>
#include <qrencode.h>

#include <csetjmp>
#include <memory>
#include <vector>

namespace quintavo::pix {
namespace {

constexpr int kQuietModules = 4;

// libpng delivers the image in pieces; its io pointer is the string handed to png_set_write_fn.
void append_bytes(png_structp png, png_bytep data, png_size_t length) {
  static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}

// With a null flush function libpng would use its default one, which treats the io pointer as a
// FILE*.
void flush_nothing(png_structp) {}

// Encodes an 8-bit grey image; false on any libpng failure.
bool write_grey_png(const std::vector<png_byte>& pixels, int size, std::string* out) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  // Built before setjmp, so a jump back after an error skips no constructor and the vector is
  // still freed on return.
  std::vector<png_bytep> rows(static_cast<std::size_t>(size));
  for (int y = 0; y < size; ++y) rows[y] = const_cast<png_bytep>(&pixels[static_cast<std::size_t>(y) * size]);
  // Returns 0 when first reached; a libpng error in the calls below comes back here with a nonzero
  // value.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, out, append_bytes, flush_nothing);
  png_set_IHDR(png, info, size, size, 8, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_set_rows(png, info, rows.data());
  png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

std::optional<std::string> qr_code_png(std::string_view text) {
  std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
      QRcode_encodeData(static_cast<int>(text.size()), reinterpret_cast<const unsigned char*>(text.data()), 0,
                        QR_ECLEVEL_M),
      &QRcode_free);
  if (!code) return std::nullopt;
  const int modules = code->width + 2 * kQuietModules;
  const int scale = QR_IMAGE_SIZE / modules;
  if (scale < 1) return std::nullopt;
  // For a 29-module code, modules is 37, scale is 300 / 37 = 8, and offset is (300 - 296) / 2 + 32
  // = 34.
  const int offset = (QR_IMAGE_SIZE - modules * scale) / 2 + kQuietModules * scale;
  std::vector<png_byte> pixels(static_cast<std::size_t>(QR_IMAGE_SIZE) * QR_IMAGE_SIZE, 0xFF);
  for (int my = 0; my < code->width; ++my) {
    for (int mx = 0; mx < code->width; ++mx) {
      // Only the lowest bit of a qrencode byte is the colour; the others describe the module's
      // role.
      if (!(code->data[my * code->width + mx] & 1)) continue;
      for (int y = 0; y < scale; ++y) {
        auto* row = &pixels[static_cast<std::size_t>(offset + my * scale + y) * QR_IMAGE_SIZE];
        std::fill_n(row + offset + mx * scale, scale, png_byte{0});
      }
    }
  }
  std::string png;
  if (!write_grey_png(pixels, QR_IMAGE_SIZE, &png)) return std::nullopt;
  return png;
}

std::string base64_encode(std::string_view bytes) {
  static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  // Without the unsigned cast, bytes from 0x80 up could be sign-extended and spoil the
  // neighbouring bits of v.
  auto at = [&](std::size_t k) { return static_cast<unsigned char>(bytes[k]); };
  for (; i + 2 < bytes.size(); i += 3) {
    unsigned v = (at(i) << 16) | (at(i + 1) << 8) | at(i + 2);
    out += kAlphabet[v >> 18];
    out += kAlphabet[(v >> 12) & 63];
    out += kAlphabet[(v >> 6) & 63];
    out += kAlphabet[v & 63];
  }
  // One or two bytes remain. "f" (0x66) gives the indexes 25 and 32, so "Zg", then two "=".
  if (std::size_t rest = bytes.size() - i; rest > 0) {
    unsigned v = at(i) << 16;
    if (rest == 2) v |= at(i + 1) << 8;
    out += kAlphabet[v >> 18];
    out += kAlphabet[(v >> 12) & 63];
    out += rest == 2 ? kAlphabet[(v >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

}  // namespace quintavo::pix
