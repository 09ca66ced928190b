// What the page sends and gets back through the SQL bridge, on the shop's
// own schema: placeholders, the binding of each JSON kind, the shape of the
// answers, and reads running beside writes.
#include <gtest/gtest.h>

#include <limits>

#include "main/migrations/schema_migrations.h"
#include "shell/sql/testing/loopback_host.h"
#include "shell/sql/testing/sql_harness.h"

namespace quintavo {
namespace {

using shell::sql::testing::LoopbackClient;
using shell::sql::testing::LoopbackHost;
using shell::sql::testing::SqlHarness;

// One select and the answer expected from it. The same cases run against the harness, in the
// columns' shape and through the loopback transport, so a case added here is checked in all three.
struct Case {
  const char* what;
  const char* query;
  // The values by position: `$1` takes the first element, `$2` the second. A placeholder past the
  // end reads as null, as the `$3` case with a single value shows.
  Json values;
  // The whole answer, an array with one object for each row; an empty array stands for a query
  // that found nothing.
  Json answer;
};

// Runs each select case and compares the whole answer, types included
// (nlohmann keeps 1 and 1.0 apart).
void check_selects(SqlHarness& h, const std::vector<Case>& cases) {
  // A failed ASSERT returns from this helper alone, so the cases after it are skipped while the
  // calling test goes on.
  for (const auto& c : cases) {
    Outcome o = h.select(c.query, c.values);
    ASSERT_TRUE(o.is_ok()) << c.what << ": " << o.error();
    // The texts are compared because nlohmann's own `==` takes 1 and 1.0 for equal numbers;
    // dumped, a 7 that should have come back as 7.0 fails.
    EXPECT_EQ(o.value().dump(), c.answer.dump()) << c.what;
  }
}

// Builds the table afresh for each caller. The cases expect the schema without shop data: the
// alias case counts 0 products, so a test that inserts products has to do so after running them or
// on another database.
std::vector<Case> binding_cases() {
  // The number cases turn on 2^53 = 9007199254740992, up to which a double holds every whole
  // number. One more, 9007199254740993, would round back to ...992 as a REAL, so it has to bind as
  // an integer. In the bad text `41 e2 82 42 ed a0 80`, `e2 82` begins a valid three-byte
  // character and gives one U+FFFD, while `ed a0` can begin none, so `ed`, `a0` and `80` give one
  // each. JSON has no infinity, so 1e999 reads as null.
  return {
      {"a whole number binds as REAL", "SELECT $1 AS v, typeof($1) AS t", {7}, Json::parse(R"([{"v":7.0,"t":"real"}])")},
      {"a fraction", "SELECT $1 AS v", {2.5}, Json::parse(R"([{"v":2.5}])")},
      {"a negative number", "SELECT $1 AS v", {-0.01}, Json::parse(R"([{"v":-0.01}])")},
      {"text", "SELECT $1 AS v, typeof($1) AS t", {"Cartão"}, Json::parse(R"([{"v":"Cartão","t":"text"}])")},
      {"null", "SELECT $1 AS v, typeof($1) AS t", {nullptr}, Json::parse(R"([{"v":null,"t":"null"}])")},
      {"true as its JSON text", "SELECT $1 AS v, typeof($1) AS t", {true}, Json::parse(R"([{"v":"true","t":"text"}])")},
      {"false as its JSON text", "SELECT $1 AS v", {false}, Json::parse(R"([{"v":"false"}])")},
      {"a list as compact JSON", "SELECT $1 AS v", {Json::array({1, "a", nullptr})}, Json::parse(R"([{"v":"[1,\"a\",null]"}])")},
      {"an object keeps its key order", "SELECT $1 AS v", {Json::parse(R"({"lotId":"l1","qty":2,"expiryDate":null})")},
       Json::parse(R"([{"v":"{\"lotId\":\"l1\",\"qty\":2,\"expiryDate\":null}"}])")},
      {"a placeholder used twice", "SELECT $1 || '-' || $1 AS v", {"a"}, Json::parse(R"([{"v":"a-a"}])")},
      {"placeholders out of order", "SELECT $2 AS b, $1 AS a", {1, "x"}, Json::parse(R"([{"b":"x","a":1.0}])")},
      {"a whole number up to 2^53 binds as REAL", "SELECT $1 AS v, typeof($1) AS t", {-9007199254740992},
       Json::parse(R"([{"v":-9007199254740992.0,"t":"real"}])")},
      {"an integer beyond 2^53 binds as itself", "SELECT $1 AS v, typeof($1) AS t", {9007199254740993},
       Json::parse(R"([{"v":9007199254740993,"t":"integer"}])")},
      {"a negative integer beyond 2^53 binds as itself", "SELECT $1 AS v", {-9007199254740993},
       Json::parse(R"([{"v":-9007199254740993}])")},
      {"the largest 64-bit integer", "SELECT $1 AS v", {std::numeric_limits<std::int64_t>::max()},
       Json::parse(R"([{"v":9223372036854775807}])")},
      {"a value left out is null", "SELECT $3 AS v", {1}, Json::parse(R"([{"v":null}])")},
      {"no placeholders, no values", "SELECT 1 AS one", Json::array(), Json::parse(R"([{"one":1}])")},
      {"storage classes come back as they are",
       "SELECT 42 AS i, 1.5 AS r, 'txt' AS t, NULL AS n, x'00ff10' AS b", Json::array(),
       Json::parse(R"([{"i":42,"r":1.5,"t":"txt","n":null,"b":[0,255,16]}])")},
      {"an alias names the key", "SELECT COUNT(*) AS c FROM products", Json::array(), Json::parse(R"([{"c":0}])")},
      {"no rows", "SELECT id FROM products WHERE id = $1", {"none"}, Json::array()},
      {"reals keep their value and their kind",
       "SELECT 2.0 AS whole, 1e300 AS big, 1e-7 AS small, 0.1 + 0.2 AS sum, -0.5 AS neg, 1e999 AS inf", Json::array(),
       Json::parse(R"([{"whole":2.0,"big":1e300,"small":1e-7,"sum":0.30000000000000004,"neg":-0.5,"inf":null}])")},
      {"integers keep all 64 bits", "SELECT 9007199254740993 AS big, -9223372036854775808 AS low", Json::array(),
       Json::parse(R"([{"big":9007199254740993,"low":-9223372036854775808}])")},
      {"text is escaped", "SELECT char(10) || char(1) || '\"' || char(92) || 'é€😀' AS v", Json::array(),
       Json::parse(R"([{"v":"\n\u0001\"\\é€😀"}])")},
      {"bytes that are not UTF-8 read as U+FFFD", "SELECT CAST(x'41ff42c3' AS TEXT) AS v", Json::array(),
       Json::parse(R"([{"v":"A\ufffdB\ufffd"}])")},
      {"a truncated sequence is one U+FFFD, a surrogate three", "SELECT CAST(x'41e28242eda080' AS TEXT) AS v",
       Json::array(), Json::parse(R"([{"v":"A\ufffdB\ufffd\ufffd\ufffd"}])")},
      {"a key that needs escaping", "SELECT 1 AS \"a\"\"b\"", Json::array(), Json::parse(R"([{"a\"b":1}])")},
      {"a name given twice is one key, holding the later column", "SELECT 1 AS a, 2 AS b, 3 AS a", Json::array(),
       Json::parse(R"([{"a":3,"b":2}])")},
      {"several rows in order", "SELECT value AS v FROM json_each('[3,1,2]')", Json::array(),
       Json::parse(R"([{"v":3},{"v":1},{"v":2}])")},
  };
}

