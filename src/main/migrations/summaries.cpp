/*
 * Compares the summary tables with the rows they are drawn from and builds them again when the two
 * differ. Each check runs a pair of queries, one on the summary and one on the rows, and compares
 * their numbers within a small tolerance. The rebuild's SQL is not kept here: it is cut out of the
 * migrations at a marker comment, which also tells where the list of earlier migrations ends. At
 * run time a detached thread opens the file, compares, and rebuilds only on a difference; failures
 * go to stderr and never to the caller.
 */
#include "main/migrations/summaries.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <thread>

#include <sys/resource.h>
#include <unistd.h>

#include "main/migrations/schema_migrations.h"

namespace quintavo::summaries {

namespace {

// Searched for letter by letter in the migrations' SQL. Everything from this mark to the end of
// its migration is run as the rebuild, so nothing that must run only once may follow it there.
constexpr const char* kRebuildMark = "-- summaries rebuilt from here";

// One figure of a summary table against the same figure of its rows: each
// query answers one row of numbers, in the same order.
struct Check {
  const char* table;
  const char* summary;
  const char* rows;
};

// A dated row's UTC hour, as the triggers key it.
#define HOUR_OF(date) "strftime('%Y-%m-%dT%H', " date ")"

// Checks of the same table stand next to each other, which `disagreeing` needs to name a table
// once. `total` gives 0.0 over no rows where `sum` gives NULL, so empty tables agree. Rows whose
// date SQLite cannot read are left out where the hour is tested. A sale of 4 distinct products
// counts 4 * 3 / 2 = 6 pairs.
const Check kChecks[] = {
    {"summary_hours",
     "SELECT total(revenue), total(items), total(discounts), total(additions), total(lines), total(expenses), "
     "total(expense_rows), total(losses), total(loss_rows) FROM summary_hours",
     "SELECT total(iif(type = 'saida', value, 0)), total(iif(type = 'saida', COALESCE(qty, 0), 0)), "
     "total(iif(type = 'saida', COALESCE(discount_amount, 0), 0)), "
     "total(iif(type = 'saida', COALESCE(addition_amount, 0), 0)), total(type = 'saida'), "
     "total(iif(type = 'despesa', value, 0)), total(type = 'despesa'), total(iif(type = 'perda', value, 0)), "
     "total(type = 'perda') FROM movements WHERE type IN ('saida', 'despesa', 'perda') AND " HOUR_OF("date") " IS NOT NULL"},
    {"summary_payment_hours", "SELECT total(value), total(payments) FROM summary_payment_hours",
     "SELECT total(value), count(*) FROM sale_payments WHERE " HOUR_OF("date") " IS NOT NULL"},
    {"summary_payment_hours", "SELECT total(unpaid_value), total(unpaid_lines) FROM summary_payment_hours",
     "SELECT total(m.value), count(*) FROM movements m WHERE m.type = 'saida' AND " HOUR_OF("m.date") " IS NOT NULL "
     "AND (NULLIF(m.sale_id, '') IS NULL OR NOT EXISTS (SELECT 1 FROM sale_payments p WHERE p.sale_id = m.sale_id))"},
    {"summary_product_hours", "SELECT total(qty), total(value), total(lines) FROM summary_product_hours",
     "SELECT total(COALESCE(qty, 0)), total(value), count(*) FROM movements "
     "WHERE type = 'saida' AND product_id <> '' AND " HOUR_OF("date") " IS NOT NULL"},
    {"summary_customers", "SELECT total(purchases), total(lines), total(paid), total(payments) FROM summary_customers",
     "SELECT (SELECT total(value) FROM movements WHERE type = 'saida' AND customer_id <> ''), "
     "(SELECT count(*) FROM movements WHERE type = 'saida' AND customer_id <> ''), "
     "(SELECT total(value) FROM customer_payments), (SELECT count(*) FROM customer_payments)"},
    {"summary_customers", "SELECT total(fiado) FROM summary_customers",
     "SELECT total(p.value * (SELECT count(DISTINCT m.customer_id) FROM movements m "
     "WHERE m.sale_id = p.sale_id AND m.type = 'saida' AND m.customer_id <> '')) "
     "FROM sale_payments p WHERE p.method = 'fiado' AND p.sale_id <> ''"},
    // Each sale pairs each two of its distinct dated products once.
    {"summary_product_pairs", "SELECT total(sales) FROM summary_product_pairs",
     "SELECT total(n * (n - 1) / 2) FROM (SELECT count(DISTINCT product_id) AS n FROM movements "
     "WHERE type = 'saida' AND sale_id <> '' AND product_id <> '' AND " HOUR_OF("date") " IS NOT NULL GROUP BY sale_id)"},
};

#undef HOUR_OF

// Reads the first row only, with a NULL column as 0.0. The error is looked at again after the
// step, because a failed step and a query without rows both leave the list empty.
shell::Result<std::vector<double>> numbers_of(shell::sqlite::Database& db, const char* sql) {
  shell::sqlite::Statement statement(db, sql);
  if (!statement.ok()) return shell::Status::failure("Não foi possível conferir os resumos", statement.error());
  std::vector<double> out;
  if (statement.step())
    for (int i = 0; i < sqlite3_column_count(statement.get()); ++i) out.push_back(sqlite3_column_double(statement.get(), i));
  if (!statement.error().empty()) return shell::Status::failure("Não foi possível conferir os resumos", statement.error());
  return out;
}

// Sums added up in another order round differently, so equality is relative: around 1,000,000 a
// difference of 0.001 passes. Below 1 the margin stays at 1e-9, so that figures near zero can
// still match.
bool same(double a, double b) {
  return std::fabs(a - b) <= 1e-9 * std::fmax(1.0, std::fmax(std::fabs(a), std::fabs(b)));
}

}  // namespace

// Searches from the newest migration back, so a later one that carries the mark replaces the
// earlier rebuild. The text is cut once and kept for later calls.
const std::string& rebuild_sql() {
  static const std::string text = [] {
    auto list = schema_migrations();
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
      auto at = it->sql.find(kRebuildMark);
      if (at != std::string::npos) return it->sql.substr(at);
    }
    throw std::logic_error("no migration holds the summaries' rebuild");
  }();
  return text;
}

