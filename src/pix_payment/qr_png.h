#pragma once
// The QR code of a payment link, drawn here so that no outside service can
// put a different code in front of the customer.
#include <optional>
#include <string>
#include <string_view>

namespace quintavo::pix {

inline constexpr int QR_IMAGE_SIZE = 300;

// A PNG of `text` as a QR code: error correction M, a quiet zone of four
// modules, the largest whole-pixel module that fits, centred on a white
// QR_IMAGE_SIZE x QR_IMAGE_SIZE image. Nothing when it cannot be made.
std::optional<std::string> qr_code_png(std::string_view text);

// Standard base64 (RFC 4648 alphabet, "=" padding).
std::string base64_encode(std::string_view bytes);

}  // namespace quintavo::pix
