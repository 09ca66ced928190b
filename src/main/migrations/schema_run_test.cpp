// Every migration through the real SQL bridge: the schema they build,
// upgrades of older files, and the files they refuse.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>

#include "main/migrations/schema_migrations.h"
#include "shell/digest/sha384.h"
#include "shell/sql/testing/sql_harness.h"

namespace quintavo {
namespace {

using shell::sql::kMigrationTable;
using shell::sql::Migration;
using shell::sql::testing::RawDb;
using shell::sql::testing::SqlHarness;

// Text for failure messages. A success is marked "(ok)" and shown with its value, so an outcome
// that should have failed cannot be mistaken for one with an error text.
std::string error_of(const Outcome& o) { return o.is_ok() ? "(ok) " + o.value().dump() : o.error(); }

// Runs a query that has to succeed and returns its rows as objects keyed by column name. A failing
// query is recorded and gives an empty array, so loops over it do nothing and the test goes on. A
// following [0]["n"] then reads null, which equals no number, so the comparison fails as well.
Json rows(SqlHarness& h, const std::string& query, Json values = Json::array()) {
  Outcome o = h.select(query, std::move(values));
  EXPECT_TRUE(o.is_ok()) << query << ": " << error_of(o);
  return o.is_ok() ? o.value() : Json::array();
}

// The list as a program that knew only the first n versions would hold it. Version v sits at index
// v - 1, so first(45) ends with version 45. n must not exceed the full list: resize would fill up
// with empty migrations.
std::vector<Migration> first(std::size_t n) {
  auto list = schema_migrations();
  list.resize(n);
  return list;
}

// The schema as the pragmas report it, in the expected file's format.
std::string schema_of(SqlHarness& h) {
  // The result is one text, so a single comparison covers the whole schema. Tables, indexes, views
  // and triggers are sorted by name, which keeps the text independent of the order in which the
  // migrations created them.
  std::ostringstream out;
  // Leaves out SQLite's own tables but not the bridge's bookkeeping table, which is therefore part
  // of the expected file too.
  for (const auto& t : rows(h, "SELECT name FROM sqlite_schema WHERE type = 'table' AND name NOT LIKE 'sqlite_%' "
                               "ORDER BY name")) {
    std::string table = t["name"];
    out << "table " << table << "\n";
    // The xinfo form also reports hidden and generated columns, which table_info leaves out. As a
    // table-valued function it can take the table name as a bound value. A column without a
    // default prints NULL, the same as one declared DEFAULT NULL.
    for (const auto& c : rows(h, "SELECT * FROM pragma_table_xinfo($1)", {table})) {
      out << "  column " << c["cid"].get<int>() << " " << c["name"].get<std::string>() << " "
          << c["type"].get<std::string>() << " notnull=" << c["notnull"].get<int>()
          << " default=" << (c["dflt_value"].is_null() ? "NULL" : c["dflt_value"].get<std::string>())
          << " pk=" << c["pk"].get<int>();
      // Printed only when it is not zero, so the lines of ordinary columns stay free of it.
      if (c["hidden"].get<int>() != 0) out << " hidden=" << c["hidden"].get<int>();
      out << "\n";
    }
    // The list includes the indexes SQLite makes by itself for UNIQUE and PRIMARY KEY. The origin
    // tells them apart: c for CREATE INDEX, u for a UNIQUE constraint, pk for a primary key.
    for (const auto& i : rows(h, "SELECT * FROM pragma_index_list($1) ORDER BY name", {table})) {
      std::string index = i["name"];
      out << "  index " << index << " unique=" << i["unique"].get<int>() << " origin=" << i["origin"].get<std::string>()
          << " partial=" << i["partial"].get<int>() << " keys=";
      bool first_key = true;
      // key = 1 drops the extra columns that SQLite stores at the end of an index, such as the
      // rowid. Those have no name, and reading the null as a string would throw.
      for (const auto& k : rows(h, "SELECT * FROM pragma_index_xinfo($1) WHERE key = 1 ORDER BY seqno", {index})) {
        out << (first_key ? "" : ", ") << k["name"].get<std::string>() << (k["desc"].get<int>() ? " DESC " : " ASC ")
            << k["coll"].get<std::string>();
        first_key = false;
      }
      out << "\n";
    }
    // A foreign key over several columns gives one row for each column under a shared id; seq
    // keeps these in their declared order.
    for (const auto& f : rows(h, "SELECT * FROM pragma_foreign_key_list($1) ORDER BY id, seq", {table}))
      out << "  foreign_key " << f["from"].get<std::string>() << " -> " << f["table"].get<std::string>() << "."
          << f["to"].get<std::string>() << " on_update=" << f["on_update"].get<std::string>()
          << " on_delete=" << f["on_delete"].get<std::string>() << " match=" << f["match"].get<std::string>() << "\n";
  }
  for (const auto& v : rows(h, "SELECT name FROM sqlite_schema WHERE type = 'view' ORDER BY name")) {
    std::string view = v["name"];
    out << "view " << view << "\n";
    for (const auto& c : rows(h, "SELECT * FROM pragma_table_info($1)", {view}))
      out << "  column " << c["cid"].get<int>() << " " << c["name"].get<std::string>() << "\n";
  }
  // Triggers are listed by name and table; their SQL is not part of the text.
  for (const auto& t : rows(h, "SELECT name, tbl_name FROM sqlite_schema WHERE type = 'trigger' ORDER BY name"))
    out << "trigger " << t["name"].get<std::string>() << " on " << t["tbl_name"].get<std::string>() << "\n";
  return out.str();
}

// Finds the file beside this source through __FILE__, so the source folder must still be there
// when the test runs. Blank lines and lines that start with # are dropped, which leaves room for
// notes. Each kept line ends in a line break as in schema_of, so it makes no difference whether
// the file ends with one.
std::string expected_schema() {
  std::ifstream in(std::filesystem::path(__FILE__).parent_path() / "expected_schema.txt");
  EXPECT_TRUE(in) << "expected_schema.txt not found";
  std::ostringstream out;
  for (std::string line; std::getline(in, line);)
    if (!line.empty() && line[0] != '#') out << line << "\n";
  return out.str();
}

TEST(SchemaRun, AFreshFileGetsTheWholeSchema) {
  SqlHarness h(schema_migrations());
  Outcome loaded = h.load();
  ASSERT_TRUE(loaded.is_ok()) << loaded.error();
  EXPECT_EQ(schema_of(h), expected_schema());

  // Starts at FROM so that it can complete a count or sit inside a subquery. It leaves out
  // SQLite's own tables and the bookkeeping table, so the numbers below count shop tables only.
  std::string shop_tables = std::string("FROM sqlite_schema WHERE type = 'table' AND name NOT LIKE 'sqlite_%' "
                                        "AND name <> '") + kMigrationTable + "'";
  EXPECT_EQ(rows(h, "SELECT COUNT(*) AS n " + shop_tables)[0]["n"], 34);
  EXPECT_EQ(rows(h, "SELECT COUNT(*) AS n FROM (SELECT name " + shop_tables + ") t, pragma_table_xinfo(t.name)")[0]["n"],
            330);
  // The indexes SQLite makes by itself are named sqlite_autoindex_ and so on, so the 26 are those
  // made by CREATE INDEX.
  EXPECT_EQ(rows(h, "SELECT COUNT(*) AS n FROM sqlite_schema WHERE type = 'index' AND name NOT LIKE 'sqlite_%'")[0]["n"],
            26);
  // Counts UNIQUE constraints written in a table's definition. An index made by CREATE UNIQUE
  // INDEX has origin c and is not among the five.
  EXPECT_EQ(rows(h, "SELECT COUNT(*) AS n FROM (SELECT name " + shop_tables +
                        ") t, pragma_index_list(t.name) i WHERE i.origin = 'u'")[0]["n"],
            5);

  // Every migration recorded once, in order, with its checksum and its duration.
  auto list = schema_migrations();
  Json applied = rows(h, std::string("SELECT version, description, success, checksum, execution_time, installed_on FROM ") +
                             kMigrationTable + " ORDER BY version");
  // The loop indexes the rows up to 54, so a shorter result has to stop the test here.
  ASSERT_EQ(applied.size(), 55u);
  for (std::size_t i = 0; i < 55; ++i) {
    const Json& row = applied[i];
    SCOPED_TRACE(list[i].description);
    EXPECT_EQ(row["version"], static_cast<std::int64_t>(i + 1));
    EXPECT_EQ(row["description"], list[i].description);
    EXPECT_EQ(row["success"], 1);
    std::string digest = shell::sha384(list[i].sql);
    // The checksum column is compared as an array of numbers, one per byte, so the digest is
    // brought into that form: a byte FF becomes 255.
    Json bytes = Json::array();
    for (unsigned char c : digest) bytes.push_back(static_cast<int>(c));
    EXPECT_EQ(row["checksum"], bytes);
    // The duration differs from run to run and can round down to zero, so only its sign can be
    // checked.
    EXPECT_GE(row["execution_time"].get<std::int64_t>(), 0);
    EXPECT_TRUE(row["installed_on"].is_string());
  }

  // Before the front-end seeds anything: the five categories of migration 26, every other table empty.
  EXPECT_EQ(rows(h, "SELECT id, name, icon, color FROM categories ORDER BY rowid"), Json::parse(R"([
    {"id":"fardo_cerveja","name":"Fardo de Cerveja","icon":"Package","color":"#E0B15A"},
    {"id":"refrigerante_2l","name":"Refrigerante 2L","icon":"CupSoda","color":"#5FA8A3"},
    {"id":"energetico_2l","name":"Energético 2L","icon":"CupSoda","color":"#3E7C87"},
    {"id":"long_neck","name":"Long Neck","icon":"Beer","color":"#D4A24C"},
    {"id":"fardo_agua","name":"Fardo de Água","icon":"Droplet","color":"#6FA8D9"}])"));
  for (const auto& t : rows(h, "SELECT name " + shop_tables + " AND name <> 'categories'")) {
    std::string table = t["name"];
    EXPECT_EQ(rows(h, "SELECT COUNT(*) AS n FROM " + table)[0]["n"], 0) << table;
  }
}

// The start-up reads the older history newest first, a page at a time, on both dated tables.
TEST(SchemaRun, HistoryPagesReadTheDateIndexes) {
  // The folder is removed after the inner block, when the harness and the raw connection have been
  // destroyed and no longer hold the file.
  std::filesystem::path root = shell::sql::testing::make_temp_folder();
  {
    SqlHarness h(schema_migrations(), shell::sql::default_limits(), root / "app");
    ASSERT_TRUE(h.load().is_ok());
    // The bridge's connections are closed first; the plan is then read over a connection of its
    // own.
    h.service().close_all();
    RawDb raw(root / "app" / "quintavo.db");
    const std::pair<const char*, const char*> tables[] = {{"movements", "idx_movements_date"},
                                                          {"sale_payments", "idx_sale_payments_date"}};
    for (const auto& [table, index] : tables) {
      SCOPED_TRACE(table);
      // A page goes on after the last row read, given by its date and rowid. After ('2024-05-02',
      // 40), row 41 of that day is still taken, row 40 is not, and all rows of earlier days are.
      // The condition date <= ?1 excludes nothing more than the OR does, but it gives the planner
      // a plain range on the date index.
      std::string query = std::string("EXPLAIN QUERY PLAN SELECT rowid AS page_rowid, * FROM ") + table +
                          " WHERE date <= ?1 AND (date < ?1 OR rowid > ?2) ORDER BY date DESC, rowid ASC LIMIT 25000";
      sqlite3_stmt* stmt = nullptr;
      // The parameters stay unbound: EXPLAIN QUERY PLAN describes the query without running it.
      // Column 3 of its rows holds the readable description of a step.
      ASSERT_EQ(sqlite3_prepare_v2(raw.handle(), query.c_str(), -1, &stmt, nullptr), SQLITE_OK);
      std::string details;
      while (sqlite3_step(stmt) == SQLITE_ROW) details += reinterpret_cast<const char*>(sqlite3_column_text(stmt, 3)) + std::string("\n");
      sqlite3_finalize(stmt);
      // A plain scan of the table does not name the index, so it would fail here.
      EXPECT_NE(details.find(std::string("USING INDEX ") + index), std::string::npos) << details;
    }
  }
  std::filesystem::remove_all(root);
}

// All cases run against one database in the order listed, and that order matters: packs need the
// products p1 and p2 inserted before them, and each refused duplicate comes after the row it
// collides with.
TEST(SchemaRun, ConstraintsHoldAsDeclared) {
  SqlHarness h(schema_migrations());
  ASSERT_TRUE(h.load().is_ok());
  const char* product = "INSERT INTO products (id, name, brand, category_id, cost, price, barcode) "
                        "VALUES ($1, 'Cerveja', 'Marca', 'long_neck', 3, 5, '789')";
  const char* pack = "INSERT INTO product_packages (id, product_id, name, units_per_pack, barcode) VALUES ($1, $2, 'Fardo', $3, $4)";
  struct Case {
    const char* what;
    std::string query;
    Json values;
    const char* error;  // nullptr: accepted
  };
  // The pack barcode is unique only where there is one: '111' is refused the second time, even for
  // another product, while NULL and the empty text may repeat.
  const Case cases[] = {
      {"a product", product, {"p1"}, nullptr},
      {"two products may share a barcode", product, {"p2"}, nullptr},
      {"a pack of 12", pack, {"k1", "p1", 12, "111"}, nullptr},
      {"a pack of one unit", pack, {"k2", "p1", 1, nullptr}, "CHECK constraint failed: units_per_pack > 1"},
      {"a pack of no product", pack, {"k3", "nowhere", 6, nullptr}, "FOREIGN KEY constraint failed"},
      {"a second pack with the same barcode", pack, {"k4", "p2", 6, "111"}, "UNIQUE constraint failed: product_packages.barcode"},
      {"packs without barcode", pack, {"k5", "p1", 6, nullptr}, nullptr},
      {"another pack without barcode", pack, {"k6", "p1", 24, nullptr}, nullptr},
      {"packs with an empty barcode", pack, {"k7", "p2", 6, ""}, nullptr},
      {"another pack with an empty barcode", pack, {"k8", "p2", 24, ""}, nullptr},
      {"a sales goal", "INSERT INTO sales_goals (id, year_month, target) VALUES ($1, '2024-05', 1000)", {"g1"}, nullptr},
      {"a second goal for the month", "INSERT INTO sales_goals (id, year_month, target) VALUES ($1, '2024-05', 900)", {"g2"},
       "UNIQUE constraint failed: sales_goals.year_month"},
      {"a supplier", "INSERT INTO suppliers (id, name, normalized_name, created_at, updated_at) VALUES ($1, 'Ambev', 'ambev', 'x', 'x')",
       {"s1"}, nullptr},
      {"a supplier with a taken normalized name",
       "INSERT INTO suppliers (id, name, normalized_name, created_at, updated_at) VALUES ($1, 'AMBEV', 'ambev', 'x', 'x')", {"s2"},
       "UNIQUE constraint failed: suppliers.normalized_name"},
      {"an iFood order twice",
       "INSERT INTO ifood_orders (id, ifood_order_id, raw_json, received_at) VALUES ($1, 'o-1', '{}', 'x')", {"i1"}, nullptr},
      {"the same iFood order again",
       "INSERT INTO ifood_orders (id, ifood_order_id, raw_json, received_at) VALUES ($1, 'o-1', '{}', 'x')", {"i2"},
       "UNIQUE constraint failed: ifood_orders.ifood_order_id"},
  };
  for (const auto& c : cases) {
    Outcome o = h.execute(c.query, c.values);
    // The exact text is compared, so a case passes only when the intended constraint refused it
    // and not some other one.
    if (c.error) {
      ASSERT_FALSE(o.is_ok()) << c.what;
      EXPECT_EQ(o.error(), c.error) << c.what;
    } else {
      EXPECT_TRUE(o.is_ok()) << c.what << ": " << error_of(o);
    }
  }
  // Deleting a product deletes its packs only.
  ASSERT_TRUE(h.execute("INSERT INTO product_lots (id, product_id, qty_received, qty_remaining, cost, received_at, created_at) "
                        "VALUES ('l1', 'p1', 5, 5, 3, 'x', 'x')")
                  .is_ok());
  ASSERT_TRUE(h.execute("INSERT INTO movements (id, type, product_id, qty, value, date) VALUES ('m1', 'saida', 'p1', 1, 5, 'x')")
                  .is_ok());
  ASSERT_TRUE(h.execute("INSERT INTO product_price_history (id, product_id, cost, price, margin, changed_at) "
                        "VALUES ('h1', 'p1', 3, 5, 40, 'x')")
                  .is_ok());
  // The delete goes through although a lot, a movement and a price record still name p1. Their
  // rows stay, as the loop below checks, so history outlives the product.
  ASSERT_TRUE(h.execute("DELETE FROM products WHERE id = 'p1'").is_ok());
  EXPECT_EQ(rows(h, "SELECT COUNT(*) AS n FROM product_packages WHERE product_id = 'p1'")[0]["n"], 0);
  // Five packs were accepted: k1, k5 and k6 for p1, k7 and k8 for p2. The two of p2 remain.
  EXPECT_EQ(rows(h, "SELECT COUNT(*) AS n FROM product_packages")[0]["n"], 2);
  for (const char* table : {"product_lots", "movements", "product_price_history"})
    EXPECT_EQ(rows(h, std::string("SELECT COUNT(*) AS n FROM ") + table)[0]["n"], 1) << table;
}

// A file recorded up to `version`, prepared by `setup`, then opened with all 55.
struct Upgrade {
  std::filesystem::path root = shell::sql::testing::make_temp_folder();
  // Built from root, so it must stay declared after it: members are initialised in the order of
  // declaration.
  std::filesystem::path folder = root / "app";
  // An Upgrade has to be declared before the harnesses and raw connections that use its folder.
  // Locals are destroyed in reverse order, so these close the file before the folder is deleted.
  ~Upgrade() { std::filesystem::remove_all(root); }

