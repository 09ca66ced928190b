// Start-up with the older history held back: the counter and the recent
// periods at once, the whole history's totals from the database's summaries,
// "carregando histórico…" where a figure needs the older rows themselves,
// then the full figure once they are in.
import assert from "node:assert/strict";
import { after, before, test } from "node:test";
import { launchBrowser, openHeldHistoryPage, openTab, runSql, startHost } from "./support.mjs";

// Wednesday 12 March 2025, 15:00 in São Paulo.
const NOW = new Date("2025-03-12T15:00:00-03:00");
const daysAgo = (days) => new Date(NOW.getTime() - days * 86_400_000).toISOString();
const brl = (text) => `R$\u00a0${text}`;
const pending = "carregando histórico…";
const waitText = "Aguarde o histórico carregar para exportar.";

let chrome;
let host;

const sql = (query, values) => runSql(host.url, query, values);

before(async () => {
  chrome = await launchBrowser();
  host = await startHost();
  await sql("INSERT OR IGNORE INTO categories (id, name, icon, color) VALUES ('cervejas', 'Cervejas', 'Beer', '#C9A15A')");
  await sql("INSERT INTO products (id, name, brand, category_id, cost, price, qty, unit) VALUES ('beer', 'Cerveja Lata', 'Brava', 'cervejas', 3, 5, 50, 'un')");
  await sql("INSERT INTO customers (id, name, created_at) VALUES ('ana', 'Ana Souza', $1)", [daysAgo(400)]);
  const line = "INSERT INTO movements (id, type, product_id, qty, value, date, sale_id, customer_id) VALUES ($1, 'saida', 'beer', $2, $3, $4, $5, 'ana')";
  const payment = "INSERT INTO sale_payments (id, sale_id, method, value, date) VALUES ($1, $2, 'dinheiro', $3, $4)";
  // Five days ago, inside the recent history: 20,00. Ninety days ago, older: 30,00.
  await sql(line, ["m1", 4, 20, daysAgo(5), "s1"]);
  await sql(payment, ["p1", "s1", 20, daysAgo(5)]);
  await sql(line, ["m2", 6, 30, daysAgo(90), "s2"]);
  await sql(payment, ["p2", "s2", 30, daysAgo(90)]);
});
after(async () => {
  await chrome?.close();
  await host?.stop();
});

test("a figure over the whole history says it is loading until the older history is in, then shows it whole", async () => {
  const { context, page, history } = await openHeldHistoryPage(chrome, host.url, NOW, { width: 1440, height: 1000 });
  await openTab(page, "dashboard");
  await page.locator("[data-screen=DashboardScreen]").waitFor();
  const periods = page.getByRole("group", { name: "Período" });
  const revenue = page.locator("[data-kpi=revenue]");

  // Seven days need only the recent history: shown at once.
  await periods.getByRole("button", { name: "7 dias" }).click();
  await revenue.getByText(brl("20,00"), { exact: true }).waitFor();
  // Every sale ever made, the older one from the summaries: whole while the older rows are held.
  await periods.getByRole("button", { name: "Tudo" }).click();
  const screen = page.locator("[data-screen=DashboardScreen]");
  await revenue.getByText(brl("50,00"), { exact: true }).waitFor();
  assert.equal(await revenue.getByText(pending).count(), 0);
  assert.ok(history.held() >= 1);
  // The stock's value reads the products: shown at once, 50 × 3.
  await page.locator("[data-kpi=stock]").getByText(brl("150,00"), { exact: true }).waitFor();
  // The export waits, and says why.
  const exportButton = screen.getByRole("button", { name: "Exportar relatório" });
  assert.equal(await exportButton.isDisabled(), true);
  assert.equal(await exportButton.getAttribute("title"), waitText);
  await screen.getByText(waitText).waitFor();
  // The revenue dialog's profit per product reads every sale ever made; its last hours are recent.
  await revenue.locator(".app-kpi-card").click();
  const dialog = page.getByRole("dialog", { name: "Faturamento — detalhes" });
  const profits = dialog.locator("[data-product-profits]");
  await profits.getByText(pending).waitFor();
  assert.equal(await profits.getByText(/\d+ un/).count(), 0);
  await dialog.locator("[data-figure='Últimas 24h']").getByText(`lucro ${brl("0,00")} · 0 vendas`).waitFor();
  await dialog.getByRole("button", { name: "Fechar" }).click();

  // The financial report over the same period: its statement is whole, its breakdowns and its export wait; the goal's field is there.
  await openTab(page, "relatorios");
  const report = page.locator("[data-screen=FinancialReportScreen]");
  const revenueRow = report.locator("div.flex.justify-between", { hasText: "Receita de vendas" });
  await revenueRow.getByText(brl("50,00"), { exact: true }).waitFor();
  await report.getByText(pending).first().waitFor();
  await report.getByLabel("Meta mensal de lucro").waitFor();
  assert.equal(await report.getByRole("button", { name: "Exportar CSV" }).isDisabled(), true);
  await report.getByText(waitText).waitFor();

  // The customers' totals are whole, the older sale from the summaries; a customer's card, with their purchases and points, waits.
  await openTab(page, "clientes");
  const customers = page.locator("[data-screen=CustomersScreen]");
  await customers.locator(".app-kpi-card").filter({ hasText: "Cliente que mais gastou" }).getByText(brl("50,00"), { exact: true }).waitFor();
  await customers.getByText(pending).first().waitFor();

  history.release();
  // The list shows at once: the figures are whole once the last pending text goes.
  await page.locator("[data-screen=CustomersScreen]").getByText("Ana Souza").first().waitFor();
  await page.getByText(pending).first().waitFor({ state: "detached" });
  await openTab(page, "dashboard");
  await revenue.getByText(brl("50,00"), { exact: true }).waitFor();
  assert.equal(await page.getByText(pending).count(), 0);
  assert.equal(await screen.getByRole("button", { name: "Exportar relatório" }).isDisabled(), false);
  assert.equal(await screen.getByText(waitText).count(), 0);
  await revenue.locator(".app-kpi-card").click();
  const row = dialog.locator("[data-product-profits] [role=listitem]");
  await row.getByText("10 un").waitFor();
  await row.getByText(brl("50,00"), { exact: true }).waitFor();
  await dialog.getByRole("button", { name: "Fechar" }).click();
  await openTab(page, "relatorios");
  await revenueRow.getByText(brl("50,00"), { exact: true }).waitFor();
  assert.equal(await report.getByText(pending).count(), 0);
  assert.equal(await report.getByRole("button", { name: "Exportar CSV" }).isDisabled(), false);
  await context.close();
});