// Cuts at the first migration with the mark, unlike `rebuild_sql`, which takes the last; that
// migration itself is left out. Without a mark the list comes back whole.
std::vector<shell::sql::Migration> migrations_before_summaries() {
  auto list = schema_migrations();
  for (std::size_t i = 0; i < list.size(); ++i)
    if (list[i].sql.find(kRebuildMark) != std::string::npos) {
      list.resize(i);
      break;
    }
  return list;
}

// Returns the names of the tables that differ, empty when all agree. Each way out after BEGIN ends
// the transaction, since a rebuild on the same connection could not begin inside it.
shell::Result<std::vector<std::string>> disagreeing(shell::sqlite::Database& db) {
  // One read transaction: the rows and their summaries as one commit left them.
  if (auto begun = db.exec("BEGIN"); !begun.is_ok()) return begun;
  std::vector<std::string> tables;
  for (const auto& check : kChecks) {
    auto summary = numbers_of(db, check.summary);
    // A failed summary query is carried over into `rows`, so the one test below handles either
    // failure.
    auto rows = summary.is_ok() ? numbers_of(db, check.rows) : summary;
    if (!rows.is_ok()) {
      (void)db.exec("ROLLBACK");
      return rows.status();
    }
    bool agree = summary->size() == rows->size();
    for (std::size_t i = 0; agree && i < rows->size(); ++i) agree = same((*summary)[i], (*rows)[i]);
    if (!agree && (tables.empty() || tables.back() != check.table)) tables.push_back(check.table);
  }
  (void)db.exec("COMMIT");
  return tables;
}

// IMMEDIATE takes the write lock before the first statement, so no other writer can change the
// rows midway. SQLite does not nest BEGIN, so the rebuild's text must hold none.
shell::Status rebuild(shell::sqlite::Database& db) {
  if (auto begun = db.exec("BEGIN IMMEDIATE"); !begun.is_ok()) return begun;
  shell::Status done = db.exec(rebuild_sql().c_str());
  if (done.is_ok()) done = db.exec("COMMIT");
  // Reached by a failed COMMIT as well, which can leave the transaction open.
  if (!done.is_ok()) (void)db.exec("ROLLBACK");
  return done;
}

void check_file(const std::filesystem::path& file) {
  shell::sqlite::Database db;
  auto fail = [](const shell::Status& status) {
    std::fprintf(stderr, "quintavo: conferência dos resumos falhou: %s\n", status.diagnostic().c_str());
  };
  // Opened without SQLITE_OPEN_CREATE, so a missing file is reported and not created empty.
  if (auto opened = db.open(file.string(), SQLITE_OPEN_READWRITE, std::chrono::milliseconds(5000)); !opened.is_ok())
    return fail(opened);
  auto tables = disagreeing(db);
  if (!tables.is_ok()) return fail(tables.status());
  if (tables->empty()) return;
  // Started after the comparison, so the time printed is the rebuild's alone.
  auto t0 = std::chrono::steady_clock::now();
  std::string names;
  for (const auto& t : *tables) names += (names.empty() ? "" : ", ") + t;
  if (auto rebuilt = rebuild(db); !rebuilt.is_ok()) return fail(rebuilt);
  std::fprintf(stderr, "quintavo: resumos diferentes das linhas (%s): refeitos em %.0f ms\n", names.c_str(),
               std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
}

void check_file_later(const std::filesystem::path& file) {
  // A thread of its own at the lowest priority: the check reads the whole
  // history, and the page's own start must not wait behind it.
  std::thread([file] {
    // On Linux the nice value belongs to the thread, so `gettid` lowers this one only; 19 is the
    // lowest priority. The path was captured by copy because the caller's may be gone by now.
    setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 19);
    check_file(file);
  }).detach();
}

}  // namespace quintavo::summaries
