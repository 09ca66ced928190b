// Every number the screens show is written the Brazilian way: a shop whose
// figures fall on fractions (kg lots of 0,1 and 0,2, a dose of 0,05 bottle,
// 1,95 bottles left, a 45,66 % margin, a seller on 2,5 %) is walked through
// the dashboard and its dialogs, the cash, the sales history, the stock views
// and the report, and no text there may carry a decimal point, nor any
// field be a number field.
import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";
import { launchBrowser, openTab, runSql, startHost } from "./support.mjs";

// Wednesday 12 March 2025, 15:00 in São Paulo.
const NOW = new Date("2025-03-12T15:00:00-03:00");
const hoursAgo = (hours) => new Date(NOW.getTime() - hours * 3_600_000).toISOString();

let chrome;
let host;

const sql = (query, values) => runSql(host.url, query, values);

before(async () => {
  chrome = await launchBrowser();
  host = await startHost();
  await sql("INSERT OR IGNORE INTO categories (id, name, icon, color) VALUES ('destilados', 'Destilados', 'Wine', '#C9A15A'), ('outros', 'Outros', 'Package', '#8A2B3D')");
  const product = "INSERT INTO products (id, name, brand, category_id, cost, price, qty, unit, min_stock, volume_ml) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10)";
  // Two bottles, a 0,05 dose sold: 1,95 left.
  await sql(product, ["whisky", "Whisky 1L", "Malte", "destilados", 60, 120, 1.95, "un", 1, 1000]);
  // Lots of 0,1 and 0,2 kg: 0.1 + 0.2 in binary.
  await sql(product, ["nuts", "Castanha", "Grão", "outros", 40, 80, 0.1 + 0.2, "kg", 3, null]);
  // 45,66 % of margin on its price.
  await sql(product, ["ice", "Gelo 5kg", "Polar", "outros", 5.434, 10, 7, "un", 2, null]);
  const lot = "INSERT INTO product_lots (id, product_id, qty_received, qty_remaining, cost, received_at, created_at) VALUES ($1, $2, $3, $4, $5, $6, $6)";
  await sql(lot, ["l-whisky", "whisky", 2, 1.95, 60, hoursAgo(72)]);
  await sql(lot, ["l-nuts-1", "nuts", 0.1, 0.1, 40, hoursAgo(72)]);
  await sql(lot, ["l-nuts-2", "nuts", 0.2, 0.2, 40, hoursAgo(48)]);
  await sql(lot, ["l-ice", "ice", 7, 7, 5.434, hoursAgo(72)]);
  const line = "INSERT INTO movements (id, type, product_id, qty, value, date, sale_id, payment_method) VALUES ($1, 'saida', $2, $3, $4, $5, $6, $7)";
  await sql(line, ["m1", "whisky", 0.05, 6.5, hoursAgo(3), "s1", "dinheiro"]);
  await sql(line, ["m2", "ice", 1, 10, hoursAgo(2), "s2", "pix"]);
  await sql(line, ["m3", "nuts", 0.15, 12, hoursAgo(1), "s3", "dinheiro"]);
  const payment = "INSERT INTO sale_payments (id, sale_id, method, value, date) VALUES ($1, $2, $3, $4, $5)";
  await sql(payment, ["p1", "s1", "dinheiro", 6.5, hoursAgo(3)]);
  await sql(payment, ["p2", "s2", "pix", 10, hoursAgo(2)]);
  await sql(payment, ["p3", "s3", "dinheiro", 12, hoursAgo(1)]);
  await sql("INSERT INTO cash_sessions (id, opened_at, opening_amount, operator) VALUES ('c1', $1, 150.5, 'Rui')", [hoursAgo(5)]);
  await sql(
    "INSERT INTO operators (id, name, pin, created_at, role, commission_pct, is_owner, active) VALUES ('op-rui', 'Rui', '', $1, 'admin', 2.5, 0, 1)",
    [hoursAgo(100)],
  );
});
after(async () => {
  await chrome?.close();
  await host?.stop();
});

