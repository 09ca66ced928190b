// The dashboard against the real host, on a small shop written through the
// bridge, in São Paulo time on a fixed day.
import assert from "node:assert/strict";
import { mkdirSync } from "node:fs";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { after, before, describe, test } from "node:test";
import { launchBrowser, runSql, startHost } from "./support.mjs";

const shots = join(dirname(fileURLToPath(import.meta.url)), "test-results");
// Wednesday 12 March 2025, 15:00 in São Paulo: day 12 of a 31-day month.
const NOW = new Date("2025-03-12T15:00:00-03:00");
const daysAgo = (days, hours = 0) => new Date(NOW.getTime() - days * 86_400_000 - hours * 3_600_000).toISOString();
const brl = (text) => `R$\u00a0${text}`;

let chrome;
let host;

const sql = (query, values) => runSql(host.url, query, values);

before(async () => {
  chrome = await launchBrowser();
  host = await startHost();
  await sql("INSERT OR IGNORE INTO categories (id, name, icon, color) VALUES ('cervejas', 'Cervejas', 'Beer', '#C9A15A'), ('outros', 'Outros', 'Package', '#8A2B3D')");
  const product = "INSERT INTO products (id, name, brand, category_id, cost, price, qty, unit, min_stock) VALUES ($1, $2, $3, $4, $5, $6, $7, 'un', $8)";
  await sql(product, ["beer", "Cerveja Lata", "Brava", "cervejas", 3, 5, 50, 10]);
  await sql(product, ["coal", "Carvão 3kg", "Fogo", "outros", 10, 20, 2, null]);
  // Minimum 0: low at 0, but nothing to restock up to.
  await sql(product, ["ice", "Gelo 5kg", "Polar", "outros", 2, 8, 0, 0]);
  const line = "INSERT INTO movements (id, type, product_id, qty, value, date, sale_id, payment_method) VALUES ($1, 'saida', $2, $3, $4, $5, $6, $7)";
  // This week: two sales, 50,00 at a cost of 28,00.
  await sql(line, ["m1", "beer", 4, 20, daysAgo(2), "s1", "dinheiro"]);
  await sql(line, ["m2", "coal", 1, 20, daysAgo(1), "s2", "pix"]);
  await sql(line, ["m3", "beer", 2, 10, daysAgo(1), "s2", "pix"]);
  // The week before: two sales, 30,00 at a cost of 16,00.
  await sql(line, ["m4", "beer", 2, 10, daysAgo(9), "s3", "dinheiro"]);
  await sql(line, ["m5", "coal", 1, 20, daysAgo(10), "s4", "dinheiro"]);
  const payment = "INSERT INTO sale_payments (id, sale_id, method, value, date) VALUES ($1, $2, $3, $4, $5)";
  await sql(payment, ["p1", "s1", "dinheiro", 20, daysAgo(2)]);
  await sql(payment, ["p2", "s2", "pix", 30, daysAgo(1)]);
  await sql(payment, ["p3", "s3", "dinheiro", 10, daysAgo(9)]);
  await sql(payment, ["p4", "s4", "dinheiro", 20, daysAgo(10)]);
  await sql("INSERT INTO movements (id, type, value, date, categoria, description) VALUES ('e1', 'despesa', 5, $1, 'Aluguel', 'Sala')", [daysAgo(1, 2)]);
  await sql("INSERT INTO movements (id, type, product_id, qty, value, date) VALUES ('l1', 'perda', 'beer', 1, 3, $1)", [daysAgo(0, 3)]);
  await sql("INSERT INTO cancelled_sales (id, date, total, item_count, operator_name, reason) VALUES ('c1', $1, 15, 2, 'Ana', 'Cliente desistiu')", [daysAgo(0, 5)]);
  await sql("INSERT INTO sales_goals (id, year_month, target) VALUES ('g1', '2025-03', 3000)");
});
after(async () => {
  await chrome?.close();
  await host?.stop();
});

