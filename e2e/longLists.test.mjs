// Long lists on a shop of 4,200 products against the real host: "Receber
// produtos" keeps a quantity typed into row 4,000 across scrolling, keeps the
// focused row mounted while it is scrolled away, moves on with Tab and names
// the whole count in `aria-rowcount`; "Etiquetas" keeps a typed count; "Lotes e
// validade" draws its thousands of lots a window at a time.
import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";
import { invokeHost, launchBrowser, startHost } from "./support.mjs";

const productCount = 4200;

let chrome;
let host;
let db;
const sql = (query, values = []) => invokeHost(host.url, "shell:sql.execute", { db, query, values });
const select = (query, values = []) => invokeHost(host.url, "shell:sql.select", { db, query, values });

before(async () => {
  chrome = await launchBrowser();
  host = await startHost();
  db = await invokeHost(host.url, "shell:sql.load", { db: "sqlite:quintavo.db" });
  await sql("INSERT INTO categories (id, name, icon, color) VALUES ('bebidas', 'Bebidas', 'Beer', '#d4a017')");
  // "Produto 0001" … "Produto 4200", read back in that order (by name).
  await sql(
    `WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < $1)
     INSERT INTO products (id, name, brand, category_id, cost, price, qty, unit)
     SELECT 'p' || i, 'Produto ' || substr('000' || i, -4), 'Lote', 'bebidas', 2, 4, i % 7, 'un' FROM n`,
    [productCount],
  );
});
after(async () => {
  await chrome?.close();
  await host?.stop();
});

async function openStock() {
  const context = await chrome.browser.newContext({ viewport: { width: 1280, height: 860 } });
  await context.addInitScript(() => {
    localStorage.setItem("quintavo-seed-version", "4");
    localStorage.setItem("quintavo-category-fix-version", "2");
    localStorage.setItem("quintavo-tour-done", "1");
  });
  const page = await context.newPage();
  await page.goto(host.url);
  await page.getByTestId("shell").waitFor({ timeout: 60000 });
  await page.keyboard.press("4");
  await page.getByTestId("stock-screen").waitFor();
  return { context, page };
}

/** The rows of a table (`aria-rowindex`, after the header) or of a list (`aria-posinset`). */
const placeOf = (list) => list.evaluate((el) => (el.tagName === "TABLE" ? "aria-rowindex" : "aria-posinset"));

/** The row of `list` at `index` (its `aria-rowindex` or `aria-posinset`). */
const rowAt = (list, index, attribute = "aria-rowindex") => list.locator(`[${attribute}="${index}"]`);

/** Scrolls the nearest scrolling area around `list` until its row at `index` is drawn, then into view. */
async function scrollToRow(list, index) {
  const attribute = await placeOf(list);
  for (let step = 0; step < 20; step += 1) {
    if ((await rowAt(list, index, attribute).count()) > 0) break;
    await list.evaluate(
      (el, [wanted, attribute]) => {
        let area = el.parentElement;
        while (area && !(area.scrollHeight > area.clientHeight + 1 && /auto|scroll/.test(getComputedStyle(area).overflowY))) area = area.parentElement;
        const drawn = [...el.querySelectorAll(`[${attribute}]`)].map((r) => Number(r.getAttribute(attribute)));
        const table = el.tagName === "TABLE";
        const count = table ? Number(el.getAttribute("aria-rowcount")) - 1 : Number(el.querySelector("[aria-setsize]").getAttribute("aria-setsize"));
        const perRow = (table ? el.tBodies[0] : el).getBoundingClientRect().height / count;
        const middle = drawn.length ? drawn[Math.floor(drawn.length / 2)] : 1;
        area.scrollTop += (wanted - middle) * perRow;
      },
      [index, attribute],
    );
    await list.page().waitForTimeout(50);
  }
  await rowAt(list, index, attribute).evaluate((el) => el.scrollIntoView({ block: "center" }));
  await rowAt(list, index, attribute).waitFor();
}

async function scrollToTop(list) {
  const attribute = await placeOf(list);
  await list.evaluate((el) => {
    for (let area = el.parentElement; area; area = area.parentElement) area.scrollTop = 0;
  });
  await rowAt(list, attribute === "aria-rowindex" ? 2 : 1, attribute).waitFor();
}

const focusedRow = (page) => page.evaluate(() => document.activeElement?.closest("tr")?.getAttribute("aria-rowindex") ?? null);
/** Presses `key` until focus leaves the focused field (a date field takes Tab between its day, month and year). */
async function tabOut(page, key) {
  await page.evaluate(() => (window.__leaving = document.activeElement));
  for (let i = 0; i < 4; i += 1) {
    await page.keyboard.press(key);
    if (await page.evaluate(() => document.activeElement !== window.__leaving)) return;
  }
  throw new Error(`${key} did not leave the field`);
}
const focusedLabel = (page) => page.evaluate(() => document.activeElement?.getAttribute("aria-label") ?? null);