// The plain route: each case goes through the harness in the default shape, one object for each
// row. The tests below compare other shapes and another transport with these answers.
TEST(SqlBinding, PlaceholdersValuesAndAnswers) {
  SqlHarness h(schema_migrations());
  ASSERT_TRUE(h.load().is_ok());
  check_selects(h, binding_cases());
}

// The answer's own text, as transports send it: a name given twice is
// written once (a reader of the parsed value would not see the difference).
TEST(SqlBinding, AnswersAreWrittenAsCompactTextWithEachKeyOnce) {
  SqlHarness h(schema_migrations());
  ASSERT_TRUE(h.load().is_ok());
  // Here the expectation is raw text instead of parsed JSON, since parsing would fold a repeated
  // key and hide it.
  struct Text {
    const char* query;
    const char* text;
  };
  // A repeated name keeps the place of its first column and takes the value of its last: a, b, a,
  // b holding 1, 2, 3, 4 becomes a = 3, b = 4. Names that differ in case stay two keys, though
  // SQLite itself matches column names without regard to case.
  const Text cases[] = {
      {"SELECT 1 AS a, 2 AS a", R"({"ok":true,"value":[{"a":2}]})"},
      {"SELECT 1 AS a, 2 AS b, 3 AS a, 4 AS b", R"({"ok":true,"value":[{"a":3,"b":4}]})"},
      {"SELECT 1 AS a, 2 AS A", R"({"ok":true,"value":[{"a":1,"A":2}]})"},
      {"SELECT value AS v, value AS v FROM json_each('[1,2]')", R"({"ok":true,"value":[{"v":1},{"v":2}]})"},
      {"SELECT 1 AS a WHERE 0", R"({"ok":true,"value":[]})"},
  };
  for (const auto& c : cases) {
    Outcome o = h.select(c.query);
    ASSERT_TRUE(o.is_ok()) << c.query << ": " << o.error();
    // `wire()` holds the whole envelope, `ok` beside `value`, where `value()` above gives the rows
    // alone; the expected texts therefore include both.
    EXPECT_EQ(o.wire()->text(), c.text) << c.query;
  }
}

