#pragma once
// The page of a probe: an asset table of one file, "/index.html", served
// from the window's own scheme as the embedded page would be.
#include <brotli/encode.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "shell/assets.h"

namespace quintavo::testing {

// Valid for the rest of the run; one page per probe.
inline const shell::AssetTable& one_page_assets(const std::string& html) {
  static std::vector<std::uint8_t> compressed;
  static shell::AssetEntry entry{};
  static shell::AssetTable table{&entry, 1};
  compressed.resize(BrotliEncoderMaxCompressedSize(html.size()));
  std::size_t size = compressed.size();
  if (!BrotliEncoderCompress(5, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_TEXT, html.size(),
                             reinterpret_cast<const std::uint8_t*>(html.data()), &size, compressed.data()))
    std::abort();
  entry = shell::AssetEntry{"/index.html", compressed.data(), size, html.size()};
  return table;
}

}  // namespace quintavo::testing
