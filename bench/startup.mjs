// The page's start-up on the large shop: the real host on a copy of the
// generated database, Debian's chromium, the seed and tour keys stored before
// load. Prints load → ready and load → end of the second batch, and the bytes
// the page moved, each as a ratio to the same reads through the bridge alone.
// Usage: node bench/startup.mjs <database file> [runs]
import { copyFileSync, existsSync, mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { invokeHost, launchBrowser, startHost } from "../e2e/support.mjs";

const [file, runsText] = process.argv.slice(2);
const runs = Number(runsText || 1);
const db = "sqlite:quintavo.db";

// Every table the start-up reads, whole, as its data functions read it.
const firstBatch = [
  "SELECT COUNT(*) AS n FROM products",
  "SELECT * FROM categories ORDER BY rowid",
  "SELECT * FROM products ORDER BY name",
  "SELECT * FROM movements ORDER BY date DESC",
  "SELECT * FROM customers ORDER BY name",
  "SELECT * FROM sale_payments ORDER BY date DESC",
  "SELECT * FROM cash_sessions ORDER BY opened_at DESC",
  "SELECT * FROM combos ORDER BY name ASC",
  "SELECT * FROM combo_items",
  "SELECT * FROM operators ORDER BY name ASC",
  "SELECT * FROM product_packages ORDER BY product_id, units_per_pack, name",
  "SELECT product_id, SUM(qty_remaining) AS tracked_qty FROM product_lots GROUP BY product_id",
  "SELECT * FROM product_lots WHERE qty_remaining > 0 ORDER BY product_id, CASE WHEN expiry_date IS NULL THEN 1 ELSE 0 END, expiry_date, received_at",
];
const secondBatch = [
  "SELECT * FROM customer_payments ORDER BY date DESC",
  "SELECT * FROM cash_movements ORDER BY date DESC",
  "SELECT * FROM quotes ORDER BY date DESC",
  "SELECT * FROM bills ORDER BY due_date",
  "SELECT * FROM sales_goals",
  "SELECT * FROM cancelled_sales",
  "SELECT * FROM loyalty_redemptions ORDER BY date DESC",
  "SELECT * FROM requests ORDER BY created_at DESC",
  "SELECT * FROM ifood_orders ORDER BY received_at DESC",
  "SELECT * FROM audit_logs ORDER BY created_at DESC LIMIT 100",
  "SELECT * FROM delivery_orders ORDER BY received_at DESC",
  "SELECT * FROM delivery_settings WHERE id='main' LIMIT 1",
  "SELECT * FROM suppliers ORDER BY CASE WHEN active = 0 THEN 1 ELSE 0 END, name COLLATE NOCASE ASC",
];

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const mb = (bytes) => `${(bytes / 1048576).toFixed(1)} MB`;

/** The reads alone, from Node over the loopback transport: the first batch together, then the second. */
async function bridgeAlone(url) {
  const { origin, searchParams } = new URL(url);
  const path = await invokeHost(url, "shell:sql.load", { db });
  let bytes = 0;
  const select = async (query) => {
    const response = await fetch(`${origin}/ipc/invoke`, {
      method: "POST",
      headers: { "Content-Type": "application/json", "X-Quintavo-Token": searchParams.get("token") },
      body: JSON.stringify({ cmd: "shell:sql.select", args: { db: path, query, values: [] } }),
    });
    const text = await response.text();
    bytes += Buffer.byteLength(text);
    JSON.parse(text);
  };
  const start = performance.now();
  await Promise.all(firstBatch.map(select));
  const ready = performance.now() - start;
  await Promise.all(secondBatch.map(select));
  return { ready, second: performance.now() - start, bytes };
}

/** One page load until the second batch is in memory. */
async function pageLoad(chrome, url) {
  const context = await chrome.browser.newContext();
  await context.addInitScript(() => {
    localStorage.setItem("quintavo-seed-version", "4");
    localStorage.setItem("quintavo-category-fix-version", "2");
    localStorage.setItem("quintavo-tour-done", "1");
  });
  const page = await context.newPage();
  let bytes = 0;
  const sizes = [];
  page.on("requestfinished", (request) => {
    if (request.url().endsWith("/ipc/invoke")) sizes.push(request.sizes().then((s) => (bytes += s.responseBodySize)));
  });
  await page.goto(url);
  await page.waitForFunction(
    () => performance.getEntriesByName("quintavo:second-batch").length > 0 || document.body.innerText.includes("Não foi possível abrir os dados"),
    null,
    { timeout: 0, polling: 100 },
  );
  const failure = await page.evaluate(() => (performance.getEntriesByName("quintavo:second-batch").length ? null : document.body.innerText));
  if (failure) throw new Error(`the page did not start: ${failure}`);
  const [ready, second] = await page.evaluate(() =>
    ["quintavo:ready", "quintavo:second-batch"].map((name) => performance.getEntriesByName(name)[0].startTime),
  );
  await Promise.all(sizes);
  await context.close();
  return { ready, second, bytes };
}

const folder = mkdtempSync(join(tmpdir(), "quintavo-bench-startup-"));
// The generator may leave part of the shop in the write-ahead log: copy it too.
for (const suffix of ["", "-wal"]) if (existsSync(file + suffix)) copyFileSync(file + suffix, join(folder, `quintavo.db${suffix}`));
const host = await startHost({ QUINTAVO_DATA_DIR: folder });
const chrome = await launchBrowser();
try {
  const page = [];
  const alone = [];
  for (let i = 0; i < runs; i += 1) {
    const a = await bridgeAlone(host.url);
    alone.push(a);
    console.log(`run ${i + 1}: bridge alone: first batch ${a.ready.toFixed(0)} ms, second batch ${a.second.toFixed(0)} ms, ${mb(a.bytes)}`);
    const p = await pageLoad(chrome, host.url);
    page.push(p);
    console.log(`run ${i + 1}: page: ready ${p.ready.toFixed(0)} ms, second batch ${p.second.toFixed(0)} ms, ${mb(p.bytes)}`);
  }
  const figure = (label, key) => {
    const p = median(page.map((r) => r[key]));
    const a = median(alone.map((r) => r[key]));
    console.log(`${label}: page ${p.toFixed(0)} ms, bridge alone ${a.toFixed(0)} ms, ratio ${(p / a).toFixed(2)}×`);
  };
  console.log(`median of ${runs} run(s), every table read whole`);
  figure("load → ready", "ready");
  figure("load → end of the second batch", "second");
  const pb = median(page.map((r) => r.bytes));
  const ab = median(alone.map((r) => r.bytes));
  console.log(`bytes moved: page ${mb(pb)}, bridge alone ${mb(ab)}, ratio ${(pb / ab).toFixed(2)}×`);
} finally {
  await chrome.close();
  await host.stop();
  rmSync(folder, { recursive: true, force: true });
}
