// Writes the generated three-year shop into a new data folder, for tests that
// need a large shop with a known last day.
// Usage: quintavo_generate_shop <data folder> <end day YYYY-MM-DD>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "shop_generator.h"

int main(int argc, char** argv) {
  using namespace quintavo;
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s <data folder> <end day YYYY-MM-DD>\n", argv[0]);
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  const std::filesystem::path file = folder / "quintavo.db";
  try {
    if (std::filesystem::exists(file)) throw std::runtime_error(file.string() + " already exists");
    auto counts = bench::generate_new_shop(file, 20241231, argv[2], 3);
    std::printf("%s: %zu products, %zu customers, %zu movements, %zu payments, %zu cash sessions\n", file.c_str(),
                counts.products, counts.customers, counts.movements, counts.payments, counts.cash_sessions);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "quintavo_generate_shop: %s\n", e.what());
    return 1;
  }
  return 0;
}
