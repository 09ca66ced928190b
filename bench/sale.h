#pragma once
// The benchmark's sale of 9 lines, as the page writes one: per line a
// movement, the product's quantity and its lot; two payments and the audit
// row. 30 statements, each {query, values}.
#include <random>
#include <string>
#include <vector>

#include "shell/json.h"

namespace quintavo::bench {

inline constexpr int kSaleStatements = 30;

Json sale_statements(const std::string& sale_id, const std::vector<std::string>& products, std::mt19937& rng);

// The floor of a sale: the same statements through the C API, prepared once,
// in one transaction on one connection of `file` (the engine's defaults, so
// synchronous=FULL as the bridge has it). Median milliseconds of `runs` sales.
double sale_floor_ms(const std::string& file, const std::vector<std::string>& products, int runs);

}  // namespace quintavo::bench
