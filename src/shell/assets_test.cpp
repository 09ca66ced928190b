/*
 * Checks the asset lookup against a small table compressed with the Brotli encoder, and the
 * percent decoder on its own. The fixture owns the keys and packed bytes, while the table only
 * points at them, so the order and the containers used to build it matter. The lookup tests then
 * go through the same search and decompression as the program.
 */
#include "shell/assets.h"
#include "shell/assets_internal.h"

#include <brotli/encode.h>
#include <gtest/gtest.h>

#include <deque>
#include <vector>

namespace quintavo::shell {
namespace {

// A small table built the way the embedding tool builds the real one.
class AssetLookup : public ::testing::Test {
 protected:
  // Keys are added in sorted order because add() does not sort and the lookup is a binary search.
  void SetUp() override {
    add("/assets/app.css", "body{}");
    add("/assets/index-abc.js", "console.log(1)");
    add("/docs.html", "<p>docs</p>");
    add("/guide/index.html", "<p>guide</p>");
    add("/index.html", "<html>page</html>");
    // Taken after the last add(): a growing vector moves its entries, and an earlier pointer to
    // them would dangle.
    table_ = AssetTable{entries_.data(), entries_.size()};
  }

  void add(std::string key, const std::string& raw) {
    keys_.push_back(std::move(key));
    auto& packed = packed_.emplace_back(BrotliEncoderMaxCompressedSize(raw.size()) + 16, '\0');
    size_t size = packed.size();
    ASSERT_TRUE(BrotliEncoderCompress(9, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, raw.size(),
                                      reinterpret_cast<const uint8_t*>(raw.data()), &size,
                                      reinterpret_cast<uint8_t*>(packed.data())));
    // The encoder has replaced the capacity in `size` with the compressed length. The data pointer
    // is taken after this resize, and the raw length is stored too because decompression checks
    // it.
    packed.resize(size);
    entries_.push_back({keys_.back(), reinterpret_cast<const unsigned char*>(packed.data()), size, raw.size()});
  }

  // Deques, because adding at the end leaves the earlier strings where they are. In a growing
  // vector short strings would move together with their characters, and the views and pointers in
  // entries_ would dangle.
  std::deque<std::string> keys_, packed_;
  std::vector<AssetEntry> entries_;
  AssetTable table_{};
};

TEST_F(AssetLookup, ServesByTheLookupOrder) {
  // "/guide/" loses its slash, misses "/guide" and "/guide.html", and finds "/guide/index.html".
  // Paths with ".." are not resolved: they are compared as plain keys, match none and get the
  // entry document, as does the malformed "%zz".
  struct Case {
    const char* request;
    const char* key;
    const char* type;
  } cases[] = {
      {"/", "/index.html", "text/html"},
      {"", "/index.html", "text/html"},
      {"quintavo://app/", "/index.html", "text/html"},
      {"quintavo://app", "/index.html", "text/html"},
      {"/assets/app.css", "/assets/app.css", "text/css"},
      {"/assets/app.css?v=2#top", "/assets/app.css", "text/css"},
      {"quintavo://app/assets/index-abc.js", "/assets/index-abc.js", "text/javascript"},
      {"/assets/app.css/", "/assets/app.css", "text/css"},
      {"/docs", "/docs.html", "text/html"},
      {"/guide", "/guide/index.html", "text/html"},
      {"/guide/", "/guide/index.html", "text/html"},
      {"/estoque/produtos", "/index.html", "text/html"},
      {"/estoque/produtos/", "/index.html", "text/html"},
      {"/assets/app%2Ecss", "/assets/app.css", "text/css"},
      {"/%2e%2e/%2e%2e/etc/passwd", "/index.html", "text/html"},
      {"/../../etc/passwd", "/index.html", "text/html"},
      {"/assets/%zz", "/index.html", "text/html"},
  };
  for (const auto& c : cases) {
    auto asset = lookup_asset(table_, c.request);
    ASSERT_TRUE(asset) << c.request;
    EXPECT_EQ(asset->key, c.key) << c.request;
    EXPECT_EQ(asset->content_type, c.type) << c.request;
  }
}

TEST_F(AssetLookup, AnswersTheDecompressedBytes) {
  EXPECT_EQ(lookup_asset(table_, "/index.html")->bytes, "<html>page</html>");
  EXPECT_EQ(lookup_asset(table_, "/assets/app.css")->bytes, "body{}");
}

TEST_F(AssetLookup, NothingWithoutTheEntryDocument) {
  AssetTable without{entries_.data(), entries_.size() - 1};  // "/index.html" sorts last
  EXPECT_FALSE(lookup_asset(without, "/nothing-here"));
  // "/docs.html" is tried before the entry document, so this request does not need the missing
  // one.
  EXPECT_TRUE(lookup_asset(without, "/docs"));
  AssetTable empty{entries_.data(), 0};
  EXPECT_FALSE(lookup_asset(empty, "/"));
}

// In "100%" the sign is the last character, so there is no room for digits; "%g1" has the room,
// but "g" is not a hex digit.
TEST(PercentDecode, DecodesOnlyWellFormedEscapes) {
  EXPECT_EQ(percent_decode("a%20b"), "a b");
  EXPECT_EQ(percent_decode("%2e%2E"), "..");
  EXPECT_EQ(percent_decode("100%"), "100%");
  EXPECT_EQ(percent_decode("%4"), "%4");
  EXPECT_EQ(percent_decode("%g1"), "%g1");
}

}  // namespace
}  // namespace quintavo::shell
