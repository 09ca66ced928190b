// The window path of the benchmark: the real window (GTK + WebKitGTK, run
// under Xvfb by bench/run.sh) on the generated shop, with a page that times
// script-message round trips, a one-row select and 30-statement sales, then
// hands its figures back through a command of its own and ends the run.
// Usage: quintavo_window_bench <application folder with quintavo.db>
#include <brotli/encode.h>
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "main/app_config.h"
#include "shell/assets.h"
#include "shell/main_thread.h"
#include "main/migrations/schema_migrations.h"
#include "sale.h"
#include "main/startup.h"

namespace {

using namespace quintavo;

// The page takes the median at index floor(5 / 2) = 2, the third smallest round mean, so an odd
// count gives a true middle value.
constexpr int kRounds = 5;
// Dividing a round by its calls is what gives a finer figure than the page's whole-millisecond
// clock: one tick over 200 calls is 0.005 ms, or 5 us.
constexpr int kCalls = 200;
constexpr int kSalesPerRound = 20;

// Reads through a connection of its own, closed before the window's SQL service is built. A
// missing file or table gives an empty list, which main turns into an error exit.
std::vector<std::string> product_ids(const std::string& file) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* stmt = nullptr;
  std::vector<std::string> ids;
  if (sqlite3_prepare_v2(db, "SELECT id FROM products", -1, &stmt, nullptr) == SQLITE_OK)
    while (sqlite3_step(stmt) == SQLITE_ROW) ids.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
  // Runs after a failed prepare too, since finalizing a null statement does nothing. It has to
  // precede the close, which SQLite refuses while a statement is still open.
  sqlite3_finalize(stmt);
  sqlite3_close(db);
  return ids;
}

// The page: SALES holds every sale's statements, three ways times the rounds, plus warm-up.
std::string page(const Json& sales, const std::vector<std::string>& ids) {
  // The constants are spliced into the script so that the page's loops and main's count of
  // prepared sales cannot drift apart. The page takes SALES in order without reuse: 0 to 2 warm up
  // the three ways, then 3 to 102, 103 to 202 and 203 to 302 are timed, one way after another.
  return R"HTML(<!doctype html><meta charset="utf-8"><title>bench</title><body>bench<script>
const SALES = )HTML" + sales.dump() + ";\nconst IDS = " + Json(ids).dump() + ";\nconst ROUNDS = " +
         std::to_string(kRounds) + ", CALLS = " + std::to_string(kCalls) + ", SALES_PER_ROUND = " +
         std::to_string(kSalesPerRound) + R"HTML(;
const handler = window.webkit.messageHandlers.quintavo;
const db = "sqlite:quintavo.db";
async function call(cmd, args) {
  const answer = JSON.parse(await handler.postMessage({ cmd, args, page: "bench" }));
  if (!answer.ok) throw new Error(cmd + ": " + answer.error);
  return answer.value;
}
const median = (v) => [...v].sort((a, b) => a - b)[Math.floor(v.length / 2)];
// Median over the rounds of each round's mean, in milliseconds (the page's
// clock counts whole milliseconds, so a round is timed as a whole).
async function timed(rounds, count, body) {
  const perRound = [];
  for (let r = 0; r < rounds; r += 1) {
    const t0 = performance.now();
    for (let i = 0; i < count; i += 1) await body(r * count + i);
    perRound.push((performance.now() - t0) / count);
  }
  return median(perRound);
}
let next = 0;
const takeSale = () => SALES[next++];
async function main() {
  const out = {};
  try {
    await call("shell:sql.load", { db });
    for (let i = 0; i < 50; i += 1) await call("shell:app.version", {});
    out.roundTripMs = await timed(ROUNDS, CALLS, () => call("shell:app.version", {}));
    const select = (i) => call("shell:sql.select", { db, query: "SELECT * FROM products WHERE id = $1", values: [IDS[i % IDS.length]] });
    for (let i = 0; i < 50; i += 1) await select(i);
    out.selectMs = await timed(ROUNDS, CALLS, select);
    const perStatement = async () => {
      const { tx } = await call("shell:sql.begin", { db });
      for (const s of takeSale()) await call("shell:sql.execute", { db, query: s.query, values: s.values, tx });
      await call("shell:sql.commit", { tx });
    };
    const batchInTransaction = async () => {
      const { tx } = await call("shell:sql.begin", { db });
      await call("shell:sql.batch", { db, statements: takeSale(), tx });
      await call("shell:sql.commit", { tx });
    };
    const oneBatch = () => call("shell:sql.batch", { db, statements: takeSale() });
    for (const way of [perStatement, batchInTransaction, oneBatch]) await way();
    out.salePerStatementMs = await timed(ROUNDS, SALES_PER_ROUND, perStatement);
    out.saleBatchInTransactionMs = await timed(ROUNDS, SALES_PER_ROUND, batchInTransaction);
    out.saleOneBatchMs = await timed(ROUNDS, SALES_PER_ROUND, oneBatch);
  } catch (e) {
    out.error = String(e && e.message ? e.message : e);
  }
  await call("bench_report", out);
}
main();
</script>)HTML";
}

}  // namespace

