// The stock screen on a small shop against the real host: the search, the
// "Estoque zerado" filter, the three views (cards shot in both themes) and a
// bulk price change of 10 % on two products read back from the database.
import assert from "node:assert/strict";
import { mkdirSync, writeFileSync } from "node:fs";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { after, before, describe, test } from "node:test";
import { invokeHost, launchBrowser, startHost } from "./support.mjs";

const shots = join(dirname(fileURLToPath(import.meta.url)), "test-results");

let chrome;
let host;
let db;
const sql = (query, values = []) => invokeHost(host.url, "shell:sql.execute", { db, query, values });
const select = (query, values = []) => invokeHost(host.url, "shell:sql.select", { db, query, values });

before(async () => {
  chrome = await launchBrowser();
  host = await startHost();
  db = await invokeHost(host.url, "shell:sql.load", { db: "sqlite:quintavo.db" });
  await sql("INSERT INTO categories (id, name, icon, color) VALUES ('cervejas', 'Cervejas', 'Beer', '#d4a017'), ('vinhos', 'Vinhos', 'Wine', '#8b1e3f')");
  const product = (id, brand, name, category, cost, price, qty) =>
    sql(
      `INSERT INTO products (id, name, brand, category_id, cost, price, qty, unit) VALUES ($1, $2, $3, $4, $5, $6, $7, 'un')`,
      [id, name, brand, category, cost, price, qty],
    );
  await product("lata", "Quintal", "Lata Pilsen 350ml", "cervejas", 2.5, 5, 10);
  await product("gelo", "Quintal", "Gelo 5kg", "cervejas", 4, 8, 0);
  await product("agua", "Quintal", "Água 500ml", "cervejas", 1, 2.5, 3);
  await product("vinho", "Serra", "Vinho Tinto 750ml", "vinhos", 20, 45, 12);
  await product("espumante", "Serra", "Espumante Brut", "vinhos", 30, 38, 8);
});
after(async () => {
  await chrome?.close();
  await host?.stop();
});

async function openProducts(theme = "light") {
  const context = await chrome.browser.newContext({ viewport: { width: 1366, height: 900 } });
  await context.addInitScript((t) => {
    // The shop above, without the sample catalogue.
    localStorage.setItem("quintavo-seed-version", "4");
    localStorage.setItem("quintavo-category-fix-version", "2");
    localStorage.setItem("quintavo-tour-done", "1");
    localStorage.setItem("quintavo-theme", t);
  }, theme);
  const page = await context.newPage();
  await page.goto(host.url);
  await page.getByTestId("shell").waitFor({ timeout: 60000 });
  await page.keyboard.press("4");
  await page.getByTestId("stock-screen").waitFor();
  await page.getByRole("navigation", { name: "Menu do estoque" }).getByRole("button", { name: "Produtos" }).click();
  await page.getByTestId("stock-cards").waitFor();
  return { context, page };
}

const shownIds = (page) => page.locator("[data-product]").evaluateAll((els) => els.map((e) => e.dataset.product));
const prices = async () =>
  Object.fromEntries((await select("SELECT id, cost, price FROM products ORDER BY id")).map((r) => [r.id, [r.cost, r.price]]));

describe("the stock screen", () => {
  test("search, the zero-stock filter and the three views", async () => {
    const { context, page } = await openProducts();
    assert.deepEqual(await shownIds(page), ["agua", "espumante", "gelo", "lata", "vinho"]);
    await page.getByPlaceholder("Buscar produto ou marca...").fill("serra");
    await page.getByText("2 produtos na visualização").waitFor();
    assert.deepEqual(await shownIds(page), ["espumante", "vinho"]);
    await page.getByPlaceholder("Buscar produto ou marca...").fill("");
    await page.getByText("5 produtos na visualização").waitFor();

    const chips = page.getByRole("group", { name: "Filtros rápidos de estoque" });
    await chips.getByRole("button", { name: /^Estoque zerado/ }).click();
    await page.getByText("1 produto na visualização").waitFor();
    assert.deepEqual(await shownIds(page), ["gelo"]);
    assert.match(await page.locator("[data-product=gelo]").innerText(), /reposição necessária/);
    await chips.getByRole("button", { name: /^Todos os produtos/ }).click();
    await page.getByText("5 produtos na visualização").waitFor();

    await page.getByRole("button", { name: "Lista", exact: true }).click();
    const table = page.getByTestId("stock-table");
    await table.waitFor();
    assert.equal(await table.locator("tbody tr").count(), 5);
    await table.getByRole("button", { name: "Estoque" }).click();
    await table.getByRole("button", { name: "Estoque ↑" }).waitFor();
    assert.deepEqual(await shownIds(page), ["gelo", "agua", "espumante", "lata", "vinho"]);

    await page.getByRole("button", { name: "Detalhes", exact: true }).click();
    await page.getByTestId("stock-detailed").waitFor();
    assert.match(await page.locator("[data-product=vinho]").innerText(), /ESTOQUE FÍSICO\s+12 un/);
    assert.equal(await page.evaluate(() => localStorage.getItem("quintavo-estoque-view")), "detalhes");

    await page.getByRole("button", { name: "Cards", exact: true }).click();
    await page.getByTestId("stock-cards").waitFor();
    await context.close();
  });

  test("the cards view in both themes", async () => {
    mkdirSync(shots, { recursive: true });
    for (const theme of ["light", "dark"]) {
      const { context, page } = await openProducts(theme);
      await page.getByTestId("stock-cards").locator("[data-product]").nth(4).waitFor();
      writeFileSync(join(shots, `stock-cards-${theme}.png`), await page.screenshot({ fullPage: true }));
      await context.close();
    }
  });

  test("a bulk price change of 10 % reaches only the two selected products", async () => {
    const before = await prices();
    const { context, page } = await openProducts();
    await page.getByRole("button", { name: "Selecionar", exact: true }).click();
    await page.getByRole("button", { name: "Selecionar Quintal Lata Pilsen 350ml" }).click();
    await page.getByRole("button", { name: "Selecionar Serra Vinho Tinto 750ml" }).click();
    const bar = page.getByTestId("bulk-bar");
    await bar.getByText("2 selecionados").waitFor();
    assert.equal(await bar.getByRole("tab", { name: "Preço %" }).getAttribute("aria-selected"), "true");
    await bar.getByRole("textbox", { name: "Reajustar preço (%)" }).fill("10");
    assert.match(await bar.getByTestId("bulk-preview").innerText(), /^Novo custo total estimado: R\$\s291,50$/);
    await bar.getByRole("button", { name: "Aplicar" }).click();
    await bar.waitFor({ state: "detached" });

    let after = await prices();
    for (let i = 0; i < 50 && after.lata[1] === before.lata[1]; i += 1) {
      await new Promise((r) => setTimeout(r, 100));
      after = await prices();
    }
    assert.deepEqual(after, { ...before, lata: [2.75, 5.5], vinho: [22, 49.5] });
    await page.locator("[data-product=lata]").getByText("R$ 5,50").waitFor();
    await context.close();
  });
});
