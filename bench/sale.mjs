// The point of sale on the large shop: the real host on a copy of the
// generated database, Debian's chromium. 50 scans (25 products, 25 packs,
// each of its own product) typed as a scanner types them, 2 ms per key and
// then Enter, each timed from the Enter's keydown to the frame after the one
// that first holds its cart row; and the new-sale key to the frame after the
// one that first holds the open register. Printed as median and 95th
// percentile against the goal, never enforced.
// Usage: node bench/sale.mjs <database file> [rounds of the new-sale key]
import assert from "node:assert/strict";
import { invokeHost } from "../e2e/support.mjs";
import { median, openShopPage, percentile, startLargeShop } from "./pageBench.mjs";

const [file, roundsText] = process.argv.slice(2);
const rounds = Number(roundsText || 10);
const scanGoal = 100;
const scans = 50;
const barcodeLabel = "Código de barras (opcional)";

const ms = (v) => `${v.toFixed(0)} ms`;
function report(label, values, goal) {
  const p95 = percentile(values, 95);
  const verdict = goal === undefined ? "" : ` (goal ≤ ${goal} ms at p95: ${p95 <= goal ? "met" : "not met"})`;
  console.log(`${label} (${values.length}): median ${ms(median(values))}, p95 ${ms(p95)}, worst ${ms(Math.max(...values))}${verdict}`);
}

/**
 * Installed in the page before each measured key: `window.__armed(watched,
 * key)` makes `window.__pending` a promise of the time from that key's
 * keydown to the frame after the first one that holds one more of what is
 * watched than there was when armed: {row: text} counts the cart rows holding
 * the text, {register: true} the open register with its barcode field.
 * `window.__work` is then the time the key's keydown spent in the page's
 * handlers (from the first listener to the last, the render they flush included).
 */
function installWatch() {
  const count = (watched) => {
    if (watched.register) return document.querySelector("[role=dialog] input[data-sale-field=barcode]") ? 1 : 0;
    let n = 0;
    for (const row of document.querySelectorAll("[data-testid=cart-row]")) if (row.textContent.includes(watched.row)) n += 1;
    return n;
  };
  window.__armed = (watched, key) => {
    const before = count(watched);
    let start = null;
    let handled = null;
    const onKey = (event) => {
      if (event.key !== key) return;
      start = event.timeStamp;
      handled = performance.now();
      window.removeEventListener("keydown", onKey, true);
    };
    const afterKey = (event) => {
      if (event.key !== key || handled === null) return;
      window.__work = performance.now() - handled;
      window.removeEventListener("keydown", afterKey);
    };
    window.addEventListener("keydown", onKey, true);
    window.addEventListener("keydown", afterKey);
    window.__pending = new Promise((done) => {
      const frame = () => {
        if (start !== null && count(watched) > before) setTimeout(() => done(performance.now() - start), 0);
        else requestAnimationFrame(frame);
      };
      requestAnimationFrame(frame);
    });
  };
}

const shop = await startLargeShop(file, "sale");
const { host } = shop;
try {
  const db = await invokeHost(host.url, "shell:sql.load", { db: "sqlite:quintavo.db" });
  const select = (query) => invokeHost(host.url, "shell:sql.select", { db, query, values: [] });
  // Labels unique among the listed products, so each row is found by its text alone.
  const unique = `SELECT brand || ' ' || name FROM products WHERE archived = 0 GROUP BY brand || ' ' || name HAVING COUNT(*) = 1`;
  const packs = await select(
    `SELECT p.id, p.brand || ' ' || p.name || ' · ' || k.name AS label, k.barcode
       FROM product_packages k JOIN products p ON p.id = k.product_id
      WHERE k.active = 1 AND k.barcode IS NOT NULL AND p.archived = 0 AND p.price > 0
        AND p.qty >= k.units_per_pack AND p.brand || ' ' || p.name IN (${unique})
      GROUP BY p.id ORDER BY p.name, p.id LIMIT ${scans / 2}`,
  );
  const units = await select(
    `SELECT p.id, p.brand || ' ' || p.name AS label, p.barcode
       FROM products p
      WHERE p.archived = 0 AND p.barcode IS NOT NULL AND p.price > 0 AND p.qty >= 1
        AND p.brand || ' ' || p.name IN (${unique})
        AND NOT EXISTS (SELECT 1 FROM product_packages k WHERE k.product_id = p.id)
      ORDER BY p.name DESC, p.id LIMIT ${scans / 2}`,
  );
  const codes = [];
  for (let i = 0; i < scans / 2; i += 1) codes.push(units[i], packs[i]);
  assert.equal(codes.filter(Boolean).length, scans, "the shop has too few products with barcodes for the scans");

  const { context, page } = await openShopPage(shop, { init: installWatch });
  const [{ n: listed }] = await select("SELECT COUNT(*) AS n FROM products WHERE archived = 0");
  const [{ n: packCount }] = await select("SELECT COUNT(*) AS n FROM product_packages WHERE active = 1");
  console.log(`Large shop: ${listed} listed products, ${packCount} active packs`);

  // The new-sale key, the register closed again by Escape while its cart is empty.
  const opening = [];
  const openingWork = [];
  for (let round = 0; round < rounds; round += 1) {
    await page.evaluate(() => window.__armed({ register: true }, "n"));
    await page.keyboard.press("n");
    opening.push(await page.evaluate(() => window.__pending));
    openingWork.push(await page.evaluate(() => window.__work));
    await page.keyboard.press("Escape");
    await page.getByLabel(barcodeLabel).waitFor({ state: "detached" });
  }

  await page.keyboard.press("n");
  await page.getByLabel(barcodeLabel).waitFor();
  await page.keyboard.press("F2");
  const landed = [];
  for (const { label, barcode } of codes) {
    await page.evaluate((text) => window.__armed({ row: text }, "Enter"), label);
    await page.keyboard.type(barcode, { delay: 2 });
    await page.keyboard.press("Enter");
    landed.push(await page.evaluate(() => window.__pending));
  }
  await page.getByText(`${scans} no carrinho`).waitFor({ timeout: 10000 });

  console.log(`each scan, in order: ${landed.map((v) => v.toFixed(0)).join(" ")}`);
  report(`scan (2 ms per key) → its row painted, all ${scans} in the cart`, landed, scanGoal);
  report(`new-sale key → register painted`, opening);
  report(`  of which in the key's own handlers (the render they flush included)`, openingWork);
  await context.close();
} finally {
  await shop.close();
}
