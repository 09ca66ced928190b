// The sales tab with the older history held back: a recent period's figures,
// list and exports at once; "Tudo"'s figures and every sale's line waiting,
// with no number in their place and the exports disabled, while its list,
// read from the database, shows every sale; then, once it is in, the figures
// the database gives.
import assert from "node:assert/strict";
import { after, before, test } from "node:test";
import { launchBrowser, openHeldHistoryPage, openTab, runSql, startHost } from "./support.mjs";

// Wednesday 12 March 2025, 15:00 in São Paulo.
const NOW = new Date("2025-03-12T15:00:00-03:00");
const daysAgo = (days) => new Date(NOW.getTime() - days * 86_400_000).toISOString();
const pending = "carregando histórico…";
const waitText = "Aguarde o histórico carregar para exportar.";
const money = new Intl.NumberFormat("pt-BR", { style: "currency", currency: "BRL" });

let chrome;
let host;

const sql = (query, values) => runSql(host.url, query, values);
const select = (query, values = []) => runSql(host.url, query, values, "select");

before(async () => {
  chrome = await launchBrowser();
  host = await startHost();
  await sql("INSERT OR IGNORE INTO categories (id, name, icon, color) VALUES ('cervejas', 'Cervejas', 'Beer', '#C9A15A')");
  await sql("INSERT INTO products (id, name, brand, category_id, cost, price, qty, unit) VALUES ('beer', 'Cerveja Lata', 'Brava', 'cervejas', 3, 5, 50, 'un')");
  const line = "INSERT INTO movements (id, type, product_id, qty, value, date, sale_id, operator_name) VALUES ($1, 'saida', 'beer', $2, $3, $4, $5, 'Rita')";
  const payment = "INSERT INTO sale_payments (id, sale_id, method, value, date) VALUES ($1, $2, $3, $4, $5)";
  // Inside the recent history: five days ago (20,00) and two days ago (12,50). Older: 90 and 400 days ago.
  const sales = [
    ["s1", 4, 20, 5, "dinheiro"],
    ["s2", 2, 12.5, 2, "pix"],
    ["s3", 6, 30, 90, "dinheiro"],
    ["s4", 3, 17.35, 400, "credito"],
  ];
  for (const [id, qty, value, days, method] of sales) {
    await sql(line, [`m-${id}`, qty, value, daysAgo(days), id]);
    await sql(payment, [`p-${id}`, id, method, value, daysAgo(days)]);
  }
});
after(async () => {
  await chrome?.close();
  await host?.stop();
});

test("the sales tab shows a recent period at once and waits for the older history only where a figure reads it", async () => {
  const { context, page, history } = await openHeldHistoryPage(chrome, host.url, NOW, { width: 1440, height: 1000 });
  await openTab(page, "vendas");
  const screen = page.locator("[data-screen=SalesHistoryScreen]");
  const figures = screen.locator("[data-period-figures]");
  const count = screen.locator("[data-list-count]");
  const periods = screen.getByRole("group", { name: "Período" });
  const csv = screen.getByRole("button", { name: "CSV" });
  const pdf = screen.getByRole("button", { name: "PDF", exact: true });

  // Thirty days (and the thirty before) lie inside the recent history: figures, list and exports at once.
  await figures.getByText(money.format(32.5), { exact: true }).first().waitFor();
  await count.getByText("2 de 2 vendas selecionadas").waitFor();
  assert.equal(await csv.isEnabled(), true);
  // Every sale's line waits.
  await screen.getByText(pending).first().waitFor();
  assert.equal(await screen.getByText(/vendas registradas/).count(), 0);
  assert.ok(history.held() >= 1);

  // "Tudo" reads the older sales: its figures and list wait, with no number in their place.
  await periods.getByRole("button", { name: "Tudo" }).click();
  await figures.getByText(pending).waitFor();
  assert.doesNotMatch(await figures.innerText(), /R\$|\d+ vendas?/);
  await count.getByText(pending).waitFor();
  for (const button of [csv, pdf]) {
    assert.equal(await button.isDisabled(), true);
    assert.equal(await button.getAttribute("title"), waitText);
  }
  await screen.getByText(waitText, { exact: true }).waitFor();
  // The list does not wait: the older sales are in it, newest first.
  await screen.locator("[data-sale]").nth(3).waitFor();
  assert.equal(await screen.locator("[data-sale]").count(), 4);
  assert.equal(history.held() >= 1, true);

  history.release();
  const [{ revenue, sales }] = await select("SELECT SUM(value) AS revenue, COUNT(DISTINCT sale_id) AS sales FROM movements WHERE type = 'saida'");
  await screen.getByText(`${sales} vendas registradas · ${money.format(revenue)} em histórico`).waitFor();
  await figures.getByText(money.format(revenue), { exact: true }).first().waitFor();
  await count.getByText(`${sales} de ${sales} vendas selecionadas`).waitFor();
  assert.equal(await screen.getByText(pending).count(), 0);
  assert.equal(await screen.getByText(waitText).count(), 0);
  assert.equal(await csv.isEnabled(), true);
  await context.close();
});