async function openDashboard(theme = "light", context = null) {
  context ??= await chrome.browser.newContext({ viewport: { width: 1440, height: 1000 }, timezoneId: "America/Sao_Paulo" });
  await context.addInitScript((t) => {
    localStorage.setItem("quintavo-tour-done", "1");
    localStorage.setItem("quintavo-seed-version", "4");
    localStorage.setItem("quintavo-category-fix-version", "2");
    localStorage.setItem("quintavo-theme", t);
  }, theme);
  const page = await context.newPage();
  await page.clock.setFixedTime(NOW);
  await page.goto(host.url);
  await page.getByTestId("shell").waitFor({ timeout: 60000 });
  await showDashboard(page);
  return { context, page };
}

async function showDashboard(page) {
  await page.keyboard.press("4");
  const button = page.locator("[data-testid=sidebar] [data-tour=tab-dashboard]");
  if ((await button.count()) === 0) await page.getByTestId("more-button").click();
  await button.click();
  await page.locator("[data-screen=DashboardScreen]").waitFor();
}

const kpi = (page, id) => page.locator(`[data-kpi=${id}]`);

/** Waits until the card's animated number has settled on `value`. */
async function kpiShows(page, id, value, comparison) {
  const card = kpi(page, id);
  await card.getByText(value, { exact: true }).waitFor();
  if (comparison) await card.getByText(comparison, { exact: true }).waitFor();
  return card;
}

const blockOrder = (page) =>
  page.locator("[data-column]").evaluateAll((columns) => columns.map((c) => [...c.querySelectorAll("[data-block]")].map((b) => b.dataset.block)));

