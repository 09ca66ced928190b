// The physical count on the stock screen against the real host: counts and a
// reason typed, the draft surviving a reload of the page, the confirmed count
// read back from the database and the draft gone.
import assert from "node:assert/strict";
import { mkdirSync, writeFileSync } from "node:fs";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { after, before, test } from "node:test";
import { invokeHost, launchBrowser, startHost } from "./support.mjs";

const shots = join(dirname(fileURLToPath(import.meta.url)), "test-results");
const draftKey = "quintavo-stock-inventory-draft";

let chrome;
let host;
let db;
const sql = (query, values = []) => invokeHost(host.url, "shell:sql.execute", { db, query, values });
const select = (query, values = []) => invokeHost(host.url, "shell:sql.select", { db, query, values });

before(async () => {
  chrome = await launchBrowser();
  host = await startHost();
  db = await invokeHost(host.url, "shell:sql.load", { db: "sqlite:quintavo.db" });
  await sql("INSERT INTO categories (id, name, icon, color) VALUES ('cervejas', 'Cervejas', 'Beer', '#d4a017')");
  const product = (id, name, qty, unit = "un") =>
    sql(`INSERT INTO products (id, name, brand, category_id, cost, price, qty, unit) VALUES ($1, $2, 'Quintal', 'cervejas', 2, 5, $3, $4)`, [
      id, name, qty, unit,
    ]);
  await product("lata", "Lata Pilsen 350ml", 30);
  await product("carvao", "Carvão", 5, "kg");
  await product("agua", "Água 500ml", 3);
  await sql(`INSERT INTO product_packages (id, product_id, name, units_per_pack, price, barcode, active) VALUES ('lata-12', 'lata', 'Fardo com 12', 12, 55, NULL, 1)`);
});
after(async () => {
  await chrome?.close();
  await host?.stop();
});

async function openCount(page) {
  await page.goto(host.url);
  await page.getByTestId("shell").waitFor({ timeout: 60000 });
  await page.keyboard.press("4");
  await page.getByTestId("stock-screen").waitFor();
  await page.getByTestId("stock-screen").getByRole("button", { name: "Inventário", exact: true }).first().click();
  const dialog = page.getByRole("dialog", { name: "Inventário físico" });
  await dialog.waitFor();
  return dialog;
}

test("an inventory count with a reason survives a reload and is stored once confirmed", async () => {
  const context = await chrome.browser.newContext({ viewport: { width: 1366, height: 900 } });
  await context.addInitScript(() => {
    localStorage.setItem("quintavo-seed-version", "4");
    localStorage.setItem("quintavo-category-fix-version", "2");
    localStorage.setItem("quintavo-tour-done", "1");
  });
  const page = await context.newPage();
  let dialog = await openCount(page);
  await dialog.getByLabel("Fardos fechados de Quintal Lata Pilsen 350ml").fill("2");
  await dialog.getByLabel("Unidades avulsas de Quintal Lata Pilsen 350ml").fill("5");
  await dialog.getByLabel("Quantidade contada de Quintal Carvão").fill("4.5");
  await dialog.getByLabel("Quantidade contada de Quintal Água 500ml").fill("3");
  await dialog.getByText("Informe o motivo de cada ajuste antes de confirmar.").waitFor();
  assert.equal(await dialog.getByRole("button", { name: "Confirmar inventário" }).isDisabled(), true);
  await dialog.getByLabel("Motivo do ajuste de Quintal Lata Pilsen 350ml").fill("quebra no depósito");
  await dialog.getByLabel("Motivo do ajuste de Quintal Carvão").fill("umidade");
  await dialog.getByText("2 divergências encontradas").waitFor();

  mkdirSync(shots, { recursive: true });
  writeFileSync(join(shots, "inventory-count-light.png"), await page.screenshot());

  // The whole page goes away: the draft comes back, the pack inputs empty.
  await page.reload();
  dialog = await openCount(page);
  await dialog.getByText("3 produtos contados").waitFor();
  assert.equal(await dialog.getByLabel("Fardos fechados de Quintal Lata Pilsen 350ml").inputValue(), "");
  await dialog.getByText("= 29 un").waitFor();
  assert.equal(await dialog.getByLabel("Quantidade contada de Quintal Carvão").inputValue(), "4.5");
  assert.equal(await dialog.getByLabel("Motivo do ajuste de Quintal Lata Pilsen 350ml").inputValue(), "quebra no depósito");

  await dialog.getByRole("button", { name: "Confirmar inventário" }).click();
  await dialog.waitFor({ state: "detached" });
  const rows = await select("SELECT id, qty FROM products ORDER BY id");
  assert.deepEqual(rows, [
    { id: "agua", qty: 3 },
    { id: "carvao", qty: 4.5 },
    { id: "lata", qty: 29 },
  ]);
  const moves = await select("SELECT product_id, qty, description FROM movements WHERE type = 'ajuste' ORDER BY product_id");
  assert.deepEqual(
    moves.map((m) => [m.product_id, m.qty]),
    [["carvao", -0.5], ["lata", -1]],
  );
  assert.match(moves[1].description, /Motivo: quebra no depósito$/);
  assert.equal(await page.evaluate((key) => localStorage.getItem(key), draftKey), null);
  await context.close();
});
