// The sales history's revenue chart against the real host, on thirty days of
// sales: its day labels, fitted to the chart's box as the page lays it out,
// are there when the chart is first drawn and follow the box when the window
// changes width.
import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";
import { launchBrowser, runSql, startHost } from "./support.mjs";

// Wednesday 12 March 2025, 15:00 in São Paulo.
const NOW = new Date("2025-03-12T15:00:00-03:00");
const DAYS = 30;

let chrome;
let host;

const sql = (query, values) => runSql(host.url, query, values);

before(async () => {
  chrome = await launchBrowser();
  host = await startHost();
  await sql("INSERT OR IGNORE INTO categories (id, name, icon, color) VALUES ('cervejas', 'Cervejas', 'Beer', '#C9A15A')");
  await sql("INSERT INTO products (id, name, brand, category_id, cost, price, qty, unit) VALUES ('beer', 'Cerveja Lata', 'Brava', 'cervejas', 3, 5, 500, 'un')");
  const line = "INSERT INTO movements (id, type, product_id, qty, value, date, sale_id, payment_method) VALUES ($1, 'saida', 'beer', 2, 10, $2, $3, 'dinheiro')";
  for (let day = 0; day < DAYS; day += 1) {
    await sql(line, [`m${day}`, new Date(NOW.getTime() - day * 86_400_000 - 3_600_000).toISOString(), `s${day}`]);
  }
});
after(async () => {
  await chrome?.close();
  await host?.stop();
});

const chart = "[data-chart=revenue]";
const labels = (page) => page.locator(`${chart} .recharts-xAxis .recharts-cartesian-axis-tick`);

/** How many day labels the chart shows once they settle at the window's width. */
async function settledLabels(page) {
  let last = -1;
  for (let i = 0; i < 50; i += 1) {
    const count = await labels(page).count();
    if (count === last && count > 0) return count;
    last = count;
    await page.waitForTimeout(100);
  }
  throw new Error(`the chart's day labels did not settle (last count ${last})`);
}

describe("the sales history's revenue chart", () => {
  test("draws its day labels with the chart, fitted to its box, and refits them when the window's width changes", async () => {
    const context = await chrome.browser.newContext({ viewport: { width: 1600, height: 900 }, timezoneId: "America/Sao_Paulo" });
    try {
      await context.addInitScript(() => {
        localStorage.setItem("quintavo-tour-done", "1");
        // Whether the chart's area had its day labels in the commit that first drew it.
        const seen = (window.__chartFirstDrawn = { labels: null });
        new MutationObserver(() => {
          if (seen.labels !== null) return;
          const box = document.querySelector("[data-chart=revenue]");
          if (box?.querySelector(".recharts-area")) seen.labels = box.querySelectorAll(".recharts-xAxis .recharts-cartesian-axis-tick").length;
        }).observe(document, { subtree: true, childList: true });
      });
      const page = await context.newPage();
      await page.clock.setFixedTime(NOW);
      await page.goto(host.url);
      await page.locator(`${chart} .recharts-area`).first().waitFor({ timeout: 60000 });

      const wide = await settledLabels(page);
      const first = await page.evaluate(() => window.__chartFirstDrawn.labels);
      assert.ok(first > 0, "the chart was first drawn without its day labels");

      await page.setViewportSize({ width: 900, height: 900 });
      const narrow = await settledLabels(page);
      assert.ok(narrow < wide, `a narrower chart keeps ${narrow} of its ${wide} day labels`);

      await page.setViewportSize({ width: 1600, height: 900 });
      const widened = await settledLabels(page);
      assert.ok(widened > narrow, `widened again, the chart shows ${widened} day labels, as narrow it showed ${narrow}`);
    } finally {
      await context.close();
    }
  });
});
