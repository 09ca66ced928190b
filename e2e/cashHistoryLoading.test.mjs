// The cash screen, Recebíveis and Despesas with the older history held back:
// a recent shift and the open one at once, "carregando histórico…" where a
// figure reads older rows, its export refused until then; released, each
// figure equals the SQL over the same rows.
import assert from "node:assert/strict";
import { after, before, test } from "node:test";
import { launchBrowser, openHeldHistoryPage, openTab, runSql, startHost } from "./support.mjs";

// Wednesday 12 March 2025, 15:00 in São Paulo.
const NOW = new Date("2025-03-12T15:00:00-03:00");
const ago = (days, hours = 0) => new Date(NOW.getTime() - days * 86_400_000 - hours * 3_600_000).toISOString();
const brl = (value) => new Intl.NumberFormat("pt-BR", { style: "currency", currency: "BRL" }).format(value);
const pending = "carregando histórico…";
const exportWait = "Aguarde o histórico carregar para exportar.";

let chrome;
let host;
const sql = (query, values) => runSql(host.url, query, values);
const one = async (query) => Object.values((await runSql(host.url, query, [], "select"))[0])[0];

before(async () => {
  chrome = await launchBrowser();
  host = await startHost();
  await sql("INSERT OR IGNORE INTO categories (id, name, icon, color) VALUES ('cervejas', 'Cervejas', 'Beer', '#C9A15A')");
  await sql("INSERT INTO products (id, name, brand, category_id, cost, price, qty, unit) VALUES ('beer', 'Cerveja Lata', 'Brava', 'cervejas', 3, 5, 500, 'un')");
  const line = "INSERT INTO movements (id, type, product_id, qty, value, date, sale_id) VALUES ($1, 'saida', 'beer', 1, $2, $3, $1)";
  const pay = "INSERT INTO sale_payments (id, sale_id, method, value, gross_value, net_value, date) VALUES ($1, $1, $2, $3, $4, $5, $6)";
  const session = "INSERT INTO cash_sessions (id, opened_at, opening_amount, closed_at, counted_amount, operator) VALUES ($1, $2, $3, $4, $5, $6)";
  // Ninety days ago Ana's shift sold 30,00 in cash and counted it all; five days ago Bia's sold 20,00.
  await sql(session, ["old", ago(90, 6), 100, ago(90, -4), 130, "Ana"]);
  await sql(line, ["s1", 30, ago(90)]);
  await sql(pay, ["s1", "dinheiro", 30, null, null, ago(90)]);
  await sql(session, ["recent", ago(5, 6), 50, ago(5, -4), 70, "Bia"]);
  await sql(line, ["s2", 20, ago(5)]);
  await sql(pay, ["s2", "dinheiro", 20, null, null, ago(5)]);
  // The open shift, since yesterday: 5,00 in cash two hours ago.
  await sql(session, ["open", ago(1), 10, null, null, "Ana"]);
  await sql(line, ["s5", 5, ago(0, 2)]);
  await sql(pay, ["s5", "dinheiro", 5, null, null, ago(0, 2)]);
  // Card sales outside the shifts, one old and one recent.
  await sql(line, ["s3", 200, ago(100)]);
  await sql(pay, ["s3", "credito", 200, 200, 194, ago(100)]);
  await sql(line, ["s4", 50, ago(4)]);
  await sql(pay, ["s4", "credito", 50, 50, 48.5, ago(4)]);
  const expense = "INSERT INTO movements (id, type, value, categoria, description, date) VALUES ($1, 'despesa', $2, 'Energia', 'Luz', $3)";
  await sql(expense, ["e1", 40, ago(95)]);
  await sql(expense, ["e2", 10, ago(3)]);
});
after(async () => {
  await chrome?.close();
  await host?.stop();
});

