// Counts of a thousand and more carry their thousands mark: a shop with 2.000
// sales in one afternoon, 1.000 of them on store credit already overdue,
// 1.000 cancelled sales, 1.500 customers and 1.100 cash shifts closed with a
// difference is walked through the screens that count them, and no number of
// four digits or more may appear without its mark (dates, times, sale
// numbers and the version aside).
import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";
import { launchBrowser, openTab, runSql, startHost } from "./support.mjs";

// Wednesday 12 March 2025, 15:00 in São Paulo.
const NOW = new Date("2025-03-12T15:00:00-03:00");

let chrome;
let host;

const sql = (query, values) => runSql(host.url, query, values);
/** `n` rows of `insert`, its `select` over i = 1 … n. */
const rows = (n, insert, select) => sql(`${insert} WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < ${n}) ${select} FROM k`);
/** A letter for the SQL expression `n` (names carry no digits of their own). */
const letters = (n) => `substr('ABCDEFGHIJKLMNOPQRSTUVWXYZ', ((${n}) % 26) + 1, 1)`;
// Between 12:20 and 14:00 local time, in the same four-hour cell of the peak table.
const afternoon = "strftime('%Y-%m-%dT%H:%M:%fZ', '2025-03-12T17:00:00Z', '-' || (i % 100) || ' minutes')";

before(async () => {
  chrome = await launchBrowser();
  host = await startHost();
  await sql("INSERT OR IGNORE INTO categories (id, name, icon, color) VALUES ('cervejas', 'Cervejas', 'Beer', '#C9A15A')");
  await sql("INSERT INTO products (id, name, brand, category_id, cost, price, qty, unit, min_stock) VALUES ('beer', 'Lata', 'Brava', 'cervejas', 4, 10, 5000, 'un', 1)");
  await sql("INSERT INTO product_lots (id, product_id, qty_received, qty_remaining, cost, received_at, created_at) VALUES ('l1', 'beer', 7000, 5000, 4, '2025-03-01T12:00:00Z', '2025-03-01T12:00:00Z')");
  await sql(
    "INSERT INTO operators (id, name, pin, created_at, role, commission_pct, is_owner, active) VALUES ('op-rui', 'Rui', '', '2025-01-01T12:00:00Z', 'admin', 2, 0, 1)",
  );
  await rows(1500, "INSERT INTO customers (id, name, created_at)", `SELECT 'c' || i, 'Cliente ' || ${letters("i")} || ${letters("i / 26")} || ${letters("i / 676")}, '2025-01-05T12:00:00Z'`);
  // Every sale of R$ 10,00 by Rui; the first thousand on store credit of one customer, due yesterday.
  await rows(
    2000,
    "INSERT INTO movements (id, type, product_id, qty, value, date, sale_id, customer_id, operator_name)",
    `SELECT 'm' || i, 'saida', 'beer', 1, 10, ${afternoon}, 's' || i, CASE WHEN i <= 1000 THEN 'c1' ELSE NULL END, 'Rui'`,
  );
  await rows(
    2000,
    "INSERT INTO sale_payments (id, sale_id, method, value, date, due_date, reconciliation_status)",
    `SELECT 'p' || i, 's' || i, CASE WHEN i <= 1000 THEN 'fiado' ELSE 'credito' END, 10, ${afternoon}, CASE WHEN i <= 1000 THEN '2025-03-11' ELSE NULL END, 'pending'`,
  );
  await rows(1000, "INSERT INTO cancelled_sales (id, date, total, item_count, operator_name)", `SELECT 'x' || i, ${afternoon}, 10, 1, 'Rui'`);
  await rows(
    1100,
    "INSERT INTO cash_sessions (id, opened_at, closed_at, opening_amount, counted_amount, operator)",
    "SELECT 'cs' || i, strftime('%Y-%m-%dT%H:%M:%fZ', '2025-03-11T12:00:00Z', '-' || i || ' minutes'), strftime('%Y-%m-%dT%H:%M:%fZ', '2025-03-11T12:00:00Z', '-' || i || ' minutes', '+30 seconds'), 100, 90, 'Rui'",
  );
});
after(async () => {
  await chrome?.close();
  await host?.stop();
});

async function openApp() {
  const context = await chrome.browser.newContext({ viewport: { width: 1440, height: 1000 }, timezoneId: "America/Sao_Paulo" });
  await context.addInitScript(() => {
    localStorage.setItem("quintavo-tour-done", "1");
    localStorage.setItem("quintavo-seed-version", "4");
    localStorage.setItem("quintavo-category-fix-version", "2");
    localStorage.setItem("quintavo-active-operator", "op-rui");
  });
  const page = await context.newPage();
  await page.clock.setFixedTime(NOW);
  await page.goto(host.url);
  await page.getByTestId("shell").waitFor({ timeout: 60000 });
  return { context, page };
}

const months = "janeiro|fevereiro|março|abril|maio|junho|julho|agosto|setembro|outubro|novembro|dezembro";

/** The numbers of four digits or more in the window's text that carry no thousands mark, each with its surroundings. */
const ungrouped = (page) =>
  page.evaluate((monthNames) => {
    const text = document.body.innerText
      .replace(/\bv?\d+\.\d+\.\d+\b/g, "")
      .replace(/\b\d{1,2}\/\d{1,2}(\/\d{2,4})?\b/g, "")
      .replace(new RegExp(`(${monthNames})( de)? \\d{4}`, "gi"), "")
      .replace(/\b\d{1,2}:\d{2}(:\d{2})?\b/g, "")
      .replace(/\b\d{4}-\d{2}(-\d{2})?\b/g, "")
      // Sale numbers ("#S1100") are ids.
      .replace(/#[A-Z0-9]+/g, "");
    return [...text.matchAll(/[^\n]{0,25}(?<![\d.,])\d{4,}(?![\d.,])[^\n]{0,25}/g)].map((m) => m[0]);
  }, months);

async function assertGrouped(page, where, shown) {
  await page.getByText(shown, { exact: false }).first().waitFor();
  assert.deepEqual(await ungrouped(page), [], `${where}: counts without their thousands mark`);
}

describe("counts of a thousand and more", () => {
  test("the dashboard, the history, the cash, the customers, the receivables, the report and the team group their thousands", async () => {
    const { context, page } = await openApp();
    await openTab(page, "dashboard");
    await page.locator("[data-screen=DashboardScreen]").waitFor();
    await assertGrouped(page, "Painel", "1.000 vendas canceladas");

    await openTab(page, "vendas");
    await assertGrouped(page, "Vendas", "2.000");

    await openTab(page, "caixa");
    await page.getByRole("tab", { name: /Caixas anteriores/ }).click();
    await assertGrouped(page, "Caixas anteriores", "1.100");

    await openTab(page, "clientes");
    await assertGrouped(page, "Clientes", "1.500");

    await openTab(page, "recebiveis");
    await assertGrouped(page, "Recebíveis", "1.000 lançamentos");

    await openTab(page, "relatorios");
    await assertGrouped(page, "Relatório financeiro", "1.000 cobranças vencidas.");

    await page.getByTitle("Quem está usando o caixa").click();
    await page.getByTestId("team-panel").waitFor();
    await assertGrouped(page, "Equipe", "2.000 vendas");
    await context.close();
  });
});
