// The stock views over a page of 60 results against the real host: each
// mounts about a screen of it; the list's rows keep their place and the
// table its count, Tab walks every row in order as the window moves, and a
// selection stays drawn after scrolling away and back.
import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";
import { invokeHost, launchBrowser, openSeededPage, startHost } from "./support.mjs";

let chrome;
let host;
const count = 70;
const id = (i) => `p${String(i + 1).padStart(2, "0")}`;

before(async () => {
  chrome = await launchBrowser();
  host = await startHost();
  const db = await invokeHost(host.url, "shell:sql.load", { db: "sqlite:quintavo.db" });
  const sql = (query) => invokeHost(host.url, "shell:sql.execute", { db, query, values: [] });
  await sql("INSERT INTO categories (id, name, icon, color) VALUES ('cervejas', 'Cervejas', 'Beer', '#d4a017')");
  const rows = Array.from({ length: count }, (_, i) => `('${id(i)}', 'Item ${String(i + 1).padStart(2, "0")}', 'Lote', 'cervejas', 2, 5, 20, 'un')`);
  await sql(`INSERT INTO products (id, name, brand, category_id, cost, price, qty, unit) VALUES ${rows.join(", ")}`);
});
after(async () => {
  await chrome?.close();
  await host?.stop();
});

async function openProducts(view) {
  const { context, page } = await openSeededPage(chrome, host.url, { "quintavo-estoque-view": view, "quintavo-stock-section": "products" });
  await page.keyboard.press("4");
  await page.getByText(`${count} produtos na visualização`).waitFor();
  return { context, page };
}

/** The products mounted, in document order, with the list's index of each. */
const mounted = (page) =>
  page.locator("[data-product]").evaluateAll((els) =>
    els.map((el) => ({ id: el.dataset.product, index: Number(el.closest("[data-index]")?.dataset.index), rowIndex: el.getAttribute("aria-rowindex") })),
  );

describe("the stock views over a page of 60", () => {
  test("the list: rows keep their place and the table its count; Tab walks every row in order; a selection stays drawn", async () => {
    const { context, page } = await openProducts("lista");
    const table = page.getByTestId("stock-table").locator("table");
    assert.equal(await table.getAttribute("aria-rowcount"), "61");
    const first = await mounted(page);
    assert.ok(first.length > 0 && first.length < 30, `${first.length} rows mounted`);
    assert.deepEqual(first, first.map((_, i) => ({ id: id(i), index: i, rowIndex: String(i + 2) })));

    await page.getByRole("button", { name: "Selecionar", exact: true }).click();
    const box = page.getByRole("checkbox", { name: "Selecionar Lote Item 01" });
    await box.check();
    await page.getByTestId("bulk-bar").getByText("1 selecionado").waitFor();

    // From the first row's box, Tab reaches each later row's box in turn, far past the first window.
    await box.focus();
    const reached = [];
    for (let presses = 0; reached.length < 45 && presses < 400; presses += 1) {
      await page.keyboard.press("Tab");
      const label = await page.evaluate(() => (document.activeElement?.type === "checkbox" ? document.activeElement.getAttribute("aria-label") : null));
      if (label) reached.push(label);
    }
    assert.deepEqual(reached, Array.from({ length: 45 }, (_, i) => `Selecionar Lote Item ${String(i + 2).padStart(2, "0")}`));
    const later = await mounted(page);
    assert.ok(later.some((r) => r.id === id(45)) && !later.some((r) => r.id === id(0)), "the window followed the focus");
    assert.ok(later.every((r) => r.rowIndex === String(r.index + 2) && r.id === id(r.index)));

    // Back to the top of the scrolling area: the first row is drawn again, still selected.
    await table.evaluate((el) => {
      for (let area = el.parentElement; area; area = area.parentElement) if (area.scrollTop > 0) area.scrollTop = 0;
      document.scrollingElement.scrollTop = 0;
    });
    await page.locator("[data-product=p01]").waitFor();
    assert.equal(await page.getByRole("checkbox", { name: "Selecionar Lote Item 01" }).isChecked(), true);
    assert.equal(await page.getByRole("checkbox", { name: "Selecionar Lote Item 02" }).isChecked(), false);
    await context.close();
  });

  test("the cards: about a screen mounted, the page's last card then the rest to load at the end", async () => {
    const { context, page } = await openProducts("cards");
    const first = await mounted(page);
    assert.ok(first.length > 0 && first.length < 30, `${first.length} cards mounted`);
    assert.deepEqual(first.map((r) => r.id), first.map((_, i) => id(i)));
    const more = page.getByRole("button", { name: `Carregar mais (${count - 60} restantes)` });
    await more.scrollIntoViewIfNeeded();
    await page.locator(`[data-product=${id(59)}]`).waitFor();
    assert.equal(await page.locator(`[data-product=${id(60)}]`).count(), 0);
    await more.click();
    await page.getByTestId("stock-cards").evaluate((el) => {
      for (let area = el.parentElement; area; area = area.parentElement) if (area.scrollHeight > area.clientHeight) area.scrollTop = area.scrollHeight;
    });
    await page.locator(`[data-product=${id(count - 1)}]`).waitFor();
    assert.equal(await page.getByRole("button", { name: /Carregar mais/ }).count(), 0);
    await context.close();
  });
});
