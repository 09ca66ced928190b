#pragma once
// A large, realistic shop written into a freshly migrated database: products
// with packs and lots, three years of sales with their payments and audit
// rows, customers, bills and cash sessions. The same seed gives the same shop.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>

namespace quintavo::bench {

struct ShopCounts {
  std::size_t products = 0, packages = 0, customers = 0, movements = 0, payments = 0, bills = 0, cash_sessions = 0,
              audit_logs = 0;
};

ShopCounts generate_shop(const std::filesystem::path& file, std::uint64_t seed);

}  // namespace quintavo::bench
