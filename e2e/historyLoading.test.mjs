// Start-up with the older history held back: the counter and the recent
// periods at once, "carregando histórico…" where a figure needs the rest,
// then the full figure once it is in.
import assert from "node:assert/strict";
import { after, before, test } from "node:test";
import { holdHistory, launchBrowser, openTab, runSql, startHost } from "./support.mjs";

// Wednesday 12 March 2025, 15:00 in São Paulo.
const NOW = new Date("2025-03-12T15:00:00-03:00");
const daysAgo = (days) => new Date(NOW.getTime() - days * 86_400_000).toISOString();
const brl = (text) => `R$\u00a0${text}`;
const pending = "carregando histórico…";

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
  const context = await chrome.browser.newContext({ viewport: { width: 1440, height: 1000 }, timezoneId: "America/Sao_Paulo" });
  await context.addInitScript(() => {
    localStorage.setItem("quintavo-tour-done", "1");
    localStorage.setItem("quintavo-seed-version", "4");
    localStorage.setItem("quintavo-category-fix-version", "2");
  });
  const page = await context.newPage();
  await page.clock.setFixedTime(NOW);
  const history = await holdHistory(page);
  await page.goto(host.url);
  await page.getByTestId("shell").waitFor({ timeout: 60000 });
  await openTab(page, "dashboard");
  await page.locator("[data-screen=DashboardScreen]").waitFor();
  const periods = page.getByRole("group", { name: "Período" });
  const revenue = page.locator("[data-kpi=revenue]");

  // Seven days need only the recent history: shown at once.
  await periods.getByRole("button", { name: "7 dias" }).click();
  await revenue.getByText(brl("20,00"), { exact: true }).waitFor();
  await periods.getByRole("button", { name: "Tudo" }).click();
  const screen = page.locator("[data-screen=DashboardScreen]");
  await screen.getByText(pending).first().waitFor();
  assert.equal(await revenue.count(), 0);
  assert.ok(history.held() >= 1);

  // The customers' totals wait too.
  await openTab(page, "clientes");
  await page.locator("[data-screen=CustomersScreen]").getByText(pending).first().waitFor();

  history.release();
  await page.locator("[data-screen=CustomersScreen]").getByText("Ana Souza").first().waitFor();
  assert.equal(await page.getByText(pending).count(), 0);
  await openTab(page, "dashboard");
  await revenue.getByText(brl("50,00"), { exact: true }).waitFor();
  assert.equal(await page.getByText(pending).count(), 0);
  await context.close();
});
