// The SQL bridge benchmark. Each figure is printed beside a reference or
// floor measured in the same run, as the median of several rounds' medians:
//   (a) one-row select and one-row execute (writing a value that changes on
//       every call) over the loopback transport against a loopback HTTP echo
//       on the same server library, set up like the transport (kept-alive
//       connections, the same thread pool, no delayed ACK), with the context
//       switches of this process per call beside the echo's;
//   (b) every movement read through the bridge against the same read through
//       the SQLite C API with JSON encoding, and against better-sqlite3;
//   (c) a 30-statement sale over loopback: one call per statement, begin +
//       one batch + commit, and one batch on its own, against the floor of
//       the same statements through the C API in one transaction.
// The window path (script messages) is quintavo_window_bench's.
// Usage: quintavo_bench <work folder> <reference script for Node>
#include <curl/curl.h>
#include <httplib.h>
#include <sqlite3.h>
#include <sys/resource.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iostream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "main/migrations/schema_migrations.h"
#include "main/migrations/summaries.h"
#include "sale.h"
#include "shop_generator.h"
#include "shell/sql/testing/loopback_host.h"
#include "shell/sql/testing/sql_harness.h"

namespace {

using namespace quintavo;
using shell::sql::testing::LoopbackHost;
using Clock = std::chrono::steady_clock;

const char* kDb = "sqlite:quintavo.db";

// One keep-alive libcurl handle posting JSON to 127.0.0.1: the client of every
// timed round trip, for the echo floor as for the bridge.
class Client {
 public:
  Client(int port, const std::string& token) : base_("http://127.0.0.1:" + std::to_string(port)) {
    curl_ = curl_easy_init();
    headers_ = curl_slist_append(headers_, "Content-Type: application/json");
    headers_ = curl_slist_append(headers_, ("X-Quintavo-Token: " + token).c_str());
    headers_ = curl_slist_append(headers_, "X-Quintavo-Page: bench");
    curl_easy_setopt(curl_, CURLOPT_HTTPHEADER, headers_);
    curl_easy_setopt(curl_, CURLOPT_TCP_NODELAY, 1L);
    curl_easy_setopt(curl_, CURLOPT_WRITEFUNCTION, &Client::collect);
    curl_easy_setopt(curl_, CURLOPT_WRITEDATA, &body_);
  }
  ~Client() {
    curl_slist_free_all(headers_);
    curl_easy_cleanup(curl_);
  }
  const std::string& post(const std::string& path, const std::string& request) {
    body_.clear();
    curl_easy_setopt(curl_, CURLOPT_URL, (base_ + path).c_str());
    curl_easy_setopt(curl_, CURLOPT_POSTFIELDS, request.c_str());
    curl_easy_setopt(curl_, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.size()));
    CURLcode rc = curl_easy_perform(curl_);
    if (rc != CURLE_OK) throw std::runtime_error(std::string("request failed: ") + curl_easy_strerror(rc));
    return body_;
  }
  Json invoke(const std::string& cmd, const Json& args) {
    return Json::parse(post("/ipc/invoke", Json{{"cmd", cmd}, {"args", args}}.dump()));
  }

 private:
  static std::size_t collect(char* data, std::size_t size, std::size_t count, void* out) {
    static_cast<std::string*>(out)->append(data, size * count);
    return size * count;
  }
  std::string base_;
  CURL* curl_ = nullptr;
  curl_slist* headers_ = nullptr;
  std::string body_;
};

double seconds_since(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// Median seconds of `runs` calls of `f` after `warmup` untimed ones.
double timed(int warmup, int runs, const std::function<void(int)>& f) {
  for (int i = 0; i < warmup; ++i) f(i);
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    auto t0 = Clock::now();
    f(warmup + i);
    times.push_back(seconds_since(t0));
  }
  return median(times);
}

// Context switches of this process (every thread: the client's and the
// server's) per call of `f`, over `runs` calls: all of them, or only the
// involuntary ones (a thread preempted, which a loaded machine adds).
double switches_per_call(int runs, const std::function<void(int)>& f, bool involuntary_only = false) {
  auto switches = [involuntary_only] {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_nivcsw + (involuntary_only ? 0 : u.ru_nvcsw);
  };
  long before = switches();
  for (int i = 0; i < runs; ++i) f(i);
  return static_cast<double>(switches() - before) / runs;
}

constexpr int kRounds = 5;

