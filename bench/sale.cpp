/*
 * Builds one sale as a JSON list of statements, and times such sales run straight on SQLite.
 * sale_floor_ms makes each sale with sale_statements before it starts the clock, so building the
 * JSON is not in the figure, then runs the list inside one transaction. The sales are committed
 * and stay in the file, so the caller of sale_statements must pass a sale id not used before.
 */
#include "sale.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <stdexcept>

namespace quintavo::bench {

Json sale_statements(const std::string& sale_id, const std::vector<std::string>& products, std::mt19937& rng) {
  Json list = Json::array();
  auto add = [&](const char* query, Json values) { list.push_back({{"query", query}, {"values", std::move(values)}}); };
  for (int line = 0; line < 9; ++line) {
    // The list must not be empty, as the draw is taken modulo its size.
    const std::string& product = products[rng() % products.size()];
    // Seven values fill nine places: $3 is both qty and presentation_qty, $4 both value and
    // base_value.
    add("INSERT INTO movements (id, type, product_id, qty, value, date, sale_id, base_value, discount_amount, "
        "addition_amount, units_per_presentation, presentation_qty, lot_allocations_json) "
        "VALUES ($1, 'saida', $2, $3, $4, $5, $6, $4, 0, 0, 1, $3, $7)",
        {sale_id + "-" + std::to_string(line), product, 2, 19.8, "2025-01-02T10:00:00.000Z", sale_id, "[]"});
    add("UPDATE products SET qty = qty - $2 WHERE id = $1", {product, 2});
    add("UPDATE product_lots SET qty_remaining = qty_remaining - $2 WHERE product_id = $1 AND qty_remaining >= $2",
        {product, 2});
  }
  // Nine lines of 19.8 come to 178.2, which two payments of 89.1 cover.
  for (int k = 0; k < 2; ++k)
    add("INSERT INTO sale_payments (id, sale_id, method, value, date) VALUES ($1, $2, $3, $4, $5)",
        {sale_id + "-p" + std::to_string(k), sale_id, k ? "pix" : "dinheiro", 89.1, "2025-01-02T10:00:00.000Z"});
  add("INSERT INTO audit_logs (id, action, description, created_at) VALUES ($1, 'venda_registrada', $2, $3)",
      {sale_id + "-audit", "Venda registrada", "2025-01-02T10:00:00.000Z"});
  return list;
}

double sale_floor_ms(const std::string& file, const std::vector<std::string>& products, int runs) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
    throw std::runtime_error("floor: cannot open the database");
  sqlite3_busy_timeout(db, 5000);
  std::map<std::string, sqlite3_stmt*> prepared;
  auto exec = [&](const char* sql) {
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) throw std::runtime_error(sqlite3_errmsg(db));
  };
  std::mt19937 rng(11);
  std::string stamp = std::to_string(std::chrono::system_clock::now().time_since_epoch() / std::chrono::milliseconds(1));
  std::vector<double> times;
  // Runs -2 and -1 are not recorded; they prepare the statements and warm the cache. The count of
  // runs must be at least 1, and for 10 the median is the sixth smallest time.
  for (int run = -2; run < runs; ++run) {
    Json sale = sale_statements("floor-" + stamp + "-" + std::to_string(run), products, rng);
    auto t0 = std::chrono::steady_clock::now();
    exec("BEGIN IMMEDIATE");
    for (const auto& s : sale) {
      const std::string& query = s["query"].get_ref<const std::string&>();
      // A reference into the map, null the first time a text is seen, so preparing fills the slot.
      // The 30 statements share five texts.
      sqlite3_stmt*& stmt = prepared[query];
      if (!stmt && sqlite3_prepare_v3(db, query.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(db));
      int p = 1;
      for (const auto& v : s["values"]) {
        if (v.is_string()) sqlite3_bind_text(stmt, p, v.get_ref<const std::string&>().c_str(), -1, SQLITE_TRANSIENT);
        else sqlite3_bind_double(stmt, p, v.get<double>());
        ++p;
      }
      if (sqlite3_step(stmt) != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(db));
      // A stepped statement takes new bindings only after a reset.
      sqlite3_reset(stmt);
    }
    exec("COMMIT");
    if (run >= 0) times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
  }
  for (auto& [q, stmt] : prepared) sqlite3_finalize(stmt);
  sqlite3_close(db);
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

}  // namespace quintavo::bench