int main(int argc, char** argv) {
  // Line buffering gets finished lines out even when the watchdog ends the process with _exit,
  // which does not flush stdio.
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  if (argc < 2) {
    std::fprintf(stderr, "usage: quintavo_window_bench <application folder>\n");
    return 2;
  }
  std::string folder = argv[1];
  ::setenv("QUINTAVO_DATA_DIR", folder.c_str(), 1);
  ::unsetenv("QUINTAVO_SERVE");
  auto ids = product_ids(folder + "/quintavo.db");
  // The page picks ids with i % IDS.length, which has no valid result for an empty list.
  if (ids.empty()) {
    std::fprintf(stderr, "no products in %s/quintavo.db\n", folder.c_str());
    return 1;
  }
  // The fixed seed repeats the same random draws on each run, while the time stamp below keeps the
  // sale names of a second run on the same folder apart from those of the first.
  std::mt19937 rng(5);
  std::string stamp = std::to_string(std::chrono::system_clock::now().time_since_epoch() / std::chrono::milliseconds(1));
  Json sales = Json::array();
  // 3 * (5 * 20 + 1) = 303 sales. With fewer, takeSale would return undefined and the page would
  // report an error instead of figures.
  for (int i = 0; i < 3 * (kRounds * kSalesPerRound + 1); ++i)
    sales.push_back(bench::sale_statements("window-" + stamp + "-" + std::to_string(i), ids, rng));

  std::string html = page(sales, ids);
  std::vector<std::uint8_t> compressed(BrotliEncoderMaxCompressedSize(html.size()));
  // Goes in as the buffer's capacity and comes back as the compressed length, which the asset
  // entry needs beside the original length.
  std::size_t size = compressed.size();
  if (!BrotliEncoderCompress(5, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_TEXT, html.size(),
                             reinterpret_cast<const std::uint8_t*>(html.data()), &size, compressed.data()))
    return 1;
  // The entry is given a pointer into `compressed`, so that vector must stay alive and unresized
  // while the window runs.
  static shell::AssetEntry entry{"/index.html", compressed.data(), size, html.size()};
  static shell::AssetTable assets{&entry, 1};

  // Covers a page that fails to load or hangs before its report, when nothing else would end the
  // main loop. The three minutes also include building the application.
  std::thread([] {
    std::this_thread::sleep_for(std::chrono::minutes(3));
    std::fprintf(stderr, "the window bench did not report within 3 minutes\n");
    _exit(1);
  }).detach();

  // Stays a failure until a report without an error arrives, so a main loop that ends early also
  // exits with 1.
  int status = 1;
  shell::Builder builder;
  builder.add_service(shell::make_sql_service(schema_migrations(), "sqlite:quintavo.db"))
      .command_handler([&status](shell::AppHandle&, shell::Call& call) {
        if (call.name != "bench_report") return false;
        const Json& r = call.args;
        // The page may have stopped halfway with only some figures set, so none are read here. The
        // call is still answered and the loop ended, with status left at 1.
        if (r.contains("error")) {
          std::printf("  the page failed: %s\n", r["error"].get<std::string>().c_str());
        } else {
          double trip = r["roundTripMs"], select = r["selectMs"];
          double per_statement = r["salePerStatementMs"], in_tx = r["saleBatchInTransactionMs"], one = r["saleOneBatchMs"];
          // The page reports milliseconds: 0.25 for the trip and 0.3 for the select print as 250.0
          // us, 300.0 us and 1.20x.
          std::printf("  script-message round trip (shell:app.version) %.1f us, one-row select %.1f us (%.2fx)\n",
                      trip * 1e3, select * 1e3, select / trip);
          std::printf("  30-statement sale: 30 executes in a transaction %.2f ms, begin + batch + commit %.2f ms, "
                      "one batch %.2f ms\n", per_statement, in_tx, one);
          int met = 0;
          // Only the two batched ways have a goal; the sale of single executes is printed above
          // for comparison.
          for (auto [label, ms] : {std::pair{"sale through the window, begin + batch + commit", in_tx},
                                   std::pair{"sale through the window, one batch", one}}) {
            // The comparison adds 0 or 1, and exactly 5.0 ms counts as met.
            met += ms <= 5.0;
            std::printf("  %-58s %7.2fms  goal %-14s %s\n", label, ms, "<= 5 ms", ms <= 5.0 ? "met" : "NOT met");
          }
          std::printf("\n%d of 2 window goals met\n", met);
          // A missed goal is only printed: the exit status tells whether the measurement
          // completed, not whether it was fast enough.
          status = 0;
        }
        // Answers the page's pending bench_report call before the loop that serves it is told to
        // stop.
        call.responder.resolve(nullptr);
        shell::quit_main_loop(0);
        return true;
      });
  auto app = build_or_exit(builder, build_app_config(), assets);
  app->run();
  // _exit skips the stdio flush as well as static destructors, so the output is flushed by hand
  // first.
  std::fflush(stdout);
  _exit(status);
}
