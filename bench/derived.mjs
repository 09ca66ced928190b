// The root's derived values on the large shop, value by value: a cache kept across a day's changes
// against values computed anew over the same inputs, and the indexes' sums against the plain
// lines'. Reads the tables through the real host on a copy of the generated database, then
// computes in Node. Prints each period's first reads; each step of the day (start-up's recent
// history, a sale, its cancellation, a payment, the older history in, another sale) with the
// kept and the fresh cache's times and any value that differs; each index sum beside its plain
// derivation; then a confirmed sale's recomputation and the values in use after it.
// Usage: node bench/derived.mjs <database file>
//   QUINTAVO_BENCH_DERIVED=summaries: only the summaries against every row (the ten-year shop).
//   QUINTAVO_BENCH_SETTLE_MS: how long to let the host's start work end before reading.
import { copyFileSync, existsSync, mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { invokeHost, startHost } from "../e2e/support.mjs";
import { importBundled } from "./pageBench.mjs";

process.env.TZ ||= "America/Sao_Paulo";
const [file] = process.argv.slice(2);
if (!file) throw new Error("usage: node bench/derived.mjs <database file>");

const tables = {
  products: "SELECT * FROM products ORDER BY name, rowid",
  categories: "SELECT * FROM categories ORDER BY rowid",
  customers: "SELECT * FROM customers ORDER BY name, rowid",
  movements: "SELECT * FROM movements ORDER BY date DESC, rowid",
  sale_payments: "SELECT * FROM sale_payments ORDER BY date DESC, rowid",
  customer_payments: "SELECT * FROM customer_payments ORDER BY date DESC, rowid",
  cancelled_sales: "SELECT * FROM cancelled_sales ORDER BY rowid",
  bills: "SELECT * FROM bills ORDER BY due_date, rowid",
  product_lots: "SELECT * FROM product_lots WHERE qty_remaining > 0 ORDER BY product_id, received_at, rowid",
  sales_goals: "SELECT * FROM sales_goals ORDER BY rowid",
  cash_sessions: "SELECT * FROM cash_sessions ORDER BY opened_at DESC, rowid",
  cash_movements: "SELECT * FROM cash_movements ORDER BY date DESC, rowid",
  loyalty_redemptions: "SELECT * FROM loyalty_redemptions ORDER BY date DESC, rowid",
};

const { firstReads, indexAgainstLines, olderHistory, periodChange, readSummaries, recentReadStart, saleConfirm, saleSteps, summariesAgainstRows, warmAgainstColdSteps } =
  await importBundled("derived/compare.ts");
const now = Date.now();
const before = recentReadStart(now);
const PAGE_ROWS = 200_000;
const folder = mkdtempSync(join(tmpdir(), "quintavo-bench-derived-"));
for (const suffix of ["", "-wal"]) if (existsSync(file + suffix)) copyFileSync(file + suffix, join(folder, `quintavo.db${suffix}`));
const host = await startHost({ QUINTAVO_DATA_DIR: folder });
const rows = {};
let olderSums;
let summariesMs;
try {
  const db = await invokeHost(host.url, "shell:sql.load", { db: "sqlite:quintavo.db" });
  await new Promise((ok) => setTimeout(ok, Number(process.env.QUINTAVO_BENCH_SETTLE_MS || 0)));
  // In pages: a ten-year shop's movements are more text than one string holds.
  for (const [name, query] of Object.entries(tables)) {
    rows[name] = [];
    for (let page; !page || page.length === PAGE_ROWS; ) {
      page = await invokeHost(host.url, "shell:sql.select", { db, query: `${query} LIMIT ${PAGE_ROWS} OFFSET ${rows[name].length}`, values: [] });
      rows[name] = rows[name].concat(page);
    }
  }
  const start = performance.now();
  olderSums = await readSummaries(before, (query, values) => invokeHost(host.url, "shell:sql.select", { db, query, values }));
  summariesMs = performance.now() - start;
} finally {
  await host.stop();
  rmSync(folder, { recursive: true, force: true });
}
console.log(`${rows.movements.length} movements, ${rows.sale_payments.length} payments, ${rows.products.length} products (TZ ${process.env.TZ})`);

const day = (ms) => new Date(ms).toLocaleDateString("sv-SE");
const choices = [
  { period: "hoje", customFrom: "", customTo: "" },
  { period: "30d", customFrom: "", customTo: "" },
  { period: "tudo", customFrom: "", customTo: "" },
  { period: "custom", customFrom: day(now - 90 * 86_400_000), customTo: day(now - 30 * 86_400_000) },
];
const ms = (value) => `${value.toFixed(1).padStart(8)} ms`;
const verdictOf = (lines) => (lines.length ? `DIFFERS: ${lines.slice(0, 3).join("; ")}` : "same");
let differing = 0;
// The figures start-up answers from the summaries of the rows before the recent ones, against every row.
const summed = summariesAgainstRows(rows, olderSums, before, now);
console.log(`\nthe summaries of the rows before ${before} (read in ${summariesMs.toFixed(1)} ms) with the recent rows, against every row:`);
console.log(`  ${"tudo, payments, team, customers".padEnd(40)}${ms(summed.ms)}  ${verdictOf(summed.differences)} (${summed.customers} customers)`);
if (summed.differences.length) differing += 1;
if (process.env.QUINTAVO_BENCH_DERIVED === "summaries") {
  console.log(differing ? `\n${differing} values differ` : "\nevery value the same");
  process.exit(differing ? 1 : 0);
}

for (const choice of choices) {
  const label = choice.period === "custom" ? `custom ${choice.customFrom} – ${choice.customTo}` : choice.period;
  console.log(`\nperiod ${label}: each value read alone, on fresh records and a fresh cache`);
  let total = 0;
  for (const row of firstReads(rows, choice, now)) {
    total += row.ms;
    console.log(`  ${row.name.padEnd(26)}${ms(row.ms)}`);
  }
  console.log(`  ${"every value".padEnd(26)}${ms(total)}`);

  console.log(`period ${label}: every value each step: the kept cache, a fresh one over a copy`);
  const run = warmAgainstColdSteps(rows, choice, now);
  for (const { step, warm, cold } of run.timings) console.log(`  ${step.padEnd(26)}${ms(warm)}${ms(cold)}`);
  for (const d of run.differences) console.log(`  ${d.name} DIFFERS from "${d.step}" on: ${d.lines.slice(0, 3).join("; ")}`);
  differing += run.differences.length;
}

console.log("\nthe indexes' sums against the same sums over the lines (every period's days; the whole history's sums): by the index, by the lines");
for (const row of indexAgainstLines(rows, choices, now)) {
  if (row.differences.length) differing += 1;
  console.log(`  ${row.name.padEnd(40)}${ms(row.indexed)}${ms(row.plain)}  ${verdictOf(row.differences)}`);
}

const dashboard = ["stats", "periodComparison", "salesTrend", "monthlyComparison", "paymentTotals", "topProducts", "mostProfitableProducts", "categoryRevenue", "peakHourData", "abcByProduct", "productsWithSalesDrop", "cancelledSalesInPeriod"];
const change = periodChange(rows, choices[1], choices[2], now, dashboard);
console.log("\nthe dashboard's values after the period changes 30d → tudo (records and indexes in use):");
for (const { name, ms: took } of change) console.log(`  ${name.padEnd(26)}${ms(took)}`);
console.log(`  ${"together".padEnd(26)}${ms(change.reduce((sum, row) => sum + row.ms, 0))}`);

const register = ["productById", "activeProducts", "customerById", "lotsByProduct", "openCashSession", "customerStats", "customerLoyalty"];
const sale = saleConfirm(rows, choices[1], now, register);
console.log(`\na confirmed sale (period 30d): every value anew ${ms(sale.cold)}; on the kept cache, the register's ${ms(sale.after)}, every value ${ms(sale.after + sale.afterAll)}`);

// The same sale value by value, on the values the open register and the "vendas" tab hold.
const stepLine = (row) => {
  const verdict = row.differences.length ? `  DIFFERS: ${row.differences.slice(0, 3).join("; ")}` : "";
  if (row.differences.length) differing += 1;
  console.log(`  ${row.name.padEnd(30)}${ms(row.ms)}${verdict}`);
};
const steps = saleSteps(rows, choices[1], now);
console.log("\na confirmed sale, value by value (the register and the \"vendas\" tab open; then the tab's passes over the history):");
for (const row of steps.sale) stepLine(row);
console.log("the same sale cancelled:");
for (const row of steps.cancel) stepLine(row);
console.log("\nthe older history read behind the recent 60 days (start-up), grouped in the update that sets it:");
for (const row of await olderHistory(rows, choices[1], now, false)) stepLine(row);
console.log("the same, what the indexes take from it worked out ahead:");
for (const row of await olderHistory(rows, choices[1], now, true)) stepLine(row);
console.log(differing ? `\n${differing} values differ` : "\nevery value the same");
process.exitCode = differing ? 1 : 0;
