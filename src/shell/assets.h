#pragma once
// The front-end's files, stored Brotli-compressed in the executable and looked
// up by exact key (a path with a leading "/").
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace quintavo::shell {

struct AssetEntry {
  std::string_view key;
  const unsigned char* data;  // Brotli stream
  std::size_t size;
  std::size_t raw_size;
};

// Entries sorted by key.
struct AssetTable {
  const AssetEntry* entries;
  std::size_t count;
  const AssetEntry* find(std::string_view key) const;
};

struct Asset {
  std::string key;
  std::string bytes;  // decompressed
  std::string content_type;
};

// The table generated from the built front-end.
const AssetTable& embedded_assets();

// Serves one request path or URL: cut at "?" or "#", drop the origin, drop one
// trailing "/", percent-decode, then try the path, path + ".html",
// path + "/index.html" and "index.html". Empty when even that is absent.
std::optional<Asset> lookup_asset(const AssetTable& table, std::string_view url);

std::string content_type_for(std::string_view key);


}  // namespace quintavo::shell
