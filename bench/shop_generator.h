#pragma once
// A large, realistic shop written into a freshly migrated database: products
// with packs and lots, three years of sales with their payments and audit
// rows, customers, bills, cash sessions, cancelled sales and a sales goal per
// month. The same seed and end day give the same shop.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace quintavo::bench {

struct ShopCounts {
  std::size_t products = 0, packages = 0, customers = 0, movements = 0, payments = 0, bills = 0, cash_sessions = 0,
              audit_logs = 0, cancelled_sales = 0, sales_goals = 0;
};

/** `end_day` (YYYY-MM-DD, UTC) is the last day of the three years of history. */
ShopCounts generate_shop(const std::filesystem::path& file, std::uint64_t seed, const std::string& end_day);

/** The end day a run generates: QUINTAVO_BENCH_END_DAY when set, else today (UTC). */
std::string bench_end_day();

}  // namespace quintavo::bench
