/*
 * Fills a new SQLite file with a made-up shop and its history. generate_new_shop leads: it runs
 * the migrations that precede the summaries, lets generate_shop insert the rows in one
 * transaction, then runs the full list, so the summaries are worked out once over finished rows.
 * generate_shop writes parents before children and keeps products, customers and supplier names in
 * vectors that later loops draw from. Its draws come from one seeded Shop, so adding, removing or
 * moving a draw changes everything generated after it.
 */
#include "shop_generator.h"

#include <sqlite3.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <random>
#include <stdexcept>
#include <string>
#include <unordered_set>
#include <vector>

#include "main/migrations/schema_migrations.h"
#include "main/migrations/summaries.h"
#include "shell/sql/migrator.h"

namespace quintavo::bench {

namespace {

// One prepared INSERT, called like a function with the values in the order of its question marks.
// Failures throw, with SQLite's message.
class Insert {
 public:
  Insert(sqlite3* db, const char* sql) : db_(db) {
    if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK) throw std::runtime_error(sqlite3_errmsg(db));
  }
  ~Insert() { sqlite3_finalize(stmt_); }

  template <class... Values>
  void operator()(const Values&... values) {
    // The comma fold runs left to right, so the values get parameters 1, 2, 3 and so on. Pass one
    // value for each question mark: a reset keeps old bindings, so a value left out would repeat
    // the one from the row before.
    int i = 0;
    (bind(++i, values), ...);
    if (sqlite3_step(stmt_) != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(db_));
    sqlite3_reset(stmt_);
    // Counts successful calls, not rows added: an INSERT OR IGNORE that skips its row is counted
    // too.
    ++rows_;
  }
  std::size_t rows() const { return rows_; }

 private:
  void bind(int i, std::nullptr_t) { sqlite3_bind_null(stmt_, i); }
  void bind(int i, int v) { sqlite3_bind_int64(stmt_, i, v); }
  void bind(int i, double v) { sqlite3_bind_double(stmt_, i, v); }
  // SQLITE_TRANSIENT makes SQLite take its own copy, since the binding outlives the caller's
  // string, which is often a temporary.
  void bind(int i, const std::string& v) { sqlite3_bind_text(stmt_, i, v.c_str(), static_cast<int>(v.size()), SQLITE_TRANSIENT); }
  void bind(int i, const char* v) { sqlite3_bind_text(stmt_, i, v, -1, SQLITE_TRANSIENT); }
  // An empty optional is stored as NULL; the same holds for the optional number below.
  void bind(int i, const std::optional<std::string>& v) { v ? bind(i, *v) : bind(i, nullptr); }
  void bind(int i, const std::optional<double>& v) { v ? bind(i, *v) : bind(i, nullptr); }

  sqlite3* db_;
  sqlite3_stmt* stmt_ = nullptr;
  std::size_t rows_ = 0;
};

// The one source of randomness and of ids. The standard leaves the algorithms of its distributions
// open, so the same seed may give another shop with another standard library.
class Shop {
 public:
  explicit Shop(std::uint64_t seed) : rng_(seed) {}

