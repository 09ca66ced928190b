// The summary tables against their rows: kept by the triggers through the
// page's own bridge, filled by the migration over stored rows, and rebuilt by
// the start's check when one disagrees.
#include "main/migrations/summaries.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

#include "main/migrations/schema_migrations.h"
#include "main/testing/host_process.h"
#include "shell/sql/testing/sql_harness.h"
#include "shell/testing/temp_dir.h"

namespace quintavo {
namespace {

using shell::sql::testing::RawDb;
using shell::sql::testing::SqlHarness;

// same_summaries and summaries_of walk this list, so a summary table that is not named here is
// neither read nor compared.
const char* const kTables[] = {"summary_hours", "summary_payment_hours", "summary_product_hours", "summary_customers",
                               "summary_product_pairs"};

// Every row of `table` in key order, as the engine gives its values.
Json rows_of(sqlite3* db, const std::string& table) {
  // Ordering by the first two columns gives two readings of a table the same row order, which
  // same_summaries needs because it pairs rows by position.
  shell::sqlite::Statement s(db, "SELECT * FROM " + table + " ORDER BY 1, 2");
  Json out = Json::array();
  while (s.step()) {
    Json row = Json::object();
    for (int i = 0; i < sqlite3_column_count(s.get()); ++i) {
      std::string name = sqlite3_column_name(s.get(), i);
      // Chosen by the type of the stored value, so an integer count and a floating sum stay
      // distinct in the JSON; same_summaries picks its exact or tolerant comparison from that.
      switch (s.type(i)) {
        case SQLITE_INTEGER: row[name] = s.integer(i); break;
        case SQLITE_FLOAT: row[name] = sqlite3_column_double(s.get(), i); break;
        case SQLITE_NULL: row[name] = nullptr; break;
        default: row[name] = s.text(i);
      }
    }
    out.push_back(std::move(row));
  }
  // A read that fails also ends the loop, and without this check it would pass for a shorter or
  // empty table.
  EXPECT_EQ(s.error(), "") << table;
  return out;
}

// Reads through the handle it is given, so inside an open transaction it sees that transaction's
// uncommitted rows; rebuilt_summaries relies on this.
Json summaries_of(sqlite3* db) {
  Json all = Json::object();
  for (const char* table : kTables) all[table] = rows_of(db, table);
  return all;
}

// Equal row for row: texts and counts exactly, sums within 1e-9 relative.
::testing::AssertionResult same_summaries(const Json& kept, const Json& rebuilt) {
  for (const char* table : kTables) {
    const Json& a = kept[table];
    const Json& b = rebuilt[table];
    // The sizes must match before the loop below, which uses one index for both arrays.
    if (a.size() != b.size())
      return ::testing::AssertionFailure() << table << ": " << a.dump() << "\nrebuilt: " << b.dump();
    for (std::size_t i = 0; i < a.size(); ++i)
      for (const auto& [name, value] : b[i].items()) {
        // A column absent from the kept row counts as null, so it fails against any rebuilt value
        // that is not null itself.
        const Json& other = a[i].contains(name) ? a[i][name] : Json();
        // Triggers add and subtract in write order while a rebuild sums the rows afresh, so the
        // last bits of a sum may differ. One floating side is enough for the tolerant comparison,
        // so 0 equals 0.0, but a number never equals a null or a text. The margin is relative with
        // a floor: a sum of 15.75 may be off by 1.575e-8, one below 1 by 1e-9.
        bool same = value.is_number_float() || other.is_number_float()
                        ? other.is_number() && value.is_number() &&
                              std::fabs(other.get<double>() - value.get<double>()) <=
                                  1e-9 * std::fmax(1.0, std::fabs(value.get<double>()))
                        : other == value;
        if (!same)
          return ::testing::AssertionFailure() << table << " row " << i << " " << name << ": " << other.dump()
                                               << " kept, " << value.dump() << " rebuilt\n" << a[i].dump();
      }
  }
  return ::testing::AssertionSuccess();
}

// What the summaries would hold if rebuilt from the rows now; the file keeps its own.
Json rebuilt_summaries(const std::filesystem::path& file) {
  shell::sqlite::Database db;
  EXPECT_TRUE(db.open(file.string(), SQLITE_OPEN_READWRITE, std::chrono::milliseconds(5000)).is_ok());
  // The rebuild runs in a transaction that is rolled back after the reading, so the stored
  // summaries stay as the triggers left them and the next step still tests those. It also means
  // that rebuild_sql() must not hold a BEGIN of its own, since SQLite refuses one inside another.
  EXPECT_TRUE(db.exec("BEGIN").is_ok());
  auto rebuilt = db.exec(summaries::rebuild_sql().c_str());
  EXPECT_TRUE(rebuilt.is_ok()) << rebuilt.diagnostic();
  Json out = summaries_of(db.handle());
  EXPECT_TRUE(db.exec("ROLLBACK").is_ok());
  return out;
}

// Reads over a connection of its own, so it sees what was committed to the file and nothing still
// pending elsewhere.
Json kept_summaries(const std::filesystem::path& file) {
  RawDb raw(file);
  return summaries_of(raw.handle());
}

// The shop's rows before anything is sold: two customers.
const char* const kCustomers =
    "INSERT INTO customers (id, name, created_at) VALUES ('c1', 'Ana', '2024-01-01'), ('c2', 'Bia', '2024-01-01')";

// One sale line as an INSERT. The values are pasted into the text without escaping, so no argument
// may hold a single quote. Numbers get six decimals, 10.5 becoming 10.500000.
std::string line(const std::string& id, const std::string& product, double qty, double value, const std::string& date,
                 const std::string& sale, const std::string& customer, const std::string& method = "NULL") {
  // The word NULL becomes an SQL null and anything else a quoted text: sale "s1" gives 's1', sale
  // "NULL" gives NULL. The id and the date do not pass through here and are always quoted.
  auto text = [](const std::string& v) { return v == "NULL" ? v : "'" + v + "'"; };
  return "INSERT INTO movements (id, type, product_id, qty, value, date, sale_id, customer_id, operator_name, "
         "payment_method, discount_amount) VALUES ('" + id + "', 'saida', " + text(product) + ", " + std::to_string(qty) +
         ", " + std::to_string(value) + ", '" + date + "', " + text(sale) + ", " + text(customer) + ", 'Rita', " +
         text(method) + ", 0.25)";
}

// Unlike in line(), every text is quoted here, so "NULL" would be stored as a word and not as a
// null.
std::string payment(const std::string& id, const std::string& sale, const std::string& method, double value,
                    const std::string& date) {
  return "INSERT INTO sale_payments (id, sale_id, method, value, date) VALUES ('" + id + "', '" + sale + "', '" + method +
         "', " + std::to_string(value) + ", '" + date + "')";
}

// One write of the page: the tests compare or check after a whole step, and `what` tells in a
// failure which step it was.
struct Step {
  const char* what;
  std::vector<std::string> statements;  // one transaction, as the page writes
};

// Sales, payments, a cancel, store credit paid, edits: every kind of write the summaries follow.
std::vector<Step> shop_steps() {
  // The steps build on each other, so their order matters: later ones edit or delete ids that
  // earlier ones insert, and the figures worked out in the first test hold only after the last.
  // The hours are UTC: 07:59 at -03:00 is 10:59, the same hour as this date. The payment of s2 is
  // dated 11:00 while its lines sit in hour 10, so writing and deleting it touches two hours.
  // Back-dating s1 changes its movements alone, and its payments stay in hour 10.
  const std::string at = "2024-03-01T10:15:00.000Z";
  return {
      {"a sale of three lines for a customer, paid in cash and on credit",
       {line("m1", "p1", 2, 10.5, at, "s1", "c1"), line("m2", "p2", 1, 3.25, at, "s1", "c1"),
        line("m3", "p1", 1, 5.25, at, "s1", "c1"), payment("y1", "s1", "dinheiro", 10, at),
        payment("y2", "s1", "fiado", 9, at)}},
      {"a sale dated with an offset, its payment rows not yet written",
       {line("m4", "p2", 3, 9.75, "2024-03-01T07:59:00-03:00", "s2", "NULL", "pix"),
        line("m5", "p3", 1, 4, "2024-03-01T07:59:00-03:00", "s2", "NULL", "pix")}},
      {"its payment row", {payment("y3", "s2", "pix", 13.75, "2024-03-01T11:00:00.000Z")}},
      {"a line without a sale, an expense, and a loss whose date does not parse",
       {line("m6", "p3", 1, 4, "2024-03-02T12:00:00.000Z", "NULL", "NULL"),
        "INSERT INTO movements (id, type, value, date, categoria, operator_name) "
        "VALUES ('e1', 'despesa', 100, '2024-03-02T12:30:00.000Z', 'Aluguel', 'Rita')",
        "INSERT INTO movements (id, type, product_id, qty, value, date) VALUES ('l1', 'perda', 'p1', 1, 2, 'ontem')"}},
      {"a second customer's sale on credit",
       {line("m7", "p1", 1, 7, "2024-03-03T09:00:00.000Z", "s3", "c2"),
        line("m8", "p3", 1, 1, "2024-03-03T09:00:00.000Z", "s3", "c2"),
        payment("y4", "s3", "fiado", 8, "2024-03-03T09:00:00.000Z")}},
      {"both customers pay store credit",
       {"INSERT INTO customer_payments (id, customer_id, value, date) VALUES ('k1', 'c1', 5, '2024-03-05')",
        "INSERT INTO customer_payments (id, customer_id, value, date) VALUES ('k2', 'c2', 8, '2024-03-05')"}},
      {"the expense edited into another day", {"UPDATE movements SET value = 120, date = '2024-03-04T01:00:00Z' WHERE id = 'e1'"}},
      {"the first sale back-dated two hours", {"UPDATE movements SET date = '2024-03-01T08:15:00.000Z' WHERE sale_id = 's1'"}},
      {"the second customer's sale cancelled",
       {"DELETE FROM movements WHERE id IN ('m7', 'm8')", "DELETE FROM sale_payments WHERE sale_id IN ('s3')"}},
      {"one line moved to the other customer, a customer payment and a method changed",
       {"UPDATE movements SET customer_id = 'c2' WHERE id = 'm2'", "DELETE FROM customer_payments WHERE id = 'k2'",
        "UPDATE sale_payments SET method = 'credito' WHERE id = 'y1'"}},
      {"the dated sale's payment taken back: its lines are unpaid again",
       {"DELETE FROM sale_payments WHERE sale_id = 's2'"}},
  };
}

// Sends a step through the bridge in a single call, as the page does. The values lists are empty
// because the statements carry their constants in their text.
Outcome batch(SqlHarness& h, const std::vector<std::string>& statements) {
  Json list = Json::array();
  for (const auto& s : statements) list.push_back({{"query", s}, {"values", Json::array()}});
  return h.call("shell:sql.batch", {{"db", "sqlite:quintavo.db"}, {"statements", list}});
}

// Compares after each step and not just at the end, so a trigger that goes wrong is caught at the
// write that shows it, before a later step can cancel the error out.
TEST(SummaryWrites, EachWriteThroughTheBridgeLeavesWhatARebuildMakes) {
  SqlHarness h(schema_migrations());
  ASSERT_TRUE(h.load().is_ok());
  ASSERT_TRUE(h.execute(kCustomers).is_ok());
  for (const auto& step : shop_steps()) {
    SCOPED_TRACE(step.what);
    Outcome written = batch(h, step.statements);
    ASSERT_TRUE(written.is_ok()) << written.error();
    // The two readings may be evaluated in either order, since the rebuild leaves nothing behind
    // in the file.
    EXPECT_TRUE(same_summaries(kept_summaries(h.file()), rebuilt_summaries(h.file())));
  }

  // What the figures read at the end, worked out by hand.
  RawDb raw(h.file());
  // Each query folds its rows into one text, so an unexpected extra row fails as surely as a wrong
  // figure. For the hours: s1 gives 10.5 + 3.25 + 5.25 = 19 over three lines, s2 gives 9.75 + 4 =
  // 13.75 over two, and m6, without a sale id, counts as one sale of its own. The cancelled s3
  // must leave no row for its hour.
  auto scalar = [&](const std::string& sql) { return raw.scalar(sql); };
  // The back-dated sale moved whole to 08 UTC; the offset sale sits in 10 UTC.
  EXPECT_EQ(scalar("SELECT group_concat(hour || ' ' || operator || ' ' || lines || ' ' || sales || ' ' || revenue, '; ') "
                   "FROM summary_hours"),
            "2024-03-01T08 Rita 3 1 19.0; 2024-03-01T10 Rita 2 1 13.75; 2024-03-02T12 Rita 1 1 4.0; "
            "2024-03-04T01 Rita 0 0 0.0");
  // The edit changed the value and the day together, so 100 has to leave the old hour and 120
  // arrive in the new one, which has no sales.
  EXPECT_EQ(scalar("SELECT expenses || ' ' || expense_rows FROM summary_hours WHERE hour = '2024-03-04T01'"), "120.0 1");
  // The loss dated "ontem" belongs to no hour, so it must not be counted in one.
  EXPECT_EQ(scalar("SELECT count(*) FROM summary_hours WHERE loss_rows > 0"), "0");
  // Payments by their own method; lines of sales without payment rows by theirs ("outro" when none).
  EXPECT_EQ(scalar("SELECT group_concat(hour || ' ' || method || ' ' || value || ' ' || unpaid_value, '; ') "
                   "FROM summary_payment_hours"),
            "2024-03-01T10 credito 10.0 0.0; 2024-03-01T10 fiado 9.0 0.0; 2024-03-01T10 pix 0.0 13.75; "
            "2024-03-02T12 outro 0.0 4.0");
  // The credit sale counts for each customer with a line in it; the cancelled one for nobody.
  EXPECT_EQ(scalar("SELECT group_concat(customer_id || ' ' || purchases || ' ' || lines || ' ' || sales || ' ' || "
                   "last_purchase || ' ' || fiado || ' ' || paid, '; ') FROM summary_customers"),
            "c1 15.75 2 1 2024-03-01T08:15:00.000Z 9.0 5.0; c2 3.25 1 1 2024-03-01T08:15:00.000Z 9.0 0.0");
  // A pair counts once for each sale: s1 has two lines of p1 and one of p2 but adds 1 to p1+p2.
  // The p1+p3 of the cancelled s3 must be gone.
  EXPECT_EQ(scalar("SELECT group_concat(first_id || '+' || second_id || ' ' || sales, '; ') FROM summary_product_pairs"),
            "p1+p2 1; p2+p3 1");
  // The two p1 lines of s1 add up to 2 + 1 units and 10.5 + 5.25 = 15.75.
  EXPECT_EQ(scalar("SELECT group_concat(product_id || ' ' || qty || ' ' || value, '; ') FROM summary_product_hours "
                   "WHERE hour = '2024-03-01T08'"),
            "p1 3.0 15.75; p2 1.0 3.25");
}

// A file of version 54 with rows, then opened by this program.
TEST(SummaryWrites, TheMigrationSumsTheRowsAlreadyStored) {
  auto root = shell::sql::testing::make_temp_folder();
  auto folder = root / "app";
  auto older = schema_migrations();
  // Keeps the first 54 migrations, so the file gets neither the summary tables nor their triggers.
  older.resize(54);
  {
    // The block ends this harness before another one opens the same folder with the full list of
    // migrations.
    SqlHarness old(older, shell::sql::default_limits(), folder);
    ASSERT_TRUE(old.load().is_ok());
    ASSERT_TRUE(old.execute(kCustomers).is_ok());
    for (const auto& step : shop_steps()) ASSERT_TRUE(batch(old, step.statements).is_ok()) << step.what;
  }
  // Taken from a second file given the same steps, so the comparison below sets the migration's
  // sums against the triggers' own.
  Json before;
  {
    // The same rows written with the summaries' triggers in place.
    SqlHarness fresh(schema_migrations());
    ASSERT_TRUE(fresh.load().is_ok());
    ASSERT_TRUE(fresh.execute(kCustomers).is_ok());
    for (const auto& step : shop_steps()) ASSERT_TRUE(batch(fresh, step.statements).is_ok()) << step.what;
    before = kept_summaries(fresh.file());
  }
  {
    SqlHarness upgraded(schema_migrations(), shell::sql::default_limits(), folder);
    // Loading applies the migrations the file still lacks, and the one that makes the summaries
    // fills them here.
    ASSERT_TRUE(upgraded.load().is_ok());
    Json filled = kept_summaries(upgraded.file());
    // Two empty summaries would also compare as equal, so the filling itself is checked first.
    EXPECT_FALSE(filled["summary_hours"].empty());
    EXPECT_TRUE(same_summaries(filled, before));
  }
  // The folder was made by this test and lent to both harnesses, so it is removed here once they
  // have ended.
  std::filesystem::remove_all(root);
}

// A change made straight to a summary table while the stored rows stay right.
struct Corruption {
  const char* what;
  const char* sql;
  const char* table;  // the one the check names
};

TEST(SummaryCheck, NamesTheTableThatDisagreesAndTheRebuildMendsIt) {
  // Each statement spoils one table, because the check is expected to return that single name.
  // They cover sums, counts and a row that is missing altogether: the expense's hour is deleted
  // whole, so the check must also notice rows that exist on one side alone.
  const Corruption cases[] = {
      {"a sale's revenue", "UPDATE summary_hours SET revenue = revenue + 1 WHERE lines > 0", "summary_hours"},
      {"an expense lost", "DELETE FROM summary_hours WHERE expense_rows > 0", "summary_hours"},
      {"a payment's value", "UPDATE summary_payment_hours SET value = value * 2 WHERE payments > 0", "summary_payment_hours"},
      {"unpaid lines", "UPDATE summary_payment_hours SET unpaid_lines = unpaid_lines + 1", "summary_payment_hours"},
      {"a product's quantity", "UPDATE summary_product_hours SET qty = qty + 0.5", "summary_product_hours"},
      {"a customer's store credit", "UPDATE summary_customers SET fiado = 0", "summary_customers"},
      {"a customer's payments", "UPDATE summary_customers SET paid = paid - 5", "summary_customers"},
      {"a pair", "UPDATE summary_product_pairs SET sales = sales + 1", "summary_product_pairs"},
  };
  SqlHarness h(schema_migrations());
  ASSERT_TRUE(h.load().is_ok());
  ASSERT_TRUE(h.execute(kCustomers).is_ok());
  for (const auto& step : shop_steps()) ASSERT_TRUE(batch(h, step.statements).is_ok()) << step.what;
  // Kept from before the first corruption, as the state that each rebuild has to bring back.
  const Json right = kept_summaries(h.file());

  shell::sqlite::Database db;
  ASSERT_TRUE(db.open(h.file().string(), SQLITE_OPEN_READWRITE, std::chrono::milliseconds(5000)).is_ok());
  // The check must find nothing on a sound file first, or a name it returns later would prove
  // little.
  auto agreed = summaries::disagreeing(db);
  ASSERT_TRUE(agreed.is_ok()) << agreed.message();
  EXPECT_EQ(*agreed, std::vector<std::string>{});
  // The cases share one file, so each starts from the state that the rebuild of the one before has
  // mended.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(db.exec(c.sql).is_ok());
    auto found = summaries::disagreeing(db);
    ASSERT_TRUE(found.is_ok()) << found.message();
    EXPECT_EQ(*found, std::vector<std::string>{c.table});
    ASSERT_TRUE(summaries::rebuild(db).is_ok());
    EXPECT_TRUE(same_summaries(kept_summaries(h.file()), right));
    EXPECT_EQ(*summaries::disagreeing(db), std::vector<std::string>{});
  }
}

// The program itself, started on a file whose summary was spoiled while it was closed.
TEST(SummaryCheck, TheStartRebuildsASummaryThatDisagrees) {
  // Declared ahead of the host processes, so the folder outlives the ones that work in it.
  testing::TempDir data;
  Json right;
  {
    testing::HostProcess host(data.path());
    ASSERT_TRUE(host.invoke("shell:sql.load", {{"db", "sqlite:quintavo.db"}}).ok());
    ASSERT_TRUE(host.invoke("shell:sql.execute", {{"db", "sqlite:quintavo.db"}, {"query", kCustomers}}).ok());
    for (const auto& step : shop_steps()) {
      Json list = Json::array();
      for (const auto& s : step.statements) list.push_back({{"query", s}, {"values", Json::array()}});
      ASSERT_TRUE(host.invoke("shell:sql.batch", {{"db", "sqlite:quintavo.db"}, {"statements", list}}).ok()) << step.what;
    }
    // The program must have ended before its file is read and then spoiled below, so that the
    // damage is done while it is closed.
    EXPECT_EQ(host.terminate(), 0);
    right = kept_summaries(data.path() / "quintavo.db");
  }
  {
    RawDb raw(data.path() / "quintavo.db");
    // Adds 100 to both customers, taking the total from 18 to 218, so the wait below can tell the
    // spoiled state from the mended one.
    ASSERT_EQ(raw.exec("UPDATE summary_customers SET fiado = fiado + 100"), "");
  }
  testing::HostProcess host(data.path());
  ASSERT_TRUE(host.invoke("shell:sql.load", {{"db", "sqlite:quintavo.db"}}).ok());
  // The check runs behind the load: wait for the rows it writes.
  Json fiado;
  // Up to 600 readings 50 ms apart, about 30 seconds plus the time of the calls.
  for (int i = 0; i < 600; ++i) {
    auto read = host.invoke("shell:sql.select",
                            {{"db", "sqlite:quintavo.db"}, {"query", "SELECT total(fiado) AS f FROM summary_customers"}});
    ASSERT_TRUE(read.ok()) << read.error();
    fiado = read.value()[0]["f"];
    // c1 and c2 each carry the 9 on credit of the sale they share, hence 18.
    if (fiado == 18.0) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_EQ(fiado, 18.0);
  // The rebuild covers all the tables, so the ones that were never spoiled must come out unchanged
  // too.
  EXPECT_TRUE(same_summaries(kept_summaries(data.path() / "quintavo.db"), right));
}

}  // namespace
}  // namespace quintavo
