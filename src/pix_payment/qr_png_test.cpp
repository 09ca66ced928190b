/*
 * Checks the QR image and the base64 text through their public functions. Images are turned back
 * either into their text by the shared decoder or into grey pixels by read_png, and the pixel test
 * works out the expected geometry from its own qrencode run on the same link.
 */
#include "pix_payment/qr_png.h"

#include <gtest/gtest.h>
#include <png.h>
#include <qrencode.h>

#include <memory>

#include "shell/testing/qr_decode.h"

namespace quintavo::pix {
namespace {

// Default state is a 0 x 0 image, which is also how read_png reports a failure; dark does no range
// check.
struct Grey {
  int width = 0, height = 0;
  std::vector<unsigned char> pixels;
  bool dark(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x] < 128; }
};

Grey read_png(const std::string& bytes) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  Grey out;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return out;
  // The format must be set before PNG_IMAGE_SIZE, which computes the buffer size from it.
  image.format = PNG_FORMAT_GRAY;
  out.pixels.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, out.pixels.data(), 0, nullptr)) return {};
  out.width = static_cast<int>(image.width);
  out.height = static_cast<int>(image.height);
  return out;
}

TEST(QrPng, DecodesBackToTheLinkAtEverySize) {
  // The long link forces a dense code with small modules, while "x" needs just 21 modules, drawn
  // at 300 / 29 = 10 pixels each.
  const std::string links[] = {
      "https://checkout.infinitepay.io/loja/abc123",
      "https://checkout.infinitepay.io/" + std::string(400, 'x') + "?n=1&c=%C3%A7#frag",
      "x",
  };
  for (const auto& link : links) {
    auto png = qr_code_png(link);
    ASSERT_TRUE(png) << link.size();
    EXPECT_EQ(png->substr(0, 8), "\x89PNG\r\n\x1a\n");
    EXPECT_EQ(quintavo::testing::decode_qr_png(*png), link);
  }
}

TEST(QrPng, LargestWholeModuleCentredWithAQuietZone) {
  const std::string link = "https://checkout.infinitepay.io/loja/abc123";
  std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
      QRcode_encodeData(static_cast<int>(link.size()), reinterpret_cast<const unsigned char*>(link.data()), 0,
                        QR_ECLEVEL_M),
      &QRcode_free);
  ASSERT_TRUE(code);
  const int modules = code->width;
  // The 8 is the quiet zone of four modules on both sides.
  const int scale = QR_IMAGE_SIZE / (modules + 8);
  ASSERT_GE(scale, 1);

  auto image = read_png(*qr_code_png(link));
  ASSERT_EQ(image.width, QR_IMAGE_SIZE);
  ASSERT_EQ(image.height, QR_IMAGE_SIZE);
  // The bounds start inside out, so the first dark pixel sets all four; an image with none fails
  // the width check below.
  int left = image.width, right = -1, top = image.height, bottom = -1;
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x)
      if (image.dark(x, y)) {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
  // The finder patterns fill the corners, so the dark area is the whole symbol.
  EXPECT_EQ(right - left + 1, modules * scale);
  EXPECT_EQ(bottom - top + 1, modules * scale);
  EXPECT_GE(left, 4 * scale);
  // An odd number of spare pixels cannot be split evenly, hence the tolerance of one.
  EXPECT_LE(std::abs(left - (image.width - 1 - right)), 1) << "centred horizontally";
  EXPECT_LE(std::abs(top - (image.height - 1 - bottom)), 1) << "centred vertically";
  // A module one pixel larger would not fit with its quiet zone.
  EXPECT_GT((modules + 8) * (scale + 1), QR_IMAGE_SIZE);
  // Each module is a solid square: the top-left finder's corner module.
  for (int dy = 0; dy < scale; ++dy)
    for (int dx = 0; dx < scale; ++dx) EXPECT_TRUE(image.dark(left + dx, top + dy));
}

TEST(QrPng, TooMuchTextGivesNothing) {
  // At level M the largest QR code holds 2331 bytes, so 3000 cannot fit.
  EXPECT_FALSE(qr_code_png(std::string(3000, 'a')));
  EXPECT_FALSE(qr_code_png(""));
}

TEST(Base64, StandardAlphabetWithPadding) {
  // The lengths cover zero, one and two leftover bytes. The last case yields the indexes 62, 63,
  // 62, 63, and its bytes above 0x7F would expose sign extension.
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
      {"\xfb\xff\xbf", "+/+/"},
  };
  for (const auto& [raw, encoded] : cases) EXPECT_EQ(base64_encode(raw), encoded);
}

}  // namespace
}  // namespace quintavo::pix