  double uniform(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng_); }
  // Both ends are included, which is why pick asks for 0 to N - 1.
  int between(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
  bool chance(double p) { return uniform(0, 1) < p; }
  template <class T, std::size_t N>
  const T& pick(const std::array<T, N>& a) { return a[static_cast<std::size_t>(between(0, N - 1))]; }

  // Ids as the front-end makes them: base-36 time and five random characters.
  // A repeated id is drawn again, as the page's id maker does within its millisecond.
  std::string new_id(std::int64_t ms) {
    static const char* digits = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::string time;
    // Takes the lowest base-36 digit first and puts each next one in front: 1296 gives 0, then 00,
    // then 100. Zero gives an empty time part.
    for (std::int64_t t = ms; t > 0; t /= 36) time.insert(time.begin(), digits[t % 36]);
    for (;;) {
      std::string id = time;
      for (int i = 0; i < 5; ++i) id.push_back(digits[between(0, 35)]);
      // insert reports whether the id is new, and a repeat goes round again with five fresh
      // characters. There are 36 to the fifth, about 60 million, for each millisecond, so the loop
      // ends quickly.
      if (issued_.insert(id).second) return id;
    }
  }
  // Random hex digits in groups of 8, 4, 4, 4 and 12, with no version or variant bits set. They
  // come from the seeded engine so that they repeat with the seed, and unlike new_id they are not
  // checked against earlier ones.
  std::string uuid() {
    static const char* hex = "0123456789abcdef";
    std::string u;
    for (int i = 0; i < 32; ++i) {
      if (i == 8 || i == 12 || i == 16 || i == 20) u.push_back('-');
      u.push_back(hex[between(0, 15)]);
    }
    return u;
  }

 private:
  std::mt19937_64 rng_;
  std::unordered_set<std::string> issued_;
};

// Rounds to cents, so 1.239 becomes 1.24. Amounts go through here before they are stored, to keep
// stray binary fractions out of the tables.
double round2(double x) { return std::round(x * 100.0) / 100.0; }

// UTC text of fixed width, so comparing two strings compares their times: 86400000 gives
// 1970-01-02T00:00:00.000Z. It expects times from 1970 on, as the remainder for the milliseconds
// would be negative before that.
std::string iso(std::int64_t ms) {
  std::time_t s = static_cast<std::time_t>(ms / 1000);
  std::tm tm{};
  gmtime_r(&s, &tm);
  char out[48];
  std::snprintf(out, sizeof out, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(ms % 1000));
  return out;
}

std::string day(std::int64_t ms) { return iso(ms).substr(0, 10); }

constexpr std::int64_t kDay = 86'400'000;

const std::array<const char*, 20> kNames = {"Cerveja Pilsen", "Cerveja IPA", "Vinho Tinto", "Vinho Branco", "Cachaça Ouro",
                                            "Vodka", "Whisky 12 anos", "Gin", "Rum", "Licor de Café",
                                            "Refrigerante Cola", "Guaraná", "Água Mineral", "Água com Gás", "Energético",
                                            "Suco de Uva", "Tônica", "Espumante", "Cerveja Puro Malte", "Saquê"};
const std::array<const char*, 12> kBrands = {"Serra Alta", "Vale Verde", "Três Rios", "Boa Praia", "Montanhesa", "Cais",
                                             "Ouro Fino", "Ipê", "Litoral", "Planalto", "Santa Luzia", "Jequitibá"};
const std::array<const char*, 8> kCategories = {"cervejas", "vinhos", "destilados", "refrigerantes",
                                                "long_neck", "fardo_cerveja", "fardo_agua", "energetico_2l"};
// pick gives each entry the same weight, so listing pix twice makes it two payments in six.
const std::array<const char*, 6> kMethods = {"dinheiro", "credito", "debito", "pix", "pix", "fiado"};
const std::array<const char*, 4> kOperators = {"Ana", "Bruno", "Carla", "Diego"};
const std::array<const char*, 6> kCancelReasons = {"Cliente desistiu", "Erro de digitação", "Produto errado",
                                                   "Pagamento recusado", "Venda duplicada", "Troca de produto"};

}  // namespace

std::int64_t day_start(const std::string& day) {
  std::tm tm{};
  if (day.size() != 10 || std::sscanf(day.c_str(), "%4d-%2d-%2d", &tm.tm_year, &tm.tm_mon, &tm.tm_mday) != 3)
    throw std::runtime_error("not a day (YYYY-MM-DD): " + day);
  // tm counts years from 1900 and months from 0, so 2025-01-02 becomes 125, 0 and 2. timegm reads
  // the fields as UTC, where mktime would apply the machine's time zone.
  tm.tm_year -= 1900;
  tm.tm_mon -= 1;
  return static_cast<std::int64_t>(timegm(&tm)) * 1000;
}

