// The register's customer, the team panel and Clientes with the older history
// held back: the counter sells at once; the debts, the limit and the team's
// sales are whole from the database's summaries, and a sale on store credit is
// decided on them; the figures that need the older rows themselves (points, a
// customer's card) show "carregando histórico…" and no number; released, each
// figure equals the SQL over the same shop.
import assert from "node:assert/strict";
import { after, before, test } from "node:test";
import { launchBrowser, openHeldHistoryPage, openTab, runSql, startHost } from "./support.mjs";

const pending = "carregando histórico…";
const waitText = "Aguardando o histórico do cliente…";
const brl = (value) => new Intl.NumberFormat("pt-BR", { style: "currency", currency: "BRL" }).format(value);
const daysAgo = (days) => new Date(Date.now() - days * 86_400_000).toISOString();
const barcode = "7890000000017";

let chrome;
let host;
const sql = (query, values) => runSql(host.url, query, values);
const select = (query, values) => runSql(host.url, query, values, "select");

before(async () => {
  chrome = await launchBrowser();
  host = await startHost();
  await sql("INSERT OR IGNORE INTO categories (id, name, icon, color) VALUES ('cervejas', 'Cervejas', 'Beer', '#C9A15A')");
  await sql("INSERT INTO products (id, name, brand, category_id, cost, price, qty, unit, barcode) VALUES ('beer', 'Cerveja Lata', 'Brava', 'cervejas', 3, 10, 100, 'un', $1)", [barcode]);
  await sql("INSERT INTO operators (id, name, pin, created_at, role, is_owner, active) VALUES ('rita', 'Dona Rita', 'x', $1, 'admin', 1, 1)", [daysAgo(400)]);
  await sql("INSERT INTO customers (id, name, phone, credit_limit, created_at) VALUES ('ana', 'Ana Souza', '(11) 98888-0000', 200, $1)", [daysAgo(400)]);
  const line = "INSERT INTO movements (id, type, product_id, qty, value, date, sale_id, customer_id, operator_name) VALUES ($1, 'saida', 'beer', $2, $3, $4, $5, 'ana', 'Dona Rita')";
  const payment = "INSERT INTO sale_payments (id, sale_id, method, value, date) VALUES ($1, $2, $3, $4, $5)";
  // Ninety days ago, older than the recent history: 150,00 on store credit. Five days ago: 20,00 in cash.
  await sql(line, ["m-old", 15, 150, daysAgo(90), "s-old"]);
  await sql(payment, ["p-old", "s-old", "fiado", 150, daysAgo(90)]);
  await sql(line, ["m-new", 2, 20, daysAgo(5), "s-new"]);
  await sql(payment, ["p-new", "s-new", "dinheiro", 20, daysAgo(5)]);
});
after(async () => {
  await chrome?.close();
  await host?.stop();
});

/** What the shop's SQL says of Ana and of Dona Rita's sales. */
async function stored() {
  const [{ debt }] = await select(
    `SELECT (SELECT COALESCE(SUM(value), 0) FROM sale_payments WHERE method = 'fiado'
              AND sale_id IN (SELECT sale_id FROM movements WHERE customer_id = 'ana'))
          - (SELECT COALESCE(SUM(value), 0) FROM customer_payments WHERE customer_id = 'ana') AS debt`,
  );
  const [{ purchases }] = await select("SELECT COALESCE(SUM(value), 0) AS purchases FROM movements WHERE type = 'saida' AND customer_id = 'ana'");
  const [{ sales, revenue }] = await select("SELECT COUNT(DISTINCT sale_id) AS sales, SUM(value) AS revenue FROM movements WHERE type = 'saida' AND operator_name = 'Dona Rita'");
  return { debt, points: Math.floor(purchases), sales, revenue };
}

const register = (page) => page.getByRole("dialog", { name: "Registrar venda" });
const confirm = (page) => register(page).getByRole("button", { name: /^(Registrando\.\.\.|Confirmar venda|Adicione produtos|Falta pagar .*|Aguardando .*)$/ });
/** The text of the box under a caption of the register's customer panel. */
const box = (page, caption) => register(page).getByText(caption, { exact: true }).locator("xpath=..").innerText();
const flat = (text) => text.replace(/\s+/g, " ").trim();

async function sellOne(page, { customer = null, method = "Dinheiro" } = {}) {
  await page.getByLabel("Código de barras (opcional)").focus();
  await page.keyboard.type(barcode, { delay: 2 });
  await page.keyboard.press("Enter");
  await register(page).getByTestId("cart-row").first().waitFor();
  if (customer) {
    const field = page.getByLabel("Cliente (opcional)");
    await field.focus();
    await field.selectOption(customer);
  }
  await register(page).getByRole("button", { name: method, exact: true }).click();
  await page.keyboard.press("F4");
  await page.keyboard.press("Enter");
  await register(page).getByText("Pagamento completo", { exact: true }).waitFor();
}