// The median over kRounds rounds of each round's median; the measures of one
// round run one after the other, so a slow moment of the machine touches all.
std::vector<double> rounds_of(const std::vector<std::function<double(int round)>>& measures) {
  std::vector<std::vector<double>> per(measures.size());
  for (int r = 0; r < kRounds; ++r)
    for (std::size_t m = 0; m < measures.size(); ++m) per[m].push_back(measures[m](r));
  std::vector<double> out;
  for (auto& v : per) out.push_back(median(v));
  return out;
}

Json ok_value(const Json& answer) {
  if (answer.value("ok", false) != true) throw std::runtime_error("call failed: " + answer.dump());
  return answer["value"];
}

void json_string(std::string& out, const unsigned char* s, int n) {
  static const char* hex = "0123456789abcdef";
  out.push_back('"');
  for (int i = 0; i < n; ++i) {
    unsigned char c = s[i];
    if (c == '"' || c == '\\') {
      out.push_back('\\');
      out.push_back(static_cast<char>(c));
    } else if (c < 0x20) {
      out += "\\u00";
      out.push_back(hex[c >> 4]);
      out.push_back(hex[c & 15]);
    } else {
      out.push_back(static_cast<char>(c));
    }
  }
  out.push_back('"');
}

// The reference read: the C API straight into JSON text, in this process.
std::size_t read_with_c_api(const std::filesystem::path& file) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* stmt = nullptr;
  sqlite3_prepare_v2(db, "SELECT * FROM movements", -1, &stmt, nullptr);
  int columns = sqlite3_column_count(stmt);
  std::vector<std::string> keys;
  for (int i = 0; i < columns; ++i) {
    std::string key;
    std::string name = sqlite3_column_name(stmt, i);
    json_string(key, reinterpret_cast<const unsigned char*>(name.data()), static_cast<int>(name.size()));
    keys.push_back(key + ":");
  }
  std::string out = "[";
  char number[32];
  bool first_row = true;
  while (sqlite3_step(stmt) == SQLITE_ROW) {
    out += first_row ? "{" : ",{";
    first_row = false;
    for (int i = 0; i < columns; ++i) {
      if (i) out.push_back(',');
      out += keys[static_cast<std::size_t>(i)];
      switch (sqlite3_column_type(stmt, i)) {
        case SQLITE_INTEGER:
          out.append(number, std::to_chars(number, number + sizeof number, sqlite3_column_int64(stmt, i)).ptr);
          break;
        case SQLITE_FLOAT:
          out.append(number, std::to_chars(number, number + sizeof number, sqlite3_column_double(stmt, i)).ptr);
          break;
        case SQLITE_TEXT:
          json_string(out, sqlite3_column_text(stmt, i), sqlite3_column_bytes(stmt, i));
          break;
        case SQLITE_NULL:
          out += "null";
          break;
        default:
          out += "[]";
      }
    }
    out.push_back('}');
  }
  out.push_back(']');
  sqlite3_finalize(stmt);
  sqlite3_close(db);
  return out.size();
}

struct Goal {
  std::string text;
  bool met;
};

void report(const char* label, double figure, const char* goal, bool met, std::vector<Goal>& goals,
            const char* unit = "x") {
  std::printf("  %-58s %7.2f%-3s goal %-14s %s\n", label, figure, unit, goal, met ? "met" : "NOT met");
  goals.push_back({label, met});
}

}  // namespace