// The rows written as columns, with every column in the dictionary or none,
// read back into objects: the same answer as the objects' shape, types
// included, for every case above.
Json rows_of_columns(const Json& answer) {
  // With columns ["v"], dictionaries {"v":["b","a"]} and a row [1], the cell is an index and the
  // object becomes {"v":"a"}. Without a dictionary for v, the 1 would be the value itself.
  Json rows = Json::array();
  const Json& columns = answer.at("columns");
  const Json& dictionaries = answer.at("dictionaries");
  for (const auto& values : answer.at("rows")) {
    Json row = Json::object();
    // Goes by the columns' order, so the rebuilt keys follow the order of the select. `at` throws
    // when a row has fewer cells than there are columns, which fails the test instead of passing
    // over the gap.
    for (std::size_t i = 0; i < columns.size(); ++i) {
      const std::string& name = columns[i].get_ref<const std::string&>();
      const Json& v = values.at(i);
      // A null cell is kept as it is even in a dictionary column, because null has no entry to
      // point at; reading it as an index would throw.
      row[name] = dictionaries.contains(name) && !v.is_null() ? dictionaries[name].at(v.get<std::size_t>()) : v;
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

// Sends the arguments of an ordinary select with the shape added, so the query and its values bind
// just as they do for the objects' answer it is compared with.
Outcome select_columns(SqlHarness& h, const std::string& query, Json values, Json dictionary) {
  Json args = SqlHarness::statement(query, std::move(values), "");
  args["shape"] = "columns";
  // A null here leaves the argument out altogether, while an empty array is sent as an empty list.
  // Callers rely on the two being different requests.
  if (!dictionary.is_null()) args["dictionary"] = std::move(dictionary);
  return h.call("shell:sql.select", std::move(args));
}

TEST(SqlBinding, ColumnsGiveTheSameRowsWithOrWithoutDictionaries) {
  SqlHarness h(schema_migrations());
  ASSERT_TRUE(h.load().is_ok());
  for (const auto& c : binding_cases()) {
    // The objects' answer is the reference here, not the case's expected one, so this test speaks
    // only of whether the two shapes agree.
    Outcome objects = h.select(c.query, c.values);
    ASSERT_TRUE(objects.is_ok()) << c.what << ": " << objects.error();
    // Starts as an array because the names come from the first row's keys. A case without rows has
    // none to offer and sends an empty list.
    Json every = Json::array();
    if (!objects.value().empty())
      for (const auto& [name, _] : objects.value()[0].items()) every.push_back(name);
    // Three requests for each case: no dictionary argument, an empty list, and a list naming each
    // column of the answer.
    for (const Json& dictionary : {Json(), Json::array(), every}) {
      Outcome o = select_columns(h, c.query, c.values, dictionary);
      ASSERT_TRUE(o.is_ok()) << c.what << ": " << o.error();
      EXPECT_EQ(rows_of_columns(o.value()).dump(), objects.value().dump()) << c.what << ", dictionary " << dictionary.dump();
    }
  }
}

// A dictionary larger than the blocks its values wait in, with a value of
// several megabytes among them: repeats are found across blocks, and the
// rows are those of the objects' shape.
TEST(SqlBinding, ADictionaryOverManyBlocksGivesTheSameRows) {
  SqlHarness h(schema_migrations());
  ASSERT_TRUE(h.load().is_ok());
  // x runs from 1 to 60000 and v is x % 30000 padded to 200 characters, so x and x + 30000 share a
  // text and the repeat comes 30,000 rows later. At 20000 and 50000 both rows hold the same
  // 5,000,000-character text instead.
  const std::string query =
      "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 60000) "
      "SELECT x, CASE WHEN x IN (20000, 50000) THEN printf('%05000000d', 7) ELSE printf('%0200d', x % 30000) END AS v, "
      "x % 7 AS k FROM c";
  Outcome objects = h.select(query);
  ASSERT_TRUE(objects.is_ok()) << objects.error();
  // x is left out of the dictionary list, so its cells stay plain numbers beside the indexes of v
  // and k.
  Outcome o = select_columns(h, query, Json::array(), {"v", "k"});
  ASSERT_TRUE(o.is_ok()) << o.error();
  EXPECT_EQ(o.value()["dictionaries"]["v"].size(), 30000u);  // 29,999 short values (the 20,000th gave way) and the long one
  // The order is that of first appearance, not of size: x = 1 brings 1 first, and 0 arrives only
  // with x = 7.
  EXPECT_EQ(o.value()["dictionaries"]["k"], Json({1, 2, 3, 4, 5, 6, 0}));
  // Row 49999 holds x = 50000. Its v has to be the very index that row 19999, x = 20000, was
  // given, which shows the long text was recognised the second time and not stored again.
  EXPECT_EQ(o.value()["rows"][49999], Json({50000, o.value()["rows"][19999][1], 5}));  // k = 6, the sixth value
  // Compared inside EXPECT_TRUE because a failing EXPECT_EQ would print both answers, each with
  // two texts of 5 MB. This `==` does not tell 1 from 1.0; the cases above check that through
  // their dumps.
  EXPECT_TRUE(rows_of_columns(o.value()) == objects.value());
}

// The columns' text: each distinct value once, in order of first appearance,
// apart by storage class; null never in a dictionary; a name given twice is
// one column holding the later one; a dictionary name the result lacks is ignored.
TEST(SqlBinding, ColumnsWriteEachRepeatedValueOnce) {
  SqlHarness h(schema_migrations());
  ASSERT_TRUE(h.load().is_ok());
  struct Text {
    const char* query;
    // The columns asked to be written through a dictionary; a column not named keeps its values in
    // the rows.
    Json dictionary;
    const char* text;
  };
  // In the first case b, a, b, null, a becomes 0, 1, 0, null, 1 over the dictionary ["b","a"]. In
  // the second, integer 1, real 1.0 and text "1" are three entries, and only the last 1 goes back
  // to index 0. A result without rows still names its columns and gives the requested dictionary,
  // empty.
  const Text cases[] = {
      {"SELECT value AS v, 'x' AS k FROM json_each('[\"b\",\"a\",\"b\",null,\"a\"]')", {"v", "k"},
       R"({"ok":true,"value":{"columns":["v","k"],"rows":[[0,0],[1,0],[0,0],[null,0],[1,0]],"dictionaries":{"v":["b","a"],"k":["x"]}}})"},
      {"SELECT value AS v FROM json_each('[1,1.0,\"1\",1]')", {"v"},
       R"({"ok":true,"value":{"columns":["v"],"rows":[[0],[1],[2],[0]],"dictionaries":{"v":[1,1.0,"1"]}}})"},
      {"SELECT value AS v, 2 AS w FROM json_each('[3,3]')", {"w"},
       R"({"ok":true,"value":{"columns":["v","w"],"rows":[[3,0],[3,0]],"dictionaries":{"w":[2]}}})"},
      {"SELECT 1 AS a, 2 AS b, 3 AS a", {"a", "zz"}, R"({"ok":true,"value":{"columns":["a","b"],"rows":[[0,2]],"dictionaries":{"a":[3]}}})"},
      {"SELECT 1 AS a, 2 AS b WHERE 0", {"b"}, R"({"ok":true,"value":{"columns":["a","b"],"rows":[],"dictionaries":{"b":[]}}})"},
      {"SELECT x'00ff' AS b, 'é' AS t", {"b", "t"},
       R"({"ok":true,"value":{"columns":["b","t"],"rows":[[0,0]],"dictionaries":{"b":[[0,255]],"t":["é"]}}})"},
  };
  for (const auto& c : cases) {
    Outcome o = select_columns(h, c.query, Json::array(), c.dictionary);
    ASSERT_TRUE(o.is_ok()) << c.query << ": " << o.error();
    EXPECT_EQ(o.wire()->text(), c.text) << c.query;
  }
}

// Runs the same cases through a host and a client, then one write that succeeds and one that the
// schema refuses, to show that errors cross the transport as answers too.
TEST(SqlBinding, TheSameAnswersThroughTheLoopbackTransport) {
  auto root = shell::sql::testing::make_temp_folder();
  {
    // The inner block ends the client and then the host before the folder is removed, so the
    // database under it is no longer in use by then. The client comes second because it needs the
    // host's port and token.
    LoopbackHost host(schema_migrations(), root / "app");
    LoopbackClient client(host.port(), host.token());
    // The doubled braces make an object with the key `db`; a single pair would make an array of
    // two strings. The load answers with the same name it was given.
    Json loaded = client.invoke("shell:sql.load", {{"db", "sqlite:quintavo.db"}});
    ASSERT_EQ(loaded, Json::parse(R"({"ok":true,"value":"sqlite:quintavo.db"})"));
    for (const auto& c : binding_cases()) {
      Json answer = client.invoke("shell:sql.select", SqlHarness::statement(c.query, c.values, ""));
      // Checked first because a refused select carries `error` in place of `value`, and the dump
      // then shows what was refused.
      ASSERT_EQ(answer["ok"], true) << c.what << ": " << answer.dump();
      EXPECT_EQ(answer["value"].dump(), c.answer.dump()) << c.what;
    }
    Json written = client.invoke("shell:sql.execute",
                                 SqlHarness::statement("INSERT INTO sales_goals (id, year_month, target) VALUES ($1, $2, $3)",
                                                       {"g1", "2024-05", 1500}, ""));
    // The id column holds text, yet `lastInsertId` is SQLite's integer row id, which is 1 for the
    // first row of the table.
    EXPECT_EQ(written, Json::parse(R"({"ok":true,"value":{"rowsAffected":1,"lastInsertId":1}})"));
    // The id is new and only the month repeats, so the refusal can come from no other constraint
    // than the one on `year_month`. SQLite's message has to arrive word for word.
    Json refused = client.invoke("shell:sql.execute",
                                 SqlHarness::statement("INSERT INTO sales_goals (id, year_month, target) VALUES ($1, $2, $3)",
                                                       {"g2", "2024-05", 900}, ""));
    EXPECT_EQ(refused, Json::parse(R"({"ok":false,"error":"UNIQUE constraint failed: sales_goals.year_month"})"));
  }
  std::filesystem::remove_all(root);
}

TEST(SqlBinding, ColumnAffinityAndExecuteAnswers) {
  SqlHarness h(schema_migrations());
  ASSERT_TRUE(h.load().is_ok());
  struct Write {
    const char* what;
    const char* query;
    Json values;
    // The count of rows the statement itself changed, 0 where the WHERE matches nothing or the
    // statement only reads.
    std::int64_t rows_affected;
  };
  // The order matters, since each write works on the rows left by those before it: two inserts
  // make the update reach 2 rows, and the delete leaves only c1 for the select further down.
  const Write writes[] = {
      {"insert one", "INSERT INTO cancelled_sales (id, date, total, item_count, operator_name) VALUES ($1, $2, $3, $4, $5)",
       {"c1", "2024-05-01T10:00:00.000Z", 19.9, 3, nullptr}, 1},
      {"insert another", "INSERT INTO cancelled_sales (id, date, total, item_count) VALUES ($1, $2, $3, $4)",
       {"c2", "2024-05-02T10:00:00.000Z", 5, 2.5}, 1},
      {"update both", "UPDATE cancelled_sales SET reason = $1", {"cliente desistiu"}, 2},
      {"update none", "UPDATE cancelled_sales SET reason = $1 WHERE id = $2", {"x", "none"}, 0},
      {"a select through execute changes nothing", "SELECT * FROM cancelled_sales", Json::array(), 0},
      {"a pragma through execute changes nothing", "PRAGMA user_version", Json::array(), 0},
      {"delete one", "DELETE FROM cancelled_sales WHERE id = $1", {"c2"}, 1},
  };
  for (const auto& w : writes) {
    Outcome o = h.execute(w.query, w.values);
    ASSERT_TRUE(o.is_ok()) << w.what << ": " << o.error();
    ASSERT_TRUE(o.value().is_object()) << w.what;
    EXPECT_EQ(o.value().size(), 2u) << w.what;
    EXPECT_EQ(o.value()["rowsAffected"], w.rows_affected) << w.what;
    // Only the kind is checked, as updates, deletes and reads insert nothing; the inserts below
    // check the numbers.
    EXPECT_TRUE(o.value()["lastInsertId"].is_number_integer()) << w.what;
  }
  // Row ids count by table: the first audit row gets 1 although `cancelled_sales` has already
  // taken inserts on the same database.
  Outcome first = h.execute("INSERT INTO audit_logs (id, action, description, created_at) VALUES ('a1', 'x', 'y', 'z')");
  Outcome second = h.execute("INSERT INTO audit_logs (id, action, description, created_at) VALUES ('a2', 'x', 'y', 'z')");
  ASSERT_TRUE(first.is_ok() && second.is_ok());
  EXPECT_EQ(first.value()["lastInsertId"], 1);
  EXPECT_EQ(second.value()["lastInsertId"], 2);

  // A whole REAL in an INTEGER column is stored as an integer; a fraction stays REAL.
  check_selects(h, {{"affinity", "SELECT id, total, item_count, typeof(item_count) AS t, reason FROM cancelled_sales",
                     Json::array(),
                     Json::parse(R"([{"id":"c1","total":19.9,"item_count":3,"t":"integer","reason":"cliente desistiu"}])")}});
  // 2.5 stands in the SQL itself this time, not among the bound values, and the column has to keep
  // the fraction all the same.
  ASSERT_TRUE(h.execute("INSERT INTO cancelled_sales (id, date, total, item_count) VALUES ('c3', 'x', 1, 2.5)").is_ok());
  check_selects(h, {{"fraction", "SELECT item_count FROM cancelled_sales WHERE id = 'c3'", Json::array(),
                     Json::parse(R"([{"item_count":2.5}])")}});
}

TEST(SqlBinding, ParallelReadsBesideWritesNeverFindTheDatabaseLocked) {
  SqlHarness h(schema_migrations());
  ASSERT_TRUE(h.load().is_ok());
  // Each value is the row's own number, so m1 starts at 1, which the last check builds on. The 500
  // rows are also the least a later read may find.
  for (int i = 0; i < 500; ++i)
    ASSERT_TRUE(h.execute("INSERT INTO movements (id, type, product_id, qty, value, date) VALUES ($1, 'saida', 'p', 1, $2, $3)",
                          {"m" + std::to_string(i), i, "2024-01-01"})
                    .is_ok());
  std::vector<std::pair<bool, std::future<Outcome>>> calls;  // (is a read, answer)
  // Twenty rounds of nine reads and two writes, 220 calls in all, are started without waiting for
  // any answer, so reads and writes can overlap.
  for (int round = 0; round < 20; ++round) {
    for (int r = 0; r < 9; ++r)
      calls.emplace_back(true, h.start("shell:sql.select",
                                       SqlHarness::statement("SELECT * FROM movements ORDER BY date, id", {}, "")));
    calls.emplace_back(false, h.start("shell:sql.execute",
                                      SqlHarness::statement("INSERT INTO movements (id, type, value, date) VALUES ($1, 'despesa', 1, 'x')",
                                                            {"w" + std::to_string(round)}, "")));
    calls.emplace_back(false, h.start("shell:sql.execute",
                                      SqlHarness::statement("UPDATE movements SET value = value + 1 WHERE id = 'm1'", {}, "")));
  }
  for (auto& [read, f] : calls) {
    // `get` waits for the call to end, and a locked database would show here as a failed outcome.
    // A read may see from 500 to 520 rows, depending on how many of the 20 inserts were committed
    // before it, hence a lower bound only.
    Outcome o = f.get();
    ASSERT_TRUE(o.is_ok()) << o.error();
    if (read) {
      EXPECT_GE(o.value().size(), 500u);
    }
  }
  // Asked only after each future has been collected, so the 20 updates are done: 1 + 20 = 21. A
  // smaller number would mean that an update was lost.
  Outcome m1 = h.select("SELECT value FROM movements WHERE id = 'm1'");
  ASSERT_TRUE(m1.is_ok());
  EXPECT_EQ(m1.value()[0]["value"], 21.0);
}

}  // namespace
}  // namespace quintavo