async function confirmSale(page) {
  await confirm(page).getByText("Confirmar venda").waitFor();
  await confirm(page).click();
  const receipt = page.getByRole("dialog", { name: "Recibo da venda" });
  await receipt.waitFor();
  await receipt.getByRole("button", { name: "Fechar" }).click();
  await receipt.waitFor({ state: "detached" });
}

/** Each screen's figures over the whole history: what it shows while they wait, then once they are whole. */
const screens = [
  {
    name: "Clientes",
    async open(page) {
      await openTab(page, "clientes");
      return page.locator("[data-screen=CustomersScreen]");
    },
    async held(screen, figures) {
      await screen.getByText("(11) 98888-0000").waitFor();
      await screen.locator(".app-kpi-card", { hasText: "Total em fiado" }).getByText(brl(figures.debt), { exact: true }).waitFor();
      const card = flat(await screen.locator("[data-customer=ana]").locator("xpath=..").innerText());
      assert.ok(card.includes("Ana Souza") && card.includes(pending), card);
      assert.doesNotMatch(card, /R\$|compra|ponto|deve/);
    },
    async whole(screen, figures) {
      await screen.locator(".app-kpi-card", { hasText: "Total em fiado" }).getByText(brl(figures.debt), { exact: true }).waitFor();
      const card = flat(await screen.locator("[data-customer=ana]").locator("xpath=..").innerText());
      assert.ok(card.includes(flat(`deve ${brl(figures.debt)}`)), card);
      assert.ok(card.includes(`${figures.points} pontos`), card);
    },
  },
  {
    name: "the team panel",
    async open(page) {
      await page.getByTitle("Quem está usando o caixa").click();
      return page.getByTestId("team-panel").locator("div.rounded-2xl", { has: page.locator("[data-operator=rita]") });
    },
    async held(card, figures) {
      await this.whole(card, figures);
    },
    async whole(card, figures) {
      const own = `${figures.sales} ${figures.sales === 1 ? "venda" : "vendas"} · ${brl(figures.revenue)}`;
      await card.getByText(own, { exact: true }).waitFor();
    },
    async close(page) {
      await page.getByTestId("team-panel").getByRole("button", { name: "Fechar" }).first().click();
      await page.getByTestId("team-panel").waitFor({ state: "detached" });
    },
  },
];

test("the counter sells at once, the debts and the team's sales are whole from the summaries, a sale on store credit is decided on them, the points wait", async () => {
  const storage = { "quintavo-active-operator": "rita" };
  const { context, page, history } = await openHeldHistoryPage(chrome, host.url, null, { width: 1440, height: 1000 }, storage);

  const start = await stored();
  assert.deepEqual(start, { debt: 150, points: 170, sales: 2, revenue: 170 });
  for (const screen of screens) {
    await screen.held(await screen.open(page), start);
    await screen.close?.(page);
  }
  assert.ok(history.held() >= 1);

  // A cash sale without a customer never waits.
  await page.keyboard.press("n");
  await register(page).waitFor();
  await sellOne(page);
  await confirmSale(page);

  // Ana's debt and limit are whole, the older sale from the summaries; her points wait; her sale on store credit needs only the debt.
  await sellOne(page, { customer: "ana", method: "Fiado" });
  await register(page).getByText(`Pontos de fidelidade — saldo: ${pending}`).waitFor();
  assert.deepEqual(
    [flat(await box(page, "Fiado em aberto")), flat(await box(page, "Limite disponível"))],
    [flat(`Fiado em aberto ${brl(150)}`), flat(`Limite disponível ${brl(200 - 150)}`)],
  );
  await confirmSale(page);
  assert.ok(history.held() >= 1);
  assert.equal(await page.getByText(waitText).count(), 0);
  assert.deepEqual(
    await select("SELECT p.value FROM sale_payments p JOIN movements m ON m.sale_id = p.sale_id WHERE p.method = 'fiado' AND p.sale_id <> 's-old' AND m.customer_id = 'ana'"),
    [{ value: 10 }],
  );
  await page.keyboard.press("Escape");
  await register(page).waitFor({ state: "detached" });

  history.release();
  const after = await stored();
  assert.deepEqual(after, { debt: 160, points: 180, sales: 4, revenue: 190 });
  for (const screen of screens) {
    await screen.whole(await screen.open(page), after);
    await screen.close?.(page);
  }
  assert.equal(await page.getByText(pending).count(), 0);
  await context.close();
});