  // Leaves a file as an older program would have: a harness loads it with the given list and is
  // destroyed on return. The setup then runs on a raw connection, past the bridge, so it can also
  // alter the bookkeeping rows. An ASSERT in here ends only this function, not the calling test.
  void record_up_to(std::vector<Migration> list, const std::string& setup = {}) {
    SqlHarness old(std::move(list), shell::sql::default_limits(), folder);
    Outcome o = old.load();
    ASSERT_TRUE(o.is_ok()) << o.error();
    if (!setup.empty()) {
      old.service().close_all();
      RawDb raw(folder / "quintavo.db");
      ASSERT_EQ(raw.exec(setup), "");
    }
  }

  // The same file opened by the newer program, loaded.
  std::unique_ptr<SqlHarness> upgraded() {
    auto h = std::make_unique<SqlHarness>(schema_migrations(), shell::sql::default_limits(), folder);
    Outcome o = h->load();
    // EXPECT and not ASSERT, because ASSERT returns without a value and this function has to
    // return the harness.
    EXPECT_TRUE(o.is_ok()) << o.error();
    return h;
  }
};

// Operators recorded before roles existed get a role from is_owner: 1 gives admin, 0 gives seller.
// Both receive the full list of permissions, so the seller loses nothing. The list is compared as
// text, so its order and spacing count too.
TEST(SchemaUpgrade, FromVersion45OperatorsKeepTheirAccess) {
  Upgrade u;
  u.record_up_to(first(45),
                 "INSERT INTO operators (id, name, pin, created_at, is_owner) VALUES ('o1', 'Dona', 'h1', 'x', 1);"
                 "INSERT INTO operators (id, name, pin, created_at, is_owner) VALUES ('o2', 'Caixa', 'h2', 'x', 0);");
  auto upgraded = u.upgraded();
  SqlHarness& h = *upgraded;
  const char* all = R"(["dashboard","sales","cancel_sales","cash","cash_close","stock","financial","customers","quotes","catalog","suppliers","receivables","settings"])";
  Json expected = Json::array({{{"id", "o1"}, {"role", "admin"}, {"permissions_json", all}, {"active", 1}},
                               {{"id", "o2"}, {"role", "seller"}, {"permissions_json", all}, {"active", 1}}});
  EXPECT_EQ(rows(h, "SELECT id, role, permissions_json, active FROM operators ORDER BY id"), expected);
  // Versions from 1 to 55 in 55 rows: each migration is recorded, with none left out.
  EXPECT_EQ(rows(h, std::string("SELECT MIN(version) AS lo, MAX(version) AS hi, COUNT(*) AS n FROM ") + kMigrationTable),
            Json::parse(R"([{"lo":1,"hi":55,"n":55}])"));
}

TEST(SchemaUpgrade, Migration26KeepsACategoryThatExists) {
  Upgrade u;
  u.record_up_to(first(25), "INSERT INTO categories (id, name, icon, color) VALUES ('long_neck', 'Minhas Long Necks', 'Star', '#000000')");
  auto upgraded = u.upgraded();
  SqlHarness& h = *upgraded;
  EXPECT_EQ(rows(h, "SELECT id, name, icon, color FROM categories WHERE id = 'long_neck'"),
            Json::parse(R"([{"id":"long_neck","name":"Minhas Long Necks","icon":"Star","color":"#000000"}])"));
  // Five and not six: migration 26 adds the four categories that are missing and leaves the shop's
  // own long_neck with its name, icon and colour.
  EXPECT_EQ(rows(h, "SELECT COUNT(*) AS n FROM categories")[0]["n"], 5);
}

// The old suppliers table goes with its rows, and movements loses its supplier_id column while
// keeping the movement itself. The suppliers table found afterwards is a later one, recognised by
// its normalized_name column, and it starts empty.
TEST(SchemaUpgrade, Migration23DropsTheFirstSuppliersTable) {
  Upgrade u;
  u.record_up_to(first(22),
                 "INSERT INTO suppliers (id, name, created_at) VALUES ('s1', 'Velho', 'x');"
                 "INSERT INTO movements (id, type, value, date, supplier_id) VALUES ('m1', 'entrada', 10, 'x', 's1');");
  auto upgraded = u.upgraded();
  SqlHarness& h = *upgraded;
  EXPECT_EQ(rows(h, "SELECT COUNT(*) AS n FROM suppliers")[0]["n"], 0);
  EXPECT_EQ(rows(h, "SELECT COUNT(*) AS n FROM pragma_table_xinfo('suppliers') WHERE name = 'normalized_name'")[0]["n"], 1);
  EXPECT_EQ(rows(h, "SELECT COUNT(*) AS n FROM pragma_table_xinfo('movements') WHERE name = 'supplier_id'")[0]["n"], 0);
  EXPECT_EQ(rows(h, "SELECT id, value FROM movements"), Json::parse(R"([{"id":"m1","value":10.0}])"));
}

// Describes a file that must not load and how to produce it. An empty setup or a null edit skips
// that step.
struct Refusal {
  const char* what;
  std::size_t recorded;                     // migrations applied before
  std::string setup;                        // then this script on the file
  std::function<void(std::vector<Migration>&)> edit;  // the list of the newer program
  std::string error;
  std::int64_t rows_after;                  // bookkeeping rows after the refused load
};

// Every case is loaded twice with the same harness and must fail with the same text both times, so
// a first refusal may not leave anything behind that lets the second attempt through.
TEST(SchemaRefusal, RefusedFilesStayRefusedOnRetry) {
  std::string table = kMigrationTable;
  // The cases also fix which error wins. A failed row is named before an unknown version, and
  // among unknown versions the smallest is named: 60 is inserted before 56, yet the text speaks of
  // 56.
  const Refusal cases[] = {
      {"a version this program does not know", 10,
       "INSERT INTO " + table + " (version, description, success, checksum, execution_time) VALUES (56, 'future', 1, x'00', 1)",
       nullptr, "A migração 56 já foi aplicada, mas não existe nesta versão do Quintavo", 11},
      {"a row marked as failed", 10, "UPDATE " + table + " SET success = 0 WHERE version = 7", nullptr,
       "A migração 7 está registrada como falha: o banco de dados foi migrado apenas em parte", 10},
      {"a failed row is named before an unknown version", 10,
       "UPDATE " + table + " SET success = 0 WHERE version = 9;"
       "INSERT INTO " + table + " (version, description, success, checksum, execution_time) VALUES (60, 'future', 1, x'00', 1);"
       "INSERT INTO " + table + " (version, description, success, checksum, execution_time) VALUES (56, 'future', 1, x'00', 1)",
       nullptr, "A migração 9 está registrada como falha: o banco de dados foi migrado apenas em parte", 12},
      {"the smallest unknown version is named", 10,
       "INSERT INTO " + table + " (version, description, success, checksum, execution_time) VALUES (60, 'future', 1, x'00', 1);"
       "INSERT INTO " + table + " (version, description, success, checksum, execution_time) VALUES (56, 'future', 1, x'00', 1)",
       nullptr, "A migração 56 já foi aplicada, mas não existe nesta versão do Quintavo", 12},
      {"a text edited after release", 10, "", [](std::vector<Migration>& l) { l[7].sql += "-- edited\n"; },
       "A migração 8 já foi aplicada, mas o seu texto foi modificado depois", 10},
      {"a failing migration is rolled back", 51, "ALTER TABLE sale_payments ADD COLUMN due_date TEXT", nullptr,
       "duplicate column name: due_date", 51},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Upgrade u;
    u.record_up_to(first(c.recorded), c.setup);
    auto list = schema_migrations();
    if (c.edit) c.edit(list);
    SqlHarness h(list, shell::sql::default_limits(), u.folder);
    for (int attempt = 0; attempt < 2; ++attempt) {
      Outcome o = h.load();
      ASSERT_FALSE(o.is_ok()) << "attempt " << attempt;
      EXPECT_EQ(o.error(), c.error) << "attempt " << attempt;
      // After a refused load the database may not be used at all: even a query that touches no
      // table is answered as not loaded.
      Outcome refused = h.select("SELECT 1");
      ASSERT_FALSE(refused.is_ok());
      EXPECT_EQ(refused.error(), "Banco de dados não carregado: sqlite:quintavo.db");
    }
    RawDb raw(u.folder / "quintavo.db");
    // Neither attempt may add or remove a row: ten recorded and two inserted by the setup still
    // make 12.
    EXPECT_EQ(raw.scalar("SELECT COUNT(*) FROM " + table), std::to_string(c.rows_after));
    // Here the setup adds due_date beforehand, so migration 52 fails on the duplicate column. The
    // missing phone column and the absence of rows above 51 show that the run ended there.
    if (c.recorded == 51) {  // nothing of 52 to 55 stayed
      EXPECT_EQ(raw.scalar("SELECT COUNT(*) FROM pragma_table_xinfo('operators') WHERE name = 'phone'"), "0");
      EXPECT_EQ(raw.scalar("SELECT COUNT(*) FROM " + table + " WHERE version > 51"), "0");
    }
  }
}

TEST(SchemaRefusal, MissingMigrationsBeforeAnEditedOneAreAppliedFirst) {
  Upgrade u;
  auto without_29 = first(30);
  // Index 28 is version 29, so the file records versions 1 to 28 and 30.
  without_29.erase(without_29.begin() + 28);
  u.record_up_to(without_29);
  auto list = schema_migrations();
  list[29].sql += "-- edited\n";
  SqlHarness h(list, shell::sql::default_limits(), u.folder);
  // The load goes through the versions in order: 29 is missing and gets applied, then 30 no longer
  // matches its checksum and ends the load. What was applied before the refusal stays.
  Outcome o = h.load();
  ASSERT_FALSE(o.is_ok());
  EXPECT_EQ(o.error(), "A migração 30 já foi aplicada, mas o seu texto foi modificado depois");
  RawDb raw(u.folder / "quintavo.db");
  // The inner query sorts the versions before they are joined. The result ends at 30, so nothing
  // after the edited migration was applied.
  EXPECT_EQ(raw.scalar(std::string("SELECT group_concat(version) FROM (SELECT version FROM ") + kMigrationTable +
                       " WHERE version >= 28 ORDER BY version)"),
            "28,29,30");
  // The column shows that the SQL of version 29 really ran and was not merely recorded.
  EXPECT_EQ(raw.scalar("SELECT COUNT(*) FROM pragma_table_xinfo('products') WHERE name = 'volume_ml'"), "1");
}

// Unlike the refusals above, a busy file says nothing about its content, so the same harness must
// be able to load it once the lock is gone.
TEST(SchemaRefusal, ALockedFileIsAPassingFailure) {
  Upgrade u;
  u.record_up_to(first(10));
  SqlHarness h(schema_migrations(), shell::sql::default_limits(), u.folder);
  {
    RawDb other(u.folder / "quintavo.db");  // another process holds the write lock
    // Takes the write lock at once, without changing any data.
    ASSERT_EQ(other.exec("BEGIN IMMEDIATE"), "");
    Outcome o = h.load();
    ASSERT_FALSE(o.is_ok());
    EXPECT_EQ(o.error(), shell::sql::kBusyText);
    ASSERT_EQ(other.exec("ROLLBACK"), "");
  }
  // The lock is released by now, and the 45 versions that were missing are applied on top of the
  // ten recorded ones.
  Outcome retry = h.load();
  ASSERT_TRUE(retry.is_ok()) << retry.error();
  EXPECT_EQ(rows(h, std::string("SELECT COUNT(*) AS n FROM ") + kMigrationTable)[0]["n"], 55);
}

}  // namespace
}  // namespace quintavo