async function openApp(theme) {
  const context = await chrome.browser.newContext({ viewport: { width: 1440, height: 1000 }, timezoneId: "America/Sao_Paulo" });
  await context.addInitScript((t) => {
    localStorage.setItem("quintavo-tour-done", "1");
    localStorage.setItem("quintavo-seed-version", "4");
    localStorage.setItem("quintavo-category-fix-version", "2");
    localStorage.setItem("quintavo-active-operator", "op-rui");
    localStorage.setItem("quintavo-theme", t);
  }, theme);
  const page = await context.newPage();
  await page.clock.setFixedTime(NOW);
  await page.goto(host.url);
  await page.getByTestId("shell").waitFor({ timeout: 60000 });
  return { context, page };
}

/** The window's text with version numbers left out, and the inputs that are number fields. */
const sweep = (page) =>
  page.evaluate(() => ({
    text: document.body.innerText.replace(/\bv?\d+\.\d+\.\d+\b/g, ""),
    numberInputs: [...document.querySelectorAll("input[type=number]")].map((input) => input.outerHTML),
  }));

async function assertBrazilian(page, where) {
  // Let animated figures reach their values.
  await page.waitForTimeout(900);
  const { text, numberInputs } = await sweep(page);
  const points = [...text.matchAll(/[^\n]{0,30}\d\.\d[^\n]{0,30}/g)].map((m) => m[0]);
  assert.deepEqual(points, [], `${where}: numbers written with a point`);
  assert.deepEqual(numberInputs, [], `${where}: number fields`);
}

describe("numbers on the screens", () => {
  test("the dashboard, its dialogs, the cash, the history, the stock views and the report show no decimal point", async () => {
    const { context, page } = await openApp("dark");
    const sidebar = page.getByTestId("sidebar");
    await openTab(page, "dashboard");
    await page.locator("[data-screen=DashboardScreen]").waitFor();
    await assertBrazilian(page, "Painel");

    for (const [id, title] of [
      ["stock", "Estoque — detalhes"],
      ["revenue", "Faturamento — detalhes"],
    ]) {
      await page.locator(`[data-kpi=${id}] .app-kpi-card`).click();
      const dialog = page.getByRole("dialog", { name: title });
      await dialog.waitFor();
      await assertBrazilian(page, title);
      await dialog.getByRole("button", { name: "Fechar" }).click();
      await dialog.waitFor({ state: "detached" });
    }

    await openTab(page, "caixa");
    await page.getByText("R$\u00a0150,50").first().waitFor();
    await assertBrazilian(page, "Caixa");

    await openTab(page, "vendas");
    await page.getByText("Margem bruta").waitFor();
    await assertBrazilian(page, "Vendas");

    await openTab(page, "estoque");
    await sidebar.getByText("Administrador · 2,5% comissão").waitFor();
    const stockMenu = page.getByRole("navigation", { name: "Menu do estoque" });
    for (const section of ["Visão geral", "Produtos", "Entradas", "Inventário", "Compras", "Lotes e validade", "Análises"]) {
      const button = stockMenu.getByRole("button", { name: section });
      if ((await button.count()) === 0) await stockMenu.getByRole("button", { name: "Mais" }).click();
      await button.click();
      await assertBrazilian(page, `Estoque: ${section}`);
    }
    await stockMenu.getByRole("button", { name: "Produtos" }).click();
    for (const view of ["Ver em cards", "Ver em lista", "Ver em detalhes"]) {
      await page.getByTitle(view).click();
      await page.getByText("Castanha").first().waitFor();
      await assertBrazilian(page, `Estoque: ${view}`);
    }

    await openTab(page, "relatorios");
    await page.locator("[data-screen=FinancialReportScreen]").waitFor();
    await assertBrazilian(page, "Relatórios");
    await context.close();
  });
});
