#pragma once
// A large, realistic shop written into a freshly migrated database: products
// with packs and lots, years of sales with their payments and audit rows,
// customers, bills, cash sessions, cancelled sales and a sales goal per month.
// The same seed, end day and number of years give the same shop.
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

/** `end_day` (YYYY-MM-DD, UTC) is the last day of the `years` years of history. */
ShopCounts generate_shop(const std::filesystem::path& file, std::uint64_t seed, const std::string& end_day, int years = 3);

/**
 * The same shop in a new file, through the migrator itself: the schema before
 * the summaries' migration, the rows, then the rest, so that migration sums
 * them at once as it does a stored shop's (its seconds in `summed_seconds`).
 */
ShopCounts generate_new_shop(const std::filesystem::path& file, std::uint64_t seed, const std::string& end_day, int years,
                             double* summed_seconds = nullptr);

/** The years of history a run generates: QUINTAVO_BENCH_YEARS when set, else three. */
int bench_years();

/** The end day a run generates: QUINTAVO_BENCH_END_DAY when set, else yesterday (UTC), so no row is later than the runs' clock. */
std::string bench_end_day();

}  // namespace quintavo::bench