test("the cash screen, Recebíveis and Despesas wait for the older history only where a figure reads it", async () => {
  const { context, page, history } = await openHeldHistoryPage(chrome, host.url, NOW, { width: 1440, height: 1000 });

  // The open shift opened inside the recent history: its figures at once.
  await openTab(page, "caixa");
  const cash = page.locator("[data-screen=CashRegisterScreen]");
  const summary = cash.getByTestId("cash-summary-lines");
  await summary.getByText(brl(15), { exact: true }).first().waitFor();
  assert.equal(await summary.getByText(pending).count(), 0);

  await cash.getByRole("tab", { name: /Caixas anteriores/ }).click();
  const rows = cash.getByTestId("cash-history-row");
  await rows.nth(1).waitFor();
  const [recent, old] = [rows.filter({ hasText: "Bia" }), rows.filter({ hasText: "Ana" })];
  assert.match(await recent.innerText(), /R\$\s20,00[\s\S]*1 venda[\s\S]*esperado R\$\s70,00[\s\S]*Conferido/);
  const oldText = await old.innerText();
  assert.ok(oldText.includes(pending), oldText);
  assert.doesNotMatch(oldText, /venda|esperado|Dif\.|Conferido|R\$\s0,00/);
  const overview = cash.getByTestId("cash-history-overview");
  assert.match(await overview.innerText(), /VENDAS NO PERÍODO\s*carregando histórico…/i);
  assert.equal(await cash.getByTestId("cash-operator-differences").innerText(), pending);

  // The old shift's conference waits, and so do its file and print.
  await old.getByRole("button", { name: /Ver conferência/ }).click();
  const conference = page.getByTestId("cash-conference");
  await conference.waitFor();
  assert.match(await conference.getByTestId("conference-summary").innerText(), /Total de vendas\s*carregando histórico…/);
  for (const name of [/Exportar conferência/, /Imprimir/]) {
    const button = conference.getByRole("button", { name });
    assert.equal(await button.isDisabled(), true);
    assert.equal(await button.getAttribute("title"), exportWait);
  }
  await conference.getByText(exportWait).waitFor();
  await page.keyboard.press("Escape");
  await conference.waitFor({ state: "detached" });

  await cash.getByRole("tab", { name: /Meio de pagamento/ }).click();
  const payments = cash.getByTestId("cash-payments");
  await payments.getByText(pending).first().waitFor();
  assert.doesNotMatch(await payments.innerText(), /R\$/);

  await openTab(page, "recebiveis");
  const receivables = page.locator("[data-screen=ReceivablesScreen]");
  await receivables.getByText(pending).first().waitFor();
  assert.doesNotMatch(await receivables.innerText(), /R\$/);

  await openTab(page, "despesas");
  const expenses = page.locator("[data-screen=ExpensesScreen]");
  await expenses.getByText(pending).first().waitFor();
  assert.doesNotMatch(await expenses.innerText(), /R\$|\d lançamento/);
  const exportButton = expenses.getByRole("button", { name: "Exportar CSV" });
  assert.equal(await exportButton.isDisabled(), true);
  assert.equal(await exportButton.getAttribute("title"), exportWait);
  await expenses.getByText(exportWait).waitFor();
  await expenses.getByRole("button", { name: "Nova despesa" }).first().waitFor();
  assert.ok(history.held() >= 1);

  history.release();
  const [count, spent] = [await one("SELECT COUNT(*) FROM movements WHERE type = 'despesa'"), await one("SELECT SUM(value) FROM movements WHERE type = 'despesa'")];
  await expenses.getByText(`${count} lançamentos · ${brl(spent)}`).waitFor();
  assert.equal(await exportButton.isDisabled(), false);

  await openTab(page, "recebiveis");
  const gross = await one("SELECT SUM(COALESCE(gross_value, value)) FROM sale_payments WHERE method IN ('credito', 'debito', 'cartao')");
  const net = await one("SELECT SUM(COALESCE(net_value, value)) FROM sale_payments WHERE method IN ('credito', 'debito', 'cartao')");
  await receivables.getByText(brl(gross), { exact: true }).first().waitFor();
  await receivables.getByText(brl(net), { exact: true }).first().waitFor();

  await openTab(page, "caixa");
  await cash.getByRole("tab", { name: /Meio de pagamento/ }).click();
  await payments.getByText(brl(await one("SELECT SUM(value) FROM sale_payments")), { exact: true }).first().waitFor();
  await cash.getByRole("tab", { name: /Caixas anteriores/ }).click();
  const shiftSales = await one(
    "SELECT SUM(m.value) FROM movements m JOIN cash_sessions c ON m.date BETWEEN c.opened_at AND c.closed_at WHERE m.type = 'saida'",
  );
  await overview.getByText(brl(shiftSales), { exact: true }).waitFor();
  assert.match(await rows.filter({ hasText: "Ana" }).innerText(), /R\$\s30,00[\s\S]*1 venda[\s\S]*esperado R\$\s130,00[\s\S]*Conferido/);
  assert.equal(await page.getByText(pending).count(), 0);
  await rows.filter({ hasText: "Ana" }).getByRole("button", { name: /Ver conferência/ }).click();
  await conference.waitFor();
  assert.match(await conference.getByTestId("conference-summary").innerText(), /Total de vendas\s*R\$\s30,00/);
  assert.equal(await conference.getByRole("button", { name: /Exportar conferência/ }).isDisabled(), false);
  await context.close();
});
