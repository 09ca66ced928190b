// Two pages opening one shop together: a new shop is seeded once and both
// reach the shell; a sale made by another window while a page starts, between
// its read of the products and its read of the lots, leaves no lot for the
// units it sold.
import assert from "node:assert/strict";
import { after, before, test } from "node:test";
import { launchBrowser, runSql, startHost } from "./support.mjs";

let chrome;
before(async () => {
  chrome = await launchBrowser();
});
after(async () => {
  await chrome?.close();
});

const rows = (host, query, values = []) => runSql(host.url, query, values, "select");

async function shopContext() {
  const context = await chrome.browser.newContext({ viewport: { width: 1366, height: 900 } });
  await context.addInitScript(() => localStorage.setItem("quintavo-tour-done", "1"));
  return context;
}

test("two pages opened together on a new shop both reach the shell, with one seeded catalogue", async () => {
  const host = await startHost();
  try {
    const context = await shopContext();
    const pages = [await context.newPage(), await context.newPage()];
    await Promise.all(pages.map((page) => page.goto(host.url)));
    await Promise.all(pages.map((page) => page.getByTestId("shell").waitFor({ timeout: 120000 })));
    for (const page of pages) assert.equal(await page.getByText("Tentar novamente").count(), 0);
    assert.deepEqual(await rows(host, "SELECT COUNT(*) AS n, COUNT(DISTINCT id) AS ids FROM products"), [{ n: 409, ids: 409 }]);
    await context.close();
  } finally {
    await host.stop();
  }
});

test("a sale between a page's product read and its lot read leaves no migrated lot", async () => {
  const host = await startHost();
  try {
    await runSql(host.url, "INSERT OR IGNORE INTO categories (id, name, icon, color) VALUES ('cervejas', 'Cervejas', 'Beer', '#C9A15A')");
    await runSql(host.url, "INSERT INTO products (id, name, brand, category_id, cost, price, qty, unit) VALUES ('brava', 'Cerveja Lata', 'Brava', 'cervejas', 4, 10, 5, 'un')");
    await runSql(
      host.url,
      `INSERT INTO product_lots (id, product_id, qty_received, qty_remaining, cost, received_at, created_at)
       VALUES ('brava-1', 'brava', 5, 5, 4, '2025-01-02T12:00:00.000Z', '2025-01-02T12:00:00.000Z')`,
    );
    const context = await shopContext();
    await context.addInitScript(() => {
      localStorage.setItem("quintavo-seed-version", "4");
      localStorage.setItem("quintavo-category-fix-version", "2");
    });
    const page = await context.newPage();

    // The page's read of what its lots hold waits until the test lets it go.
    let release;
    const released = new Promise((ok) => (release = ok));
    let heldRead;
    const held = new Promise((ok) => (heldRead = ok));
    await page.route("**/ipc/invoke", async (route) => {
      const call = JSON.parse(route.request().postData() ?? "{}");
      if (call.cmd === "shell:sql.select" && /SUM\(qty_remaining\) AS tracked_qty/.test(call.args?.query ?? "")) {
        heldRead();
        await released;
      }
      await route.continue();
    });
    const productsRead = page.waitForResponse((response) => /FROM products ORDER BY name/.test(response.request().postData() ?? ""));
    const started = page.goto(host.url);
    await Promise.all([held, productsRead]);

    // Another window sells one unit: its line, its draw from the lot and the product's quantity.
    await runSql(host.url, "UPDATE products SET qty = qty - 1 WHERE id = 'brava'");
    await runSql(host.url, "UPDATE product_lots SET qty_remaining = qty_remaining - 1 WHERE id = 'brava-1'");
    await runSql(
      host.url,
      "INSERT INTO movements (id, type, product_id, qty, value, date, sale_id) VALUES ('m1', 'saida', 'brava', 1, 10, '2025-01-03T12:00:00.000Z', 's1')",
    );
    release();
    await started;
    await page.getByTestId("shell").waitFor({ timeout: 60000 });

    assert.deepEqual(await rows(host, "SELECT id, qty_remaining FROM product_lots ORDER BY id"), [{ id: "brava-1", qty_remaining: 4 }]);
    assert.deepEqual(await rows(host, "SELECT qty FROM products WHERE id = 'brava'"), [{ qty: 4 }]);
    await context.close();
  } finally {
    await host.stop();
  }
});
