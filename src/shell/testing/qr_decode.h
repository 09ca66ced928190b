#pragma once
// Reads a QR code picture with an independent decoder (zbarimg).
#include <string>

namespace quintavo::testing {

// The text of the code in the PNG `png_bytes`; empty when none is found.
std::string decode_qr_png(const std::string& png_bytes);

}  // namespace quintavo::testing
