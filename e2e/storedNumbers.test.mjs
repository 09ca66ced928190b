// Edit forms opened on stored numbers with three decimals, or more, every
// number field touched (a key typed and taken back) and saved as it was:
// every stored value reads back unchanged.
import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";
import { launchBrowser, openSeededPage, openTab, runSql, startHost } from "./support.mjs";

let chrome;
let host;
const sql = (query, values = []) => runSql(host.url, query, values);
const select = (query, values = []) => runSql(host.url, query, values, "select");

before(async () => {
  chrome = await launchBrowser();
  host = await startHost();
  await sql("INSERT INTO categories (id, name, icon, color) VALUES ('mercearia', 'Mercearia', 'Package', '#C9A15A')");
  await sql(
    `INSERT INTO products (id, name, brand, category_id, cost, price, qty, unit, promo_price, min_stock, volume_ml)
     VALUES ('queijo', 'QUEIJO COLONIAL', 'SERRANO', 'mercearia', 1.234, 7.9, 2.345, 'kg', 4.45, 1.5, 1234)`,
  );
  await sql(
    `INSERT INTO product_packages (id, product_id, name, units_per_pack, price, promo_price, active)
     VALUES ('queijo-4', 'queijo', 'Caixa 4', 4, 27.5, 25.125, 1)`,
  );
  await sql("INSERT INTO bills (id, description, value, due_date, status, created_at) VALUES ('bill', 'Fornecedor', 1234.567, '2026-12-20', 'aberta', '2026-12-01T12:00:00Z')");
  await sql("INSERT INTO movements (id, type, value, date, categoria, description) VALUES ('exp', 'despesa', 9.5471666667, '2026-12-10T15:00:00Z', 'Aluguel', 'Sala')");
  await sql("INSERT INTO customers (id, name, credit_limit, created_at) VALUES ('ana', 'Ana', 1.234, '2026-01-05T12:00:00Z')");
  await sql("INSERT INTO cash_sessions (id, opened_at, opening_amount, operator) VALUES ('shift', $1, 100, 'Bia')", [new Date().toISOString()]);
});
after(async () => {
  await chrome?.close();
  await host?.stop();
});

async function openApp() {
  const opened = await openSeededPage(chrome, host.url, {
    "quintavo-cash-shift-goal": "1234.567",
    "quintavo-point-value": "0.05",
    "quintavo-points-per-real": "2.5",
  });
  opened.page.on("dialog", (dialog) => void dialog.accept());
  return opened;
}

/** Every number field inside `scope` that takes typing: text fields with a numeric keypad. */
const numberFields = (scope) => scope.locator('input[inputmode="decimal"]:enabled, input[inputmode="numeric"]:enabled');

/** Focuses each number field, types a key and takes it back: the text ends as it was shown. Answers the texts. */
async function touchAll(scope) {
  const fields = numberFields(scope);
  const texts = [];
  for (let i = 0; i < (await fields.count()); i++) {
    const field = fields.nth(i);
    const shown = await field.inputValue();
    await field.click();
    await field.press("End");
    await field.press("0");
    await field.press("Backspace");
    assert.equal(await field.inputValue(), shown);
    texts.push(shown);
  }
  return texts;
}

describe("a stored number shown in a field saves back unchanged", () => {
  test("the product page and its pack", async () => {
    const { context, page } = await openApp();
    await openTab(page, "estoque");
    await page.getByRole("navigation", { name: "Menu do estoque" }).getByRole("button", { name: "Produtos" }).click();
    await page.locator("[data-product=queijo]").getByRole("button", { name: "Editar" }).first().click();
    const form = page.getByTestId("product-form-page");
    await page.getByRole("heading", { name: "Editar produto" }).waitFor();
    const advanced = page.getByRole("button", { name: /^Mostrar opções avançadas/ });
    if (await advanced.count()) await advanced.click();
    const texts = await touchAll(form);
    for (const text of ["1,234", "7,90", "2,345", "4,45", "27,50", "25,125", "1234"]) assert.ok(texts.includes(text), `${text} in ${texts}`);
    assert.ok(texts.every((text) => !/\.\d{3}/.test(text)), `no thousands mark in ${texts}`);
    await page.keyboard.press("Control+s");
    await form.waitFor({ state: "detached" });
    assert.deepEqual(await select("SELECT cost, price, qty, promo_price, min_stock, volume_ml FROM products WHERE id = 'queijo'"), [
      { cost: 1.234, price: 7.9, qty: 2.345, promo_price: 4.45, min_stock: 1.5, volume_ml: 1234 },
    ]);
    assert.deepEqual(await select("SELECT units_per_pack, price, promo_price FROM product_packages WHERE product_id = 'queijo'"), [
      { units_per_pack: 4, price: 27.5, promo_price: 25.125 },
    ]);
    assert.deepEqual(await select("SELECT COUNT(*) AS n FROM movements WHERE product_id = 'queijo'"), [{ n: 0 }]);
    await context.close();
  });

  test("a bill, an expense and a customer's limit", async () => {
    const { context, page } = await openApp();
    const cases = [
      { tab: "contas", screen: "BillsScreen", row: "Fornecedor", save: "Salvar conta", shown: "1234,567", query: "SELECT value FROM bills WHERE id = 'bill'", stored: { value: 1234.567 } },
      { tab: "despesas", screen: "ExpensesScreen", row: "Sala ·", save: "Salvar alterações", shown: "9,5471666667", query: "SELECT value FROM movements WHERE id = 'exp'", stored: { value: 9.5471666667 } },
      { tab: "clientes", screen: "CustomersScreen", row: "Ana", save: "Salvar cliente", shown: "1,234", query: "SELECT credit_limit FROM customers WHERE id = 'ana'", stored: { credit_limit: 1.234 } },
    ];
    for (const { tab, screen, row, save, shown, query, stored } of cases) {
      await openTab(page, tab);
      const list = page.locator(`[data-screen=${screen}]`);
      await list.getByText(row).first().waitFor();
      await list.getByRole("button", { name: "Editar" }).first().click();
      const dialog = page.getByRole("dialog");
      assert.ok((await touchAll(dialog)).includes(shown), `${tab} shows ${shown}`);
      await dialog.getByRole("button", { name: save }).click();
      await dialog.waitFor({ state: "detached" });
      assert.deepEqual(await select(query), [stored], tab);
    }
    await context.close();
  });

  test("the shift goal and the points rate", async () => {
    const { context, page } = await openApp();
    await openTab(page, "caixa");
    const goal = page.getByLabel("Definir meta");
    assert.equal(await goal.inputValue(), "1234,567");
    await touchAll(goal.locator(".."));
    assert.equal(await page.evaluate(() => localStorage.getItem("quintavo-cash-shift-goal")), "1234.567");

    await page.locator("[data-tour=config-button]").click();
    await page.locator("[data-screen=SettingsScreen]").waitFor();
    await page.getByRole("button", { name: /Programa de fidelidade/ }).click();
    const rate = page.getByLabel("Valor de cada ponto");
    const perReal = page.getByLabel("Pontos a cada R$ 1 gasto");
    assert.deepEqual([await rate.inputValue(), await perReal.inputValue()], ["0,05", "2,5"]);
    await touchAll(rate.locator(".."));
    await touchAll(perReal.locator(".."));
    assert.deepEqual(
      await page.evaluate(() => [localStorage.getItem("quintavo-point-value"), localStorage.getItem("quintavo-points-per-real")]),
      ["0.05", "2.5"],
    );
    await context.close();
  });
});