int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  std::filesystem::path work = argc > 1 ? argv[1] : "build/bench-data";
  std::filesystem::path script = argc > 2 ? argv[2] : "bench/read_movements.mjs";
  std::filesystem::path folder = work / "app";
  std::filesystem::path file = folder / "quintavo.db";

  if (!std::filesystem::exists(file)) {
    auto t0 = Clock::now();
    std::string end_day = bench::bench_end_day();
    int years = bench::bench_years();
    double summed = 0;
    auto counts = bench::generate_new_shop(file, 20241231, end_day, years, &summed);
    std::printf("the summaries' migration over the generated rows took %.1f s\n", summed);
    std::printf("generated %s (%d years of history up to %s) in %.1f s: %zu products, %zu packs, %zu customers, %zu movements, "
                "%zu payments, %zu bills, %zu cash sessions, %zu audit rows, %zu cancelled sales, %zu monthly goals\n",
                file.c_str(), years, end_day.c_str(), seconds_since(t0), counts.products, counts.packages, counts.customers,
                counts.movements, counts.payments, counts.bills, counts.cash_sessions, counts.audit_logs,
                counts.cancelled_sales, counts.sales_goals);
  }

  LoopbackHost host(schema_migrations(), folder);
  Client client(host.port(), host.token());
  ok_value(client.invoke("shell:sql.load", {{"db", kDb}}));

  httplib::Server echo;
  // Set up as the transport is: kept-alive connections, its thread pool, no delayed ACK.
  echo.new_task_queue = [] { return new httplib::ThreadPool(128); };
  echo.set_keep_alive_max_count(1000);
  echo.set_tcp_nodelay(true);
  echo.Post("/echo", [](const httplib::Request& req, httplib::Response& res) { res.set_content(req.body, "application/json"); });
  int echo_port = echo.bind_to_any_port("127.0.0.1");
  std::thread echo_thread([&] { echo.listen_after_bind(); });
  Client echo_client(echo_port, host.token());

  Json version = ok_value(client.invoke("shell:sql.select", {{"db", kDb}, {"query", "SELECT sqlite_version() AS v"}}));
  Json movements = ok_value(client.invoke("shell:sql.select", {{"db", kDb}, {"query", "SELECT COUNT(*) AS n FROM movements"}}));
  std::vector<std::string> ids;
  for (const auto& row : ok_value(client.invoke("shell:sql.select", {{"db", kDb}, {"query", "SELECT id FROM products"}})))
    ids.push_back(row["id"]);
  std::printf("SQLite %s, %lld movements, %zu products\n", version[0]["v"].get<std::string>().c_str(),
              static_cast<long long>(movements[0]["n"].get<std::int64_t>()), ids.size());
  std::vector<Goal> goals;
  const char* only = std::getenv("QUINTAVO_BENCH_PARTS");  // e.g. "b": run only those parts
  auto part = [&](char p) { return !only || std::strchr(only, p); };

  // (a) one-row round trips against the transport's floor.
  auto select_call = [&](int i) {
    return Json{{"cmd", "shell:sql.select"},
                {"args", {{"db", kDb}, {"query", "SELECT * FROM products WHERE id = $1"}, {"values", {ids[i % ids.size()]}}}}}
        .dump();
  };
  // Each execute changes one row, so each one reaches the disk (SQLite writes nothing for an unchanged
  // row): call 2k raises a product's minimum by one and call 2k + 1 takes it back, so the generated
  // shop, which the page benchmarks read, keeps its figures (every run makes an even number of calls).
  const char* rewrite = "UPDATE products SET min_stock = min_stock + $2 WHERE id = $1";
  auto row_of = [&](int i) { return ids[static_cast<std::size_t>(i / 2) % ids.size()]; };
  auto step_of = [](int i) { return i % 2 == 0 ? 1.0 : -1.0; };
  auto execute_call = [&](int i) {
    return Json{{"cmd", "shell:sql.execute"}, {"args", {{"db", kDb}, {"query", rewrite}, {"values", {row_of(i), step_of(i)}}}}}.dump();
  };
  if (part('a')) {
  const int n = 1000;
  shell::sql::testing::SqlHarness direct(schema_migrations(), shell::sql::default_limits(), folder);
  if (!direct.load().is_ok()) throw std::runtime_error("in-process load failed");
  auto figures = rounds_of({
      [&](int) { return timed(100, n, [&](int i) { echo_client.post("/echo", select_call(i)); }); },
      [&](int) { return timed(100, n, [&](int i) { client.post("/ipc/invoke", select_call(i)); }); },
      [&](int) { return timed(20, 200, [&](int i) { client.post("/ipc/invoke", execute_call(i)); }); },
      [&](int) {
        return timed(100, n, [&](int i) { direct.select("SELECT * FROM products WHERE id = $1", {ids[i % ids.size()]}); });
      },
      [&](int) {
        return timed(20, 200, [&](int i) {
          direct.execute(rewrite, {row_of(i), step_of(i)});
        });
      },
  });
  double echo_time = figures[0], select_time = figures[1], execute_time = figures[2];
  auto echo_once = [&](int i) { echo_client.post("/echo", select_call(i)); };
  auto select_once = [&](int i) { client.post("/ipc/invoke", select_call(i)); };
  auto switches = rounds_of({
      [&](int) { return switches_per_call(n, echo_once); },
      [&](int) { return switches_per_call(n, select_once); },
      [&](int) { return switches_per_call(n, echo_once, true); },
      [&](int) { return switches_per_call(n, select_once, true); },
  });
  std::printf("\n(a) round trips over the loopback transport (median of %d rounds)\n", kRounds);
  std::printf("  echo %.1f us, one-row select %.1f us, one-row execute %.1f us\n",
              echo_time * 1e6, select_time * 1e6, execute_time * 1e6);
  std::printf("  context switches per call (this process, every thread): echo %.2f, one-row select %.2f "
              "(involuntary: %.2f and %.2f)\n", switches[0], switches[1], switches[2], switches[3]);
  std::printf("  the same calls in this process without the transport: select %.1f us, "
              "execute %.1f us\n", figures[3] * 1e6, figures[4] * 1e6);
  report("one-row select / echo", select_time / echo_time, "<= 1.5x", select_time <= 1.5 * echo_time, goals);
  std::printf("  one-row execute / echo %.2fx (it waits for the disk: no goal)\n", execute_time / echo_time);
  }

  // (b) every movement at once.
  if (part('b')) {
  std::string read_all = Json{{"cmd", "shell:sql.select"}, {"args", {{"db", kDb}, {"query", "SELECT * FROM movements"}}}}.dump();
  std::size_t bridge_bytes = 0, api_bytes = 0;
  double bridge_read = timed(1, 5, [&](int) { bridge_bytes = client.post("/ipc/invoke", read_all).size(); });
  double api_read = timed(1, 5, [&](int) { api_bytes = read_with_c_api(file); });
  // The same read through the bridge without a transport, to tell the two apart.
  double in_process_read = 0;
  {
    shell::sql::testing::SqlHarness direct(schema_migrations(), shell::sql::default_limits(), folder);
    if (!direct.load().is_ok()) throw std::runtime_error("in-process load failed");
    in_process_read = timed(1, 5, [&](int) {
      if (!direct.select("SELECT * FROM movements").is_ok()) throw std::runtime_error("in-process read failed");
    });
  }
  double node_read = -1;
  std::string node_command = "node '" + script.string() + "' '" + file.string() + "' 5";
  if (FILE* node = popen(node_command.c_str(), "r")) {
    char line[256] = {0};
    if (std::fgets(line, sizeof line, node)) node_read = std::atof(line) / 1000.0;
    pclose(node);
  }
  std::printf("\n(b) SELECT * FROM movements (median of 5)\n");
  std::printf("  bridge over loopback %.3f s (%zu bytes; in this process without the transport %.3f s)\n", bridge_read,
              bridge_bytes, in_process_read);
  std::printf("  C API + JSON %.3f s (%zu bytes), better-sqlite3 %.3f s\n", api_read, api_bytes, node_read);
  report("loopback: bridge / C API with JSON encoding", bridge_read / api_read, "<= 1.3x",
         bridge_read <= 1.3 * api_read, goals);
  if (node_read > 0)
    report("bridge / better-sqlite3 .all() + JSON.stringify", bridge_read / node_read, "<= 1x", bridge_read <= node_read,
           goals);
  else
    std::printf("  better-sqlite3 reference did not run (%s)\n", node_command.c_str());

  }

  // (c) a sale of 9 lines: per line a movement, the product and its lot; two payments and the audit row.
  if (part('c')) {
  std::mt19937 rng(7);
  std::string run_stamp = std::to_string(std::chrono::system_clock::now().time_since_epoch() / std::chrono::milliseconds(1));
  int sales = 0;
  auto next_sale = [&]() { return bench::sale_statements("bench-" + run_stamp + "-" + std::to_string(++sales), ids, rng); };
  auto begin = [&] { return ok_value(client.invoke("shell:sql.begin", {{"db", kDb}}))["tx"].get<std::string>(); };
  auto commit = [&](const std::string& tx) { ok_value(client.invoke("shell:sql.commit", {{"tx", tx}})); };
  auto per_statement = [&](bool in_transaction) {
    std::string tx = in_transaction ? begin() : std::string();
    for (auto& statement : next_sale()) {
      Json args = {{"db", kDb}, {"query", statement["query"]}, {"values", statement["values"]}};
      if (!tx.empty()) args["tx"] = tx;
      ok_value(client.invoke("shell:sql.execute", args));
    }
    if (in_transaction) commit(tx);
  };
  auto batch_in_transaction = [&] {
    std::string tx = begin();
    ok_value(client.invoke("shell:sql.batch", {{"db", kDb}, {"statements", next_sale()}, {"tx", tx}}));
    commit(tx);
  };
  auto one_batch = [&] { ok_value(client.invoke("shell:sql.batch", {{"db", kDb}, {"statements", next_sale()}})); };
  auto figures = rounds_of({
      [&](int) { return timed(2, 10, [&](int) { per_statement(true); }); },
      [&](int) { return timed(2, 10, [&](int) { per_statement(false); }); },
      [&](int) { return timed(2, 10, [&](int) { batch_in_transaction(); }); },
      [&](int) { return timed(2, 10, [&](int) { one_batch(); }); },
      [&](int) { return bench::sale_floor_ms(file.string(), ids, 10) / 1e3; },
  });
  double floor_ms = figures[4] * 1e3;
  double in_tx = figures[0] * 1e3, auto_commit = figures[1] * 1e3, batched = figures[2] * 1e3, alone = figures[3] * 1e3;
  std::printf("\n(c) a 30-statement sale over loopback (median of %d rounds)\n", kRounds);
  std::printf("  one call per statement: in one transaction %.2f ms, 30 auto-commit statements %.2f ms\n", in_tx,
              auto_commit);
  std::printf("  begin + batch + commit %.2f ms, one batch %.2f ms; floor (the C API, one transaction, "
              "synchronous=FULL) %.2f ms\n", batched, alone, floor_ms);
  report("sale, begin + batch + commit", batched, "<= 3 ms", batched <= 3.0, goals, "ms");
  report("sale, one batch", alone, "<= 3 ms", alone <= 3.0, goals, "ms");
  report("30 auto-commit statements / one transaction", auto_commit / in_tx, ">= 5x", auto_commit >= 5 * in_tx, goals);
  }

  // (f) the summaries: a sale's cost with the triggers that keep them against without, their check and rebuild.
  if (part('f')) {
  shell::sqlite::Database db;
  if (!db.open(file.string(), SQLITE_OPEN_READWRITE, std::chrono::milliseconds(5000)).is_ok())
    throw std::runtime_error("cannot open the shop for the summaries");
  // The triggers on the shop's tables (not those inside the summaries' views), as created.
  std::vector<std::pair<std::string, std::string>> triggers;
  {
    shell::sqlite::Statement list(db, "SELECT t.name, t.sql FROM sqlite_schema t JOIN sqlite_schema o ON o.name = t.tbl_name "
                                      "WHERE t.type = 'trigger' AND t.name LIKE 'summary_%' AND o.type = 'table'");
    while (list.step()) triggers.emplace_back(list.text(0), list.text(1));
  }
  auto without_summaries = [&](int) {
    for (const auto& [name, sql] : triggers)
      if (!db.exec(("DROP TRIGGER " + name).c_str()).is_ok()) throw std::runtime_error("cannot drop " + name);
    double ms = bench::sale_floor_ms(file.string(), ids, 10);
    for (const auto& [name, sql] : triggers)
      if (!db.exec(sql.c_str()).is_ok()) throw std::runtime_error("cannot create " + name);
    return ms / 1e3;
  };
  auto sale_costs = rounds_of({
      [&](int) { return bench::sale_floor_ms(file.string(), ids, 10) / 1e3; },
      without_summaries,
  });
  // The sales made without the triggers left the summaries behind their rows: the check finds them, the rebuild mends them.
  auto t0 = Clock::now();
  auto found = summaries::disagreeing(db);
  double check_s = seconds_since(t0);
  if (!found.is_ok()) throw std::runtime_error(found.status().diagnostic());
  std::string names;
  for (const auto& t : *found) names += (names.empty() ? "" : ", ") + t;
  t0 = Clock::now();
  if (auto rebuilt = summaries::rebuild(db); !rebuilt.is_ok()) throw std::runtime_error(rebuilt.diagnostic());
  double rebuild_s = seconds_since(t0);
  auto after = summaries::disagreeing(db);
  std::printf("\n(f) the summaries (median of %d rounds)\n", kRounds);
  std::printf("  a 9-line sale through the C API: %.2f ms with the summaries' triggers, %.2f ms without (%.2fx)\n",
              sale_costs[0] * 1e3, sale_costs[1] * 1e3, sale_costs[0] / sale_costs[1]);
  std::printf("  start check %.2f s (found: %s), rebuild of every summary %.2f s, then %s\n", check_s,
              names.empty() ? "none" : names.c_str(), rebuild_s,
              after.is_ok() && after->empty() ? "all agree" : "STILL DISAGREEING");
  goals.push_back({"summaries agree after their rebuild", after.is_ok() && after->empty()});
  }

  std::size_t met = static_cast<std::size_t>(std::count_if(goals.begin(), goals.end(), [](const Goal& g) { return g.met; }));
  std::printf("\n%zu of %zu goals met\n", met, goals.size());
  echo.stop();
  echo_thread.join();
  return 0;
}