describe("the dashboard", () => {
  test("KPI values and the comparisons of the previous 7 days, and today's actions", async () => {
    const { context, page } = await openDashboard();
    await kpiShows(page, "stock", brl("170,00"));
    await kpiShows(page, "revenue", brl("50,00"), "+67%");
    await kpiShows(page, "expenses", brl("5,00"), "+100%");
    // 50 − 28 − 5 − 3 of losses; the comparison leaves losses out: 17 against 14.
    const net = await kpiShows(page, "netProfit", brl("14,00"), "+21%");
    await net.getByText("margem líquida: 28,0%").waitFor();
    await kpiShows(page, "cancelled", "1", "+100%");
    await kpi(page, "cancelled").getByText(brl("15,00")).waitFor();
    await kpiShows(page, "ticket", brl("25,00"), "+67%");
    await kpiShows(page, "sales", "2", "+0%");
    await kpiShows(page, "items", "7", "+133%");
    assert.equal(await page.getByText("vs. 7 dias anteriores").count(), 7);

    // The expenses' rise is bad news, drawn red; the revenue's rise green.
    const color = (id, text) => kpi(page, id).getByText(text, { exact: true }).evaluate((el) => getComputedStyle(el.parentElement).color);
    assert.notEqual(await color("expenses", "+100%"), await color("revenue", "+67%"));

    const actions = page.locator("[data-today-actions] [data-action]");
    assert.deepEqual(await actions.evaluateAll((rows) => rows.map((r) => r.querySelector(".text-sm").textContent)), [
      "2 produtos com estoque baixo",
      "1 venda cancelada",
      "Meta abaixo do ritmo esperado",
    ]);
    // 3.000 × 12 ÷ 31 − 80 of March's sales.
    await page.locator("[data-action=goal]").getByText(`${brl("1.081,29")} abaixo do ritmo de hoje.`).waitFor();
    await page.locator("[data-action=cancelled]").getByText(`${brl("15,00")} devolvidos ao estoque.`).waitFor();
    // Only the product without its own minimum counts: 20 × (5 − 2).
    await page.locator("[data-value-at-risk]").getByText(brl("60,00")).waitFor();

    // "Tudo" has no comparisons.
    await page.getByRole("group", { name: "Período" }).getByRole("button", { name: "Tudo" }).click();
    await kpiShows(page, "revenue", brl("80,00"));
    assert.equal(await page.getByText("vs. 7 dias anteriores").count(), 0);
    await context.close();
  });

  test("a block dropped on the free space below the shorter column's blocks goes to that column's end", async () => {
    const { context, page } = await openDashboard();
    // Tall enough to see both columns whole, so the drag needs no scrolling.
    await page.setViewportSize({ width: 1440, height: 2200 });
    const start = await blockOrder(page);
    assert.deepEqual(start, [["meta", "estoque"], ["tendencia", "movimentacoes"]]);
    const bottomOf = (column) =>
      page.locator(`[data-column="${column}"] [data-block]`).last().evaluate((el) => el.getBoundingClientRect().bottom);
    const [left, right] = [await bottomOf(0), await bottomOf(1)];
    const shorter = left < right ? 0 : 1;
    const taller = 1 - shorter;
    const column = page.locator(`[data-column="${shorter}"]`);
    const box = await column.boundingBox();
    // The free space: below the shorter column's last block, above the taller one's end.
    const freeY = (Math.min(left, right) + Math.max(left, right)) / 2 - box.y;
    assert.ok(freeY < box.height, "the shorter column does not reach the row's end");
    const moved = start[taller][0];
    await page.locator(`[data-drag-handle=${moved}]`).dragTo(column, { targetPosition: { x: box.width / 2, y: freeY } });
    const expected = [[...start[0]], [...start[1]]];
    expected[taller] = expected[taller].filter((id) => id !== moved);
    expected[shorter].push(moved);
    assert.deepEqual(await blockOrder(page), expected);
    await context.close();
  });

  test("each KPI dialog opens and closes", async () => {
    const { context, page } = await openDashboard();
    const dialogs = [
      ["stock", "Estoque — detalhes", "Itens mais valiosos em estoque"],
      ["revenue", "Faturamento — detalhes", "Lucro por produto"],
      ["expenses", "Despesas — detalhes", "Sala"],
      ["netProfit", "Lucro líquido — detalhes", "Perdas de estoque"],
      ["cancelled", "Vendas canceladas — detalhes", "Ana"],
    ];
    for (const [id, title, inside] of dialogs) {
      await kpi(page, id).locator(".app-kpi-card").click();
      const dialog = page.getByRole("dialog", { name: title });
      await dialog.getByText(inside, { exact: false }).first().waitFor();
      await dialog.getByRole("button", { name: "Fechar" }).click();
      await dialog.waitFor({ state: "detached" });
    }
    await context.close();
  });

  test("a block dragged to the other column and a pin survive a reload; screenshots in both themes", async () => {
    const { context, page } = await openDashboard();
    assert.deepEqual(await blockOrder(page), [["meta", "estoque"], ["tendencia", "movimentacoes"]]);
    await page.locator("[data-drag-handle=estoque]").dragTo(page.locator("[data-block=tendencia]"));
    await page.locator("[data-block=movimentacoes]").getByRole("button", { name: "Fixar no topo" }).click();
    const expected = [["meta"], ["movimentacoes", "estoque", "tendencia"]];
    assert.deepEqual(await blockOrder(page), expected);
    await page.reload();
    await page.getByTestId("shell").waitFor();
    await showDashboard(page);
    assert.deepEqual(await blockOrder(page), expected);
    await page.locator("[data-block=movimentacoes]").getByRole("button", { name: "Desafixar bloco" }).waitFor();
    await page.locator("[data-block=movimentacoes]").getByText("Venda cancelada · 2 itens").waitFor();

    // Every block, for the pictures.
    await page.getByRole("button", { name: "Restaurar layout" }).click();
    await page.getByRole("button", { name: "Ver análises" }).click();
    assert.deepEqual(await blockOrder(page), [["meta", "estoque", "clientes"], ["tendencia", "vendas", "movimentacoes"]]);
    mkdirSync(shots, { recursive: true });
    await kpiShows(page, "revenue", brl("50,00"));
    await page.setViewportSize({ width: 1440, height: 2700 });
    await page.screenshot({ path: join(shots, "dashboard-light.png"), fullPage: true });
    await context.close();

    const dark = await openDashboard("dark");
    await kpiShows(dark.page, "revenue", brl("50,00"));
    await dark.page.getByRole("button", { name: "Ver análises" }).click();
    await dark.page.locator("[data-block=vendas]").waitFor();
    await dark.page.setViewportSize({ width: 1440, height: 2700 });
    await dark.page.screenshot({ path: join(shots, "dashboard-dark.png"), fullPage: true });
    await dark.context.close();
  });
});