describe("long lists", () => {
  test("Lotes e validade: every open lot is listed, a window of them drawn at a time", async () => {
    const { context, page } = await openStock();
    // Start-up gave each product's quantity a lot of its own.
    const [{ open }] = await select("SELECT COUNT(*) AS open FROM product_lots WHERE qty_remaining > 0");
    assert.ok(open > 3000, `${open} lots`);
    await page.getByRole("navigation", { name: "Menu do estoque" }).getByRole("button", { name: /^Mais/ }).click();
    await page.getByRole("button", { name: "Lotes e validade" }).click();
    const list = page.getByRole("list", { name: "Lotes ativos" });
    await list.locator("li").first().waitFor();
    assert.equal(await list.locator("li").first().getAttribute("aria-setsize"), String(open));
    assert.ok((await list.locator("li").count()) < 100);
    const nodes = await page.evaluate(() => document.getElementsByTagName("*").length);
    assert.ok(nodes < 3000, `${nodes} nodes on the page`);
    await scrollToRow(list, open);
    await rowAt(list, open, "aria-posinset").getByRole("button").waitFor();
    await context.close();
  });

  test("Receber produtos: a quantity keyed into row 4,000 is kept across scrolling, Tab moves on, the row count is whole", async () => {
    const { context, page } = await openStock();
    await page.getByRole("button", { name: "Receber produtos" }).click();
    const dialog = page.getByRole("dialog");
    const table = dialog.getByRole("table");
    assert.equal(await table.getAttribute("aria-rowcount"), String(productCount + 1));
    assert.equal(await rowAt(table, 1).locator("th").first().innerText(), "Produto");
    const drawnRows = () => table.locator("tbody tr[aria-rowindex]").count();
    assert.ok((await drawnRows()) < 100, `${await drawnRows()} rows drawn`);

    // Row 4,000 is the table's row 4,001, after the header.
    await scrollToRow(table, 4001);
    const row = rowAt(table, 4001);
    assert.match(await row.innerText(), /Lote Produto 4000/);
    const qty = row.getByLabel("Quantidade");
    await qty.click();
    for (const key of ["1", "2"]) await page.keyboard.press(key);
    assert.equal(await qty.inputValue(), "12");

    // Scrolled away, the focused row stays drawn and focused; Tab goes on from it.
    await scrollToTop(table);
    assert.equal(await row.count(), 1);
    assert.equal(await focusedRow(page), "4001");
    assert.ok((await drawnRows()) < 100);
    await page.keyboard.press("Tab");
    assert.deepEqual([await focusedRow(page), await focusedLabel(page)], ["4001", "Validade"]);
    await tabOut(page, "Tab");
    assert.deepEqual([await focusedRow(page), await focusedLabel(page)], ["4002", "Quantidade"]);
    await tabOut(page, "Shift+Tab");
    assert.deepEqual([await focusedRow(page), await focusedLabel(page)], ["4001", "Validade"]);
    await tabOut(page, "Shift+Tab");
    assert.deepEqual([await focusedRow(page), await focusedLabel(page)], ["4001", "Quantidade"]);

    // Focus elsewhere, the row goes when scrolled away and comes back with what was typed.
    await dialog.getByPlaceholder("Ex.: Distribuidora X").click();
    await scrollToTop(table);
    assert.equal(await row.count(), 0);
    await scrollToRow(table, 4001);
    assert.equal(await rowAt(table, 4001).getByLabel("Quantidade").inputValue(), "12");
    await dialog.getByText("1 produto com entrada · custo estimado R$").waitFor();

    await dialog.getByRole("button", { name: "Confirmar entradas" }).click();
    await dialog.waitFor({ state: "detached" });
    const stored = await select("SELECT product_id, qty FROM movements WHERE type = 'entrada'");
    assert.deepEqual(stored, [{ product_id: "p4000", qty: 12 }]);
    await context.close();
  });

  test("Etiquetas: a count typed into row 4,000 is kept when the row is scrolled away and back", async () => {
    const { context, page } = await openStock();
    await page.getByRole("button", { name: "Etiquetas", exact: true }).click();
    const dialog = page.getByRole("dialog");
    const list = dialog.getByRole("list");
    assert.equal(await list.locator("li").first().getAttribute("aria-setsize"), String(productCount));
    assert.ok((await list.locator("li").count()) < 100);

    await scrollToRow(list, 4000);
    const row = rowAt(list, 4000, "aria-posinset");
    await row.getByRole("checkbox", { name: "Selecionar Lote Produto 4000" }).check();
    const count = row.getByLabel("Etiquetas de Lote Produto 4000");
    await count.click();
    await page.keyboard.press("Control+a");
    await count.pressSequentially("25");
    await dialog.getByPlaceholder("Buscar produto, marca, código ou apresentação...").click();
    await scrollToTop(list);
    assert.equal(await row.count(), 0);
    await scrollToRow(list, 4000);
    assert.equal(await count.inputValue(), "25");
    assert.equal(await dialog.getByTestId("label-total").innerText(), "25 etiquetas selecionadas");
    // Emptied, the field comes back empty and asks for one label.
    await count.click();
    await page.keyboard.press("Control+a");
    await page.keyboard.press("Backspace");
    await dialog.getByPlaceholder("Buscar produto, marca, código ou apresentação...").click();
    await scrollToTop(list);
    await scrollToRow(list, 4000);
    assert.equal(await count.inputValue(), "");
    assert.equal(await dialog.getByTestId("label-total").innerText(), "1 etiqueta selecionada");
    await context.close();
  });
});