ShopCounts generate_shop(const std::filesystem::path& file, std::uint64_t seed, const std::string& end_day, int years) {
  if (years < 1) throw std::runtime_error("a shop needs at least one year of history");
  // The history runs for `years` years up to the end day's 12:00 UTC, at the same daily rate whatever its length.
  const std::int64_t history_end = day_start(end_day) + 12 * 3'600'000;
  // A year is 365 days here and leap days are not added: three years are 1095 days.
  const std::int64_t history_start = history_end - years * 365 * kDay;
  // Scales a count given for three years, rounding down: 109000 stays as it is for three years and
  // becomes 36333 for one.
  auto per_years = [years](int in_three_years) { return in_three_years * years / 3; };
  sqlite3* db = nullptr;
  if (sqlite3_open(file.c_str(), &db) != SQLITE_OK) throw std::runtime_error("cannot open " + file.string());
  auto exec = [&](const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
      std::string text = error ? error : "error";
      sqlite3_free(error);
      throw std::runtime_error(text);
    }
  };
  exec("PRAGMA foreign_keys = ON");
  // One transaction for all the rows: a commit for each of them would wait for the disk every
  // time.
  exec("BEGIN");
  Shop shop(seed);
  ShopCounts counts;

  // OR IGNORE keeps a category that the file already holds under the same id.
  Insert category(db, "INSERT OR IGNORE INTO categories (id, name, icon, color) VALUES (?, ?, 'Package', '#C9A227')");
  for (const char* c : kCategories) category(c, c);

  Insert supplier(db,
                  "INSERT INTO suppliers (id, name, normalized_name, phone, active, created_at, updated_at) "
                  "VALUES (?, ?, ?, ?, 1, ?, ?)");
  std::vector<std::string> suppliers;
  // The number at the end keeps the names distinct although brands repeat. Products refer to a
  // supplier by this name, so the generated id is not kept.
  for (int i = 0; i < 60; ++i) {
    std::string name = std::string("Distribuidora ") + shop.pick(kBrands) + " " + std::to_string(i + 1);
    std::string normalized = "distribuidora " + std::to_string(i + 1);
    supplier(shop.uuid(), name, normalized, "11 9" + std::to_string(10000000 + i * 7919), iso(history_start), iso(history_start));
    suppliers.push_back(name);
  }

  // What later loops need of a product already written. lots has at least one id, because each
  // product gets one to three, so the sales may take front() without a check.
  struct Product {
    std::string id;
    double cost, price;
    std::vector<std::string> lots;
  };
  std::vector<Product> products;
  Insert product(db,
                 "INSERT INTO products (id, name, brand, category_id, cost, price, qty, unit, barcode, volume_ml, "
                 "min_stock, supplier, promo_price, promo_starts_at, promo_ends_at, archived) "
                 "VALUES (?, ?, ?, ?, ?, ?, ?, 'un', ?, ?, ?, ?, ?, ?, ?, ?)");
  Insert package(db,
                 "INSERT INTO product_packages (id, product_id, name, units_per_pack, price, barcode, active) "
                 "VALUES (?, ?, ?, ?, ?, ?, 1)");
  Insert lot(db,
             "INSERT INTO product_lots (id, product_id, qty_received, qty_remaining, cost, expiry_date, supplier, "
             "received_at, created_at, note) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, NULL)");
  Insert history(db,
                 "INSERT INTO product_price_history (id, product_id, cost, price, margin, source, changed_at) "
                 "VALUES (?, ?, ?, ?, ?, 'cadastro', ?)");
  for (int i = 0; i < 5000; ++i) {
    Product p;
    std::int64_t created = history_start + shop.between(0, 300) * kDay;
    p.id = shop.new_id(created);
    p.cost = round2(shop.uniform(1.5, 180));
    p.price = round2(p.cost * shop.uniform(1.25, 2.1));
    // Drawn on its own: it is not the sum of the product's lots, and the movements written later
    // do not change it.
    double qty = shop.between(0, 240);
    // Always 13 digits and different for each product: the part after 789 runs from 1000000000 to
    // 1523540271.
    std::string barcode = "789" + std::to_string(1000000000 + i * 104729);
    bool promo = shop.chance(0.05);
    std::optional<double> promo_price = promo ? std::optional<double>(round2(p.price * 0.9)) : std::nullopt;
    // The promotion runs from ten days before the end of the history to ten days after it, so it
    // is in force on the last day.
    std::optional<std::string> promo_from = promo ? std::optional<std::string>(day(history_end - 10 * kDay)) : std::nullopt;
    std::optional<std::string> promo_to = promo ? std::optional<std::string>(day(history_end + 10 * kDay)) : std::nullopt;
    // Name and volume use the same formula and must change together: 350 to 1040 ml in steps of
    // 10. Several draws sit in this one call, and C++ leaves their order to the compiler.
    product(p.id, std::string(shop.pick(kNames)) + " " + std::to_string(350 + 10 * (i % 70)) + "ml",
            shop.pick(kBrands), shop.pick(kCategories), p.cost, p.price, qty, barcode,
            static_cast<double>(350 + 10 * (i % 70)), static_cast<double>(shop.between(2, 24)),
            suppliers[static_cast<std::size_t>(i % 60)], promo_price, promo_from, promo_to, shop.chance(0.02) ? 1 : 0);
    // The margin is a percentage of the price, not of the cost: cost 10 and price 15 give 33.33.
    history(shop.uuid(), p.id, p.cost, p.price, round2((p.price - p.cost) / p.price * 100), iso(created));
    if (shop.chance(0.4)) {
      for (int units : {6, 12}) {
        // A product with packs always gets the one of 6, and the one of 12 about half the time.
        if (units == 12 && shop.chance(0.5)) continue;
        std::optional<std::string> pack_barcode;
        // Steps of 31 for each product are wider than the gap of 6 between the two pack sizes, so
        // no two packs share a barcode.
        if (shop.chance(0.6)) pack_barcode = "17" + std::to_string(100000000 + i * 31 + units);
        package(shop.uuid(), p.id, "Fardo " + std::to_string(units), units, round2(p.price * units * 0.92), pack_barcode);
        ++counts.packages;
      }
    }
    int lots = shop.between(1, 3);
    for (int l = 0; l < lots; ++l) {
      std::string id = shop.uuid();
      std::int64_t received = history_start + shop.between(0, 1000) * kDay;
      double received_qty = shop.between(12, 240);
      std::optional<std::string> expiry;
      if (shop.chance(0.7)) expiry = day(received + shop.between(60, 720) * kDay);
      // What remains is drawn from 0 to the quantity received, so a lot never holds more than came
      // in.
      lot(id, p.id, received_qty, shop.between(0, static_cast<int>(received_qty)) * 1.0, p.cost, expiry,
          suppliers[static_cast<std::size_t>(i % 60)], iso(received), iso(received));
      p.lots.push_back(id);
    }
    products.push_back(std::move(p));
  }
  counts.products = products.size();

  Insert customer(db,
                  "INSERT INTO customers (id, name, phone, notes, created_at, email, credit_limit) "
                  "VALUES (?, ?, ?, NULL, ?, ?, ?)");
  std::vector<std::string> customers;
  // The sales below draw customers by index from 0 to 1499, and products from 0 to 4999, so those
  // bounds must follow this count and the one of the products loop.
  for (int i = 0; i < 1500; ++i) {
    std::int64_t created = history_start + shop.between(0, 1000) * kDay;
    std::string id = shop.new_id(created);
    customer(id, "Cliente " + std::to_string(i + 1), "11 98" + std::to_string(1000000 + i * 37), iso(created),
             "cliente" + std::to_string(i + 1) + "@exemplo.com.br",
             shop.chance(0.3) ? std::optional<double>(shop.between(1, 10) * 100.0) : std::nullopt);
    customers.push_back(id);
  }
  counts.customers = customers.size();

  Insert movement(db,
                  "INSERT INTO movements (id, type, product_id, qty, value, categoria, description, date, sale_id, "
                  "payment_method, customer_id, operator_name, combo_id, cost_center, receipt_name, presentation_id, "
                  "presentation_name, units_per_presentation, presentation_qty, base_value, discount_amount, "
                  "addition_amount, lot_allocations_json) "
                  "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, NULL, ?, ?, NULL, ?, NULL, NULL, NULL, 1, ?, ?, ?, 0, ?)");
  Insert payment(db,
                 "INSERT INTO sale_payments (id, sale_id, method, value, date, provider, card_brand, nsu, installments, "
                 "gross_value, fee_rate, fee_value, net_value, expected_settlement_at, reconciliation_status, due_date) "
                 "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
  Insert audit(db, "INSERT INTO audit_logs (id, action, description, operator_name, created_at) VALUES (?, ?, ?, ?, ?)");

  std::int64_t span = history_end - history_start;
  const int sales = per_years(109'000);
  for (int s = 0; s < sales; ++s) {
    // Spreads the sales evenly and adds up to 59 seconds. Over three years they are about 14.5
    // minutes apart, so the added seconds never change their order. Multiplying before dividing
    // keeps the precision, and at 30 years the product, about 3.1e18, still fits in 64 bits.
    std::int64_t at = history_start + span * s / sales + shop.between(0, 59'000);
    std::string sale_id = shop.new_id(at);
    std::string when = iso(at);
    std::optional<std::string> who;
    if (shop.chance(0.15)) who = customers[static_cast<std::size_t>(shop.between(0, 1499))];
    const char* operator_name = shop.pick(kOperators);
    // One to three lines, and in half of the sales up to three more, so six at most.
    int lines = shop.between(1, 3) + (shop.chance(0.5) ? shop.between(0, 3) : 0);
    double total = 0;
    for (int l = 0; l < lines; ++l) {
      const Product& p = products[static_cast<std::size_t>(shop.between(0, 4999))];
      double qty = shop.between(1, 6);
      double base = round2(p.price * qty);
      // One line in ten gets 5% off: a base of 50 gives a discount of 2.5 and a value of 47.5.
      double discount = shop.chance(0.1) ? round2(base * 0.05) : 0.0;
      double value = round2(base - discount);
      total += value;
      char allocation[160];
      // The whole quantity is put on the product's first lot. The lot's own row is not updated.
      std::snprintf(allocation, sizeof allocation, "[{\"lotId\":\"%s\",\"qty\":%g,\"expiryDate\":null}]",
                    p.lots.front().c_str(), qty);
      movement(shop.new_id(at), "saida", p.id, qty, value, nullptr, nullptr, when, sale_id, who, operator_name, nullptr,
               qty, base, discount, std::string(allocation));
    }
    // Summing doubles can leave a tiny error, so the total is brought back to cents before it is
    // split.
    total = round2(total);
    bool split = shop.chance(0.1);
    double first = split ? round2(total / 2) : total;
    for (int k = 0; k < (split ? 2 : 1); ++k) {
      std::string method = shop.pick(kMethods);
      // A fiado payment needs a customer to owe it, so a sale without one is paid in dinheiro
      // instead.
      if (method == "fiado" && !who) method = "dinheiro";
      // The second payment takes what the first left, so the two add up to the total even when an
      // odd cent cannot be halved.
      double value = k == 0 ? first : round2(total - first);
      bool card = method == "credito" || method == "debito";
      double rate = method == "credito" ? 3.19 : 1.39;
      // Only cards have a fee: 100 on credito at 3.19% costs 3.19 and leaves a net value of 96.81.
      // For the other methods the fee is NULL and the net value is the full value.
      std::optional<double> fee = card ? std::optional<double>(round2(value * rate / 100)) : std::nullopt;
      payment(shop.new_id(at), sale_id, method, value, when,
              card ? std::optional<std::string>("mercadopago_point") : std::nullopt,
              card ? std::optional<std::string>("visa") : std::nullopt,
              card ? std::optional<std::string>(std::to_string(100000 + s)) : std::nullopt,
              card ? 1 : 0, value, card ? std::optional<double>(rate) : std::nullopt, fee,
              fee ? round2(value - *fee) : value,
              card ? std::optional<std::string>(day(at + 30 * kDay)) : std::nullopt, at < history_end - 60 * kDay ? "settled" : "pending",
              method == "fiado" ? std::optional<std::string>(day(at + 30 * kDay)) : std::nullopt);
    }
    char text[96];
    // The last six characters of the id are the last digit of its time and the five random ones.
    std::snprintf(text, sizeof text, "Venda %s registrada (R$ %.2f)", sale_id.substr(sale_id.size() - 6).c_str(), total);
    audit(shop.new_id(at), "venda_registrada", std::string(text), operator_name, when);
  }
  // Stock entries, losses and expenses.
  const int stock_rows = per_years(5000);
  for (int i = 0; i < stock_rows; ++i) {
    std::int64_t at = history_start + span * i / stock_rows;
    const Product& p = products[static_cast<std::size_t>(shop.between(0, 4999))];
    // The kinds take turns: entrada, perda, despesa. 5000 rows give 1667, 1667 and 1666 of them.
    int kind = i % 3;
    double qty = shop.between(1, 48);
    if (kind == 2) {
      // An expense has no product or quantity, so those columns stay NULL. The product and
      // quantity above are drawn all the same.
      movement(shop.new_id(at), "despesa", nullptr, nullptr, round2(shop.uniform(20, 900)), "Operacional", "Despesa do dia",
               iso(at), nullptr, std::optional<std::string>(), shop.pick(kOperators), "Loja", std::optional<double>(),
               std::optional<double>(), std::optional<double>(), std::optional<std::string>());
    } else {
      // Entries and losses are valued at the product's cost, while sale lines use its price.
      movement(shop.new_id(at), kind == 0 ? "entrada" : "perda", p.id, qty, round2(qty * p.cost), nullptr, nullptr, iso(at),
               nullptr, std::optional<std::string>(), shop.pick(kOperators), nullptr, std::optional<double>(),
               std::optional<double>(), std::optional<double>(), std::optional<std::string>());
    }
  }
  // Read after both loops, so the count covers sale lines as well as entries, losses and expenses.
  counts.movements = movement.rows();
  counts.payments = payment.rows();

  Insert bill(db,
              "INSERT INTO bills (id, description, value, due_date, status, paid_at, created_at, category, supplier, "
              "recurring, payment_method, installments, total_installments, reminder_days) "
              "VALUES (?, ?, ?, ?, ?, ?, ?, 'Fornecedores', ?, 0, 'pix', 1, 1, 3)");
  const int bills = per_years(2000);
  for (int i = 0; i < bills; ++i) {
    std::int64_t due = history_start + span * i / bills;
    // Bills due more than 15 days before the end of the history are paid, on their due date; the
    // later ones stay open.
    bool paid = due < history_end - 15 * kDay;
    bill(shop.new_id(due - 20 * kDay), "Boleto " + std::to_string(i + 1), round2(shop.uniform(80, 6000)), day(due),
         paid ? "paga" : "aberta", paid ? std::optional<std::string>(iso(due)) : std::nullopt, iso(due - 20 * kDay),
         suppliers[static_cast<std::size_t>(i % 60)]);
  }
  counts.bills = static_cast<std::size_t>(bills);

  Insert session(db,
                 "INSERT INTO cash_sessions (id, opened_at, opening_amount, closed_at, counted_amount, operator, notes) "
                 "VALUES (?, ?, ?, ?, ?, ?, NULL)");
  Insert cash(db, "INSERT INTO cash_movements (id, session_id, type, value, description, date) VALUES (?, ?, ?, ?, ?, ?)");
  // One session for each day, 1095 in three years. The history starts at 12:00 UTC, so the offsets
  // of 8 and 22 hours open a session at 20:00 and close it at 10:00 the next day, the last one two
  // hours before the history ends.
  for (std::int64_t d = history_start; d < history_end; d += kDay) {
    std::string id = shop.new_id(d);
    session(id, iso(d + 8 * 3'600'000), 200.0, iso(d + 22 * 3'600'000), round2(shop.uniform(800, 4000)),
            shop.pick(kOperators));
    ++counts.cash_sessions;
    for (int k = 0; k < shop.between(1, 4); ++k)
      cash(shop.new_id(d), id, k % 2 ? "suprimento" : "sangria", round2(shop.uniform(50, 600)), "Troco",
           iso(d + (10 + k) * 3'600'000));
  }
  // Cancelled sales with their reasons, and a sales goal for every month of the history.
  Insert cancelled(db,
                   "INSERT INTO cancelled_sales (id, date, total, item_count, operator_name, reason) VALUES (?, ?, ?, ?, ?, ?)");
  const int cancellations = per_years(1000);
  for (int i = 0; i < cancellations; ++i) {
    std::int64_t at = history_start + span * i / cancellations + shop.between(0, 3'600'000);
    cancelled(shop.new_id(at), iso(at), round2(shop.uniform(8, 400)), shop.between(1, 6), shop.pick(kOperators),
              shop.pick(kCancelReasons));
  }
  counts.cancelled_sales = cancelled.rows();
  Insert goal(db, "INSERT INTO sales_goals (id, year_month, target) VALUES (?, ?, ?)");
  std::string last_month;
  // Walks day by day and writes a goal when the month changes. The end is included so that its
  // month gets one too: a history from 2022-06-16 to 2025-06-15 touches 37 months.
  for (std::int64_t d = history_start; d <= history_end; d += kDay) {
    std::string month = day(d).substr(0, 7);
    if (month == last_month) continue;
    last_month = month;
    goal(shop.uuid(), month, static_cast<double>(shop.between(80, 140)) * 1000.0);
  }
  counts.sales_goals = goal.rows();
  counts.audit_logs = audit.rows();
  exec("COMMIT");
  sqlite3_close(db);
  return counts;
}

int bench_years() {
  const char* text = std::getenv("QUINTAVO_BENCH_YEARS");
  if (!text || !*text) return 3;
  char* end = nullptr;
  long years = std::strtol(text, &end, 10);
  // strtol stops at the first character it cannot use, so text such as 3x is refused here, and a
  // number too large for a long comes back as its limit and fails the range check.
  if (*end != '\0' || years < 1 || years > 30) throw std::runtime_error(std::string("QUINTAVO_BENCH_YEARS is not a number of years (1 to 30): ") + text);
  return static_cast<int>(years);
}

std::string bench_end_day() {
  // The text is passed on as given; day_start checks it when the shop is generated.
  if (const char* day = std::getenv("QUINTAVO_BENCH_END_DAY"); day && *day) return day;
  // Yesterday (UTC): a day's history runs to its noon, and a shop generated this
  // morning would otherwise hold sales later than the clock of the runs on it.
  std::time_t yesterday = std::time(nullptr) - 86'400;
  std::tm tm{};
  gmtime_r(&yesterday, &tm);
  char out[16];
  std::strftime(out, sizeof out, "%Y-%m-%d", &tm);
  return out;
}

ShopCounts generate_new_shop(const std::filesystem::path& file, std::uint64_t seed, const std::string& end_day, int years,
                             double* summed_seconds) {
  // A call through the bridge would stop waiting before a ten-year shop's summaries are in.
  auto migrate = [&](const std::vector<shell::sql::Migration>& list) {
    shell::sql::Connection connection;
    // Each step runs only if the one before it succeeded, and the first failure is thrown with its
    // diagnostic.
    shell::Status done = shell::sql::prepare_file(file);
    if (done.is_ok()) done = connection.open(file, std::chrono::milliseconds(5000));
    if (done.is_ok()) done = shell::sql::migrate(connection, list);
    if (!done.is_ok()) throw std::runtime_error(done.diagnostic());
  };
  // The rows must go in between the two migrations: the second one is what summed_seconds times,
  // and it is meant to run over a full shop.
  migrate(summaries::migrations_before_summaries());
  ShopCounts counts = generate_shop(file, seed, end_day, years);
  auto t0 = std::chrono::steady_clock::now();
  migrate(schema_migrations());
  if (summed_seconds) *summed_seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  return counts;
}

}  // namespace quintavo::bench
