/*
 * Turns a request URL into a decompressed front-end file with its content type. The URL is reduced
 * to a path, the path gives up to four keys, and each key is looked up by binary search until one
 * is found. The table must therefore stay sorted by key, or present entries are missed. Nothing is
 * cached: a repeated request decompresses the entry again.
 */
#include "shell/assets.h"
#include "shell/assets_internal.h"

#include <brotli/decode.h>

#include <algorithm>

#include "shell/text/hex.h"

namespace quintavo::shell {

const AssetEntry* AssetTable::find(std::string_view key) const {
  auto* end = entries + count;
  auto* it = std::lower_bound(entries, end, key,
                              [](const AssetEntry& e, std::string_view k) { return e.key < k; });
  return (it != end && it->key == key) ? it : nullptr;
}

std::string percent_decode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Both digits must lie inside the text: "%2e" has size 3 and passes 0 + 2 < 3, while "%4"
    // fails and its "%" is copied as it stands.
    if (text[i] == '%' && i + 2 < text.size()) {
      int hi = hex_digit_value(text[i + 1]), lo = hex_digit_value(text[i + 2]);
      if (hi >= 0 && lo >= 0) {
        out.push_back(static_cast<char>(hi * 16 + lo));
        // With the loop's own step this passes the whole escape, so decoded bytes are not decoded
        // again: "%252e" gives "%2e".
        i += 2;
        continue;
      }
    }
    out.push_back(text[i]);
  }
  return out;
}

std::string content_type_for(std::string_view key) {
  auto dot = key.rfind('.');
  std::string_view ext = dot == std::string_view::npos ? std::string_view{} : key.substr(dot + 1);
  struct Kind {
    std::string_view ext, type;
  };
  static constexpr Kind kinds[] = {
      {"html", "text/html"},        {"js", "text/javascript"},    {"mjs", "text/javascript"},
      {"css", "text/css"},          {"json", "application/json"}, {"svg", "image/svg+xml"},
      {"png", "image/png"},         {"jpg", "image/jpeg"},        {"jpeg", "image/jpeg"},
      {"webp", "image/webp"},       {"ico", "image/vnd.microsoft.icon"},
      {"woff2", "font/woff2"},      {"woff", "font/woff"},        {"txt", "text/plain"},
      {"wasm", "application/wasm"},
  };
  // The comparison is case-sensitive, and a key without a dot has an empty extension; both "PNG"
  // and "" fall through to the general binary type.
  for (const auto& k : kinds)
    if (k.ext == ext) return std::string(k.type);
  return "application/octet-stream";
}

namespace {

std::optional<std::string> decompress(const AssetEntry& e) {
  std::string out(e.raw_size, '\0');
  std::size_t decoded = out.size();
  auto rc = BrotliDecoderDecompress(e.size, e.data, &decoded, reinterpret_cast<uint8_t*>(out.data()));
  // The length must match exactly, since a shorter result would leave zero bytes at the end of
  // `out`.
  if (rc != BROTLI_DECODER_RESULT_SUCCESS || decoded != e.raw_size) return std::nullopt;
  return out;
}

}  // namespace

std::optional<Asset> lookup_asset(const AssetTable& table, std::string_view url) {
  // 1. The path: cut at the first "?" or "#", and remove the origin.
  auto cut = url.find_first_of("?#");
  if (cut != std::string_view::npos) url = url.substr(0, cut);
  if (auto scheme = url.find("://"); scheme != std::string_view::npos) {
    auto slash = url.find('/', scheme + 3);
    url = slash == std::string_view::npos ? std::string_view{} : url.substr(slash);
  }
  // 2. One trailing "/" goes, then percent-decoding.
  if (!url.empty() && url.back() == '/') url.remove_suffix(1);
  // Decoding comes after the cut, so an escaped "?" (%3F) stays part of the path.
  std::string path = percent_decode(url);
  // 3. Empty means the entry document; otherwise drop the leading "/".
  if (path.empty()) path = "index.html";
  else if (path.front() == '/') path.erase(0, 1);
  // 4. Exact keys, in order.
  const std::string candidates[] = {"/" + path, "/" + path + ".html", "/" + path + "/index.html",
                                    "/index.html"};
  for (const auto& key : candidates) {
    if (const auto* e = table.find(key)) {
      auto bytes = decompress(*e);
      // An entry that does not decompress ends the lookup; the remaining candidates are not served
      // in its place.
      if (!bytes) return std::nullopt;
      return Asset{key, std::move(*bytes), content_type_for(key)};
    }
  }
  return std::nullopt;
}

}  // namespace quintavo::shell
