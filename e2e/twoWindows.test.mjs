// Two windows on one host selling the same beer in chromium: the second one
// is never reloaded, so its memory is stale after the first one's sale. The
// stock each sale takes comes from what is stored, the window that is behind
// is refused by what the database holds, and the next start has no gap to
// cover between the product's quantity and its lots.
import assert from "node:assert/strict";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";
import { invokeHost, launchBrowser, startHost } from "./support.mjs";

const beer = { id: "brava", label: "Brava Cerveja Lata", barcode: "7890000000017" };

// The host's files outlive one run of it: the test starts it again on them.
const dataDir = mkdtempSync(join(tmpdir(), "quintavo-e2e-windows-"));
let host;
let chrome;
let db;
const sql = (query, values = []) => invokeHost(host.url, "shell:sql.execute", { db, query, values });
const select = (query, values = []) => invokeHost(host.url, "shell:sql.select", { db, query, values });
const stock = async () =>
  (
    await select(
      `SELECT qty, (SELECT COALESCE(SUM(qty_remaining), 0) FROM product_lots WHERE product_id = $1 AND qty_remaining > 0) AS lots,
         (SELECT COUNT(*) FROM product_lots WHERE product_id = $1) AS rows,
         (SELECT COUNT(*) FROM movements WHERE product_id = $1 AND type = 'saida') AS sold
       FROM products WHERE id = $1`,
      [beer.id],
    )
  )[0];

async function load() {
  db = await invokeHost(host.url, "shell:sql.load", { db: "sqlite:quintavo.db" });
}

before(async () => {
  host = await startHost({ QUINTAVO_DATA_DIR: dataDir });
  chrome = await launchBrowser();
  await load();
  await sql("INSERT INTO categories (id, name, icon, color) VALUES ('cervejas', 'Cervejas', 'Beer', '#C9A15A')");
  await sql(
    `INSERT INTO products (id, name, brand, category_id, cost, price, qty, unit, barcode)
     VALUES ($1, 'Cerveja Lata', 'Brava', 'cervejas', 3, 6, 5, 'un', $2)`,
    [beer.id, beer.barcode],
  );
  await sql(
    `INSERT INTO product_lots (id, product_id, qty_received, qty_remaining, cost, received_at, created_at)
     VALUES ('brava-1', $1, 5, 5, 3, '2026-12-01T12:00:00.000Z', '2026-12-01T12:00:00.000Z')`,
    [beer.id],
  );
});

after(async () => {
  await chrome?.close();
  await host?.stop();
  rmSync(dataDir, { recursive: true, force: true });
});

/** A window of its own (its own storage), the seeded catalogue left out. */
async function openWindow() {
  const context = await chrome.browser.newContext({ viewport: { width: 1366, height: 900 } });
  await context.addInitScript(() => {
    localStorage.setItem("quintavo-tour-done", "1");
    localStorage.setItem("quintavo-seed-version", "4");
    localStorage.setItem("quintavo-category-fix-version", "2");
  });
  const page = await context.newPage();
  await page.goto(host.url);
  await page.getByTestId("shell").waitFor({ timeout: 60000 });
  return { context, page };
}

const register = (page) => page.getByRole("dialog", { name: "Registrar venda" });
const barcodeField = (page) => page.getByLabel("Código de barras (opcional)");
const confirmButton = (page) => page.getByRole("button", { name: /^(Registrando\.\.\.|Confirmar venda|Adicione produtos|Falta pagar .*)$/ });

/** Scans the beer `units` times at scanner speed into a fresh register. */
async function fillCart(page, units) {
  await page.bringToFront();
  await page.keyboard.press("n");
  await register(page).waitFor();
  await barcodeField(page).focus();
  for (let i = 0; i < units; i++) {
    await page.keyboard.type(beer.barcode, { delay: 2 });
    await page.keyboard.press("Enter");
  }
  await page.getByText("1 no carrinho", { exact: true }).waitFor();
  // Every scan has reached the cart before the payment takes what remains.
  await page.getByText(`Falta R$\u00a0${6 * units},00`, { exact: true }).waitFor();
}

/** Pays what remains in cash and confirms. */
async function payAndConfirm(page) {
  await page.keyboard.press("F4");
  await page.keyboard.press("Enter");
  await page.getByText("Pagamento completo", { exact: true }).waitFor();
  await confirmButton(page).click();
}

async function sell(page, units) {
  const sold = (await stock()).sold;
  await fillCart(page, units);
  await payAndConfirm(page);
  await page.getByRole("dialog", { name: "Recibo da venda" }).waitFor();
  assert.equal((await stock()).sold, sold + 1);
  await page.keyboard.press("Escape");
  await page.getByRole("dialog", { name: "Recibo da venda" }).waitFor({ state: "detached" });
}

/** The toast shows `text` and is what the operator sees at its place: nothing covers it. */
async function seeToast(page, text) {
  const toast = page.getByTestId("toast").filter({ hasText: text });
  await toast.waitFor();
  const box = await toast.boundingBox();
  const onTop = await page.evaluate(
    ({ x, y }) => Boolean(document.elementFromPoint(x, y)?.closest('[data-testid="toast"]')),
    { x: box.x + box.width / 2, y: box.y + box.height / 2 },
  );
  assert.ok(onTop, `o aviso "${text}" está coberto`);
}

describe("two windows selling one beer", () => {
  test("the stale window sells from what is stored, the window behind is refused, and a fresh start finds quantity and lots at 0", async () => {
    const a = await openWindow();
    const b = await openWindow();

    await sell(a.page, 1);
    assert.deepEqual(await stock(), { qty: 4, lots: 4, rows: 1, sold: 1 });
    // B still believes in 5 and sells one of them.
    await sell(b.page, 1);
    assert.deepEqual(await stock(), { qty: 3, lots: 3, rows: 1, sold: 2 });
    // B now holds what its sale read back: the last 3, and no more.
    await sell(b.page, 3);
    assert.deepEqual(await stock(), { qty: 0, lots: 0, rows: 1, sold: 3 });
    await b.page.bringToFront();
    await b.page.keyboard.press("n");
    await register(b.page).waitFor();
    await barcodeField(b.page).focus();
    await b.page.keyboard.type(beer.barcode, { delay: 2 });
    await b.page.keyboard.press("Enter");
    await b.page.getByText(`${beer.label} sem estoque disponível.`).waitFor();

    // A still believes in 4: the fourth unit is refused by what the database holds, and nothing is written.
    await fillCart(a.page, 1);
    await payAndConfirm(a.page);
    await seeToast(a.page, `Estoque insuficiente para ${beer.label}`);
    await register(a.page).waitFor();
    assert.deepEqual(await stock(), { qty: 0, lots: 0, rows: 1, sold: 3 });
    await a.context.close();
    await b.context.close();

    // A fresh start on the same files: the start-up finds no quantity uncovered by lots.
    await host.stop();
    host = await startHost({ QUINTAVO_DATA_DIR: dataDir });
    await load();
    const next = await openWindow();
    assert.deepEqual(await stock(), { qty: 0, lots: 0, rows: 1, sold: 3 });
    await next.context.close();
  });
});
