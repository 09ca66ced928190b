// The generated three-year shop with its older history held back: the
// figures the database's summaries answer (the "Tudo" totals, customers'
// debts, the team's sales) equal the SQL over the same copy of the shop at
// once; each other screen shows "carregando histórico…" where its figure
// needs the older rows and no number there; the counter sells meanwhile; and
// once the history is in each figure equals the SQL.
import assert from "node:assert/strict";
import { after, before, test } from "node:test";
import { closeGeneratedShop, confirmInCash, copyOfGeneratedShop, holdOlderHistory, launchBrowser, openTab, runSql, startHost } from "./support.mjs";

// The history ends yesterday at 12:00 UTC, so the page's own clock sees all of
// it as past and its last 60 days as the recent history it reads at start.
const endDay = new Date(Date.now() - 86_400_000).toISOString().slice(0, 10);
const pending = "carregando histórico…";
const waitText = "Aguarde o histórico carregar para exportar.";
const brl = new Intl.NumberFormat("pt-BR", { style: "currency", currency: "BRL" });
const money = (value) => brl.format(value || 0);
const count = (value) => new Intl.NumberFormat("pt-BR", { maximumFractionDigits: 0 }).format(value);
/** A figure's place while it waits: the pending text and no amount, count or percentage. */
const showsANumber = (text) => /R\$|\d/.test(text);

// The shop's operators, signed in as the owner: the team panel shows their figures.
const operators = ["Ana", "Bruno", "Carla", "Diego"];
const operatorId = (name) => `op-${name.toLowerCase()}`;

let chrome;
let host;
let folder;
let page;
let context;
let history;
/** What the SQL over the copy says each figure is. */
const truth = {};

const select = (query, values = []) => runSql(host.url, query, values, "select");
const one = async (query, values) => (await select(query, values))[0];

/** Reads each figure's value from the copy, with SQL of its own. */
async function readTruth() {
  truth.shiftSales = (await one(
    `SELECT SUM((SELECT SUM(m.value) FROM movements m WHERE m.type = 'saida' AND m.date BETWEEN s.opened_at AND s.closed_at)) AS total
     FROM cash_sessions s WHERE s.closed_at IS NOT NULL AND s.closed_at <> ''`,
  )).total;
  const oldest = await one("SELECT opened_at, closed_at FROM cash_sessions WHERE closed_at IS NOT NULL ORDER BY opened_at LIMIT 1");
  truth.oldShift = await one(
    `SELECT COUNT(DISTINCT m.sale_id) AS sales,
            (SELECT SUM(p.value) FROM sale_payments p WHERE p.sale_id IN
               (SELECT sale_id FROM movements WHERE type = 'saida' AND date BETWEEN $1 AND $2)) AS paid
     FROM movements m WHERE m.type = 'saida' AND m.date BETWEEN $1 AND $2`,
    [oldest.opened_at, oldest.closed_at],
  );
  truth.oldShift.openedAt = oldest.opened_at;
  truth.payments = (await one("SELECT SUM(value) AS total FROM sale_payments")).total;
  truth.cards = await one(
    "SELECT SUM(COALESCE(gross_value, value)) AS gross, SUM(COALESCE(net_value, value)) AS net FROM sale_payments WHERE method IN ('credito', 'debito', 'cartao')",
  );
  truth.topProduct = await one(
    `SELECT SUM(m.qty) AS qty, SUM(m.value) AS revenue FROM movements m JOIN products p ON p.id = m.product_id
     WHERE m.type = 'saida' GROUP BY m.product_id ORDER BY SUM(m.value) - p.cost * SUM(m.qty) DESC LIMIT 1`,
  );
  truth.expenses = await one("SELECT COUNT(*) AS n, SUM(value) AS total FROM movements WHERE type = 'despesa'");
  truth.revenue = (await one("SELECT SUM(value) AS total FROM movements WHERE type = 'saida'")).total;
  truth.members = await select(
    `SELECT operator_name AS name, COUNT(*) AS sales, SUM(total) AS revenue FROM
       (SELECT sale_id, operator_name, SUM(value) AS total FROM movements WHERE type = 'saida' GROUP BY sale_id, operator_name)
     GROUP BY operator_name ORDER BY operator_name`,
  );
  // Each customer's purchases and store-credit debt (no customer payment is generated).
  const customers = `WITH sale_customer AS (SELECT DISTINCT sale_id, customer_id FROM movements WHERE type = 'saida' AND customer_id IS NOT NULL),
      purchases AS (SELECT customer_id, SUM(value) AS total FROM movements WHERE type = 'saida' AND customer_id IS NOT NULL GROUP BY customer_id),
      debts AS (SELECT sc.customer_id, SUM(p.value) AS debt FROM sale_payments p JOIN sale_customer sc ON sc.sale_id = p.sale_id
                WHERE p.method = 'fiado' GROUP BY sc.customer_id)
    SELECT c.id, c.name, c.credit_limit, COALESCE(pu.total, 0) AS purchases, COALESCE(d.debt, 0) AS debt
    FROM customers c LEFT JOIN purchases pu ON pu.customer_id = c.id LEFT JOIN debts d ON d.customer_id = c.id`;
  truth.debtor = await one(`SELECT * FROM (${customers}) WHERE credit_limit IS NOT NULL ORDER BY debt DESC LIMIT 1`);
  truth.customers = await one(`SELECT SUM(MAX(debt, 0)) AS fiado, MAX(purchases) AS top FROM (${customers})`);
  truth.topCustomer = (await one(`SELECT name FROM (${customers}) ORDER BY purchases DESC LIMIT 1`)).name;
  truth.product = await one(
    "SELECT id, name, barcode, price FROM products WHERE archived = 0 AND qty >= 1 AND barcode IS NOT NULL AND (promo_price IS NULL) ORDER BY barcode LIMIT 1",
  );
}

before(async () => {
  folder = copyOfGeneratedShop(endDay);
  host = await startHost({ QUINTAVO_DATA_DIR: folder });
  chrome = await launchBrowser();
  for (const [i, name] of operators.entries()) {
    await runSql(
      host.url,
      "INSERT INTO operators (id, name, pin, created_at, is_owner, role) VALUES ($1, $2, $3, '2020-01-01T00:00:00.000Z', $4, $5)",
      [operatorId(name), name, `${1000 + i}`, i === 0 ? 1 : 0, i === 0 ? "admin" : "seller"],
    );
  }

  await readTruth();

  context = await chrome.browser.newContext({ viewport: { width: 1440, height: 1000 } });
  await context.addInitScript((owner) => {
    localStorage.setItem("quintavo-tour-done", "1");
    localStorage.setItem("quintavo-seed-version", "4");
    localStorage.setItem("quintavo-category-fix-version", "2");
    localStorage.setItem("quintavo-active-operator", owner);
  }, operatorId(operators[0]));
  page = await context.newPage();
  page.on("pageerror", (error) => console.error("page error:", error.message));
  // A question on closing the register with a cart (as a shop would, it discards the cart).
  page.on("dialog", (dialog) => void dialog.accept());
  history = await holdOlderHistory(page);
  await page.goto(host.url);
  await page.getByTestId("shell").waitFor({ timeout: 60000 });
});

after(() => closeGeneratedShop({ history, context, chrome, host, folder }));

/** A scanner into the register's barcode field: the digits 2 ms apart, then Enter. */
async function scan(code) {
  await page.getByLabel("Código de barras (opcional)").focus();
  await page.keyboard.type(code, { delay: 2 });
  await page.keyboard.press("Enter");
}

/** The register opened with a scanned product and the customer with the largest debt chosen. */
async function registerForDebtor() {
  await closeLayers();
  await page.keyboard.press("n");
  const register = page.getByRole("dialog", { name: "Registrar venda" });
  await register.waitFor();
  await scan(truth.product.barcode);
  await register.getByText(/^\d+ no carrinho$/).waitFor();
  // The select lists its customers once it has the focus.
  const customer = register.locator("#sale-customer");
  await customer.focus();
  await customer.selectOption(truth.debtor.id);
  return register;
}

/** Closes what is open over the screens. */
async function closeLayers() {
  for (let i = 0; i < 3 && (await page.getByRole("dialog").count()) > 0; i++) await page.keyboard.press("Escape");
}

async function openScreen(tab, screen) {
  await closeLayers();
  await openTab(page, tab);
  const shown = page.locator(`[data-screen=${screen}]`);
  await shown.waitFor({ timeout: 20000 }).catch(async () => assert.fail(`${screen} did not show; the page shows ${await textOf(page.locator("main")).catch(() => "nothing")}`));
  return shown;
}

const kpi = (scope, label) => scope.locator(".app-kpi-card").filter({ hasText: label });
/** A row whose figures are KPI cards of a tab's screen, each found by its label, with what it shows once whole. */
const kpiRow = (name, tab, screen, cards) => ({
  name,
  async figures() {
    const shown = await openScreen(tab, screen);
    return cards().map(([label, text, options]) => [label, kpi(shown, label), text, options]);
  },
});
/** A label's line: the label and its value beside it. */
const lineOf = (scope, label) => scope.getByText(label, { exact: true }).locator("..");

/** The text an element shows, shortened, for a failure message. */
async function textOf(element) {
  const text = (await element.first().innerText({ timeout: 2000 })).replace(/\s+/g, " ").trim();
  return JSON.stringify(text.length > 300 ? `${text.slice(0, 300)}…` : text);
}

/** The text a figure shows, for a failure message; without the figure, what the screen shows. */
async function seen(figure) {
  return textOf(figure).catch(async () => `nothing (the element is not there; the screen shows ${await textOf(page.locator("main")).catch(() => "nothing")})`);
}

/**
 * Waits for `figure` to show the pending text and checks it shows no number;
 * with `orInstead`, the figure may be left out while that element shows the
 * pending text; lines matching `besides` are not the figure's.
 */
async function expectWaiting(row, what, figure, { orInstead, besides } = {}) {
  const place = orInstead ? figure.or(orInstead.locator("[data-history-pending]")) : figure;
  try {
    await place.getByText(pending).or(place.filter({ hasText: pending })).first().waitFor({ timeout: 20000 });
  } catch {
    assert.fail(`${row}: "${what}" should show "${pending}" while the history loads; it shows ${await seen(figure)}`);
  }
  if (orInstead && (await figure.count()) === 0) return;
  const text = (await figure.first().innerText()).split("\n").filter((line) => !besides?.test(line)).join("\n");
  assert.ok(!showsANumber(text.replaceAll(pending, "")), `${row}: "${what}" shows a number while the history loads: ${await seen(figure)}`);
}

/** Waits for `figure` (or its part `wholeIn`) to show `text`; `when` says when it should. */
async function expectWhole(row, what, place, text, { wholeIn } = {}, when = "once the history is in") {
  const figure = wholeIn ?? place;
  try {
    await figure.getByText(text, { exact: false }).first().waitFor({ timeout: 30000 });
  } catch {
    assert.fail(`${row}: "${what}" should show ${JSON.stringify(text)} ${when}; it shows ${await seen(figure)}`);
  }
  assert.ok(!(await figure.first().innerText()).includes(pending), `${row}: "${what}" still shows "${pending}"`);
}

/** The oldest closed shift's row of "Caixas anteriores": the list's last, scrolled to. */
async function oldestShift() {
  const screen = await openScreen("caixa", "CashRegisterScreen");
  await screen.getByRole("tab", { name: "Caixas anteriores" }).click();
  const rows = screen.getByTestId("cash-history-row");
  await rows.first().waitFor();
  await page.getByTestId("cash-history-rows").evaluate(async (list) => {
    for (let i = 0; i < 50; i++) {
      let el = list.parentElement;
      while (el && !(el.scrollHeight > el.clientHeight + 1 && /auto|scroll/.test(getComputedStyle(el).overflowY))) el = el.parentElement;
      const scroller = el ?? document.scrollingElement;
      scroller.scrollTop = scroller.scrollHeight;
      await new Promise((ok) => requestAnimationFrame(() => requestAnimationFrame(ok)));
    }
  });
  // The row shows its opening as "dd/mm, hh:mm" in local time.
  const opened = new Date(truth.oldShift.openedAt);
  const two = (n) => String(n).padStart(2, "0");
  const openedText = `${two(opened.getDate())}/${two(opened.getMonth() + 1)}, ${two(opened.getHours())}:${two(opened.getMinutes())}`;
  const last = rows.last();
  await last.getByText(openedText, { exact: true }).waitFor({ timeout: 20000 })
    .catch(async () => assert.fail(`Caixas anteriores: the last row should be the oldest shift, opened ${openedText}; it shows ${await seen(last)}`));
  return last;
}

// One row per screen: how to open it, then each figure's element with what it shows once whole.
const screens = [
  {
    name: "Caixas anteriores",
    async figures() {
      const screen = await openScreen("caixa", "CashRegisterScreen");
      await screen.getByRole("tab", { name: "Caixas anteriores" }).click();
      const differences = screen.getByText("Diferença média por operador", { exact: true }).locator("..");
      return [
        ["Vendas no período", kpi(screen, "Vendas no período"), money(truth.shiftSales)],
        ["Diferença média por operador", differences, operators[0]],
      ];
    },
  },
  {
    name: "a linha de um caixa antigo",
    async figures() {
      const sales = (await oldestShift()).getByText("VENDAS", { exact: true }).locator("..");
      return [
        ["VENDAS", sales, money(truth.oldShift.paid)],
        ["VENDAS", sales, `${count(truth.oldShift.sales)} vendas`],
      ];
    },
  },
  {
    name: "a conferência de um caixa antigo",
    async figures() {
      await (await oldestShift()).getByRole("button", { name: "Ver conferência →" }).click();
      const report = page.getByRole("dialog").last();
      await report.waitFor();
      const summary = report.getByTestId("conference-summary");
      return [
        ["Total de vendas", lineOf(summary, "Total de vendas"), money(truth.oldShift.paid)],
        ["Vendas do turno", report.getByText(/^Vendas do turno/).locator(".."), `Vendas do turno (${count(truth.oldShift.sales)})`],
      ];
    },
  },
  {
    name: "Meio de pagamento",
    async figures() {
      const screen = await openScreen("caixa", "CashRegisterScreen");
      await screen.getByRole("tab", { name: "Meio de pagamento" }).click();
      return [["Total recebido", kpi(screen, "Total recebido"), money(truth.payments)]];
    },
  },
  kpiRow("Recebíveis", "recebiveis", "ReceivablesScreen", () => [
    ["Bruto no período", money(truth.cards.gross)],
    ["Líquido previsto", money(truth.cards.net)],
  ]),
  {
    name: 'o "Lucro por produto" do faturamento',
    async figures() {
      const screen = await openScreen("dashboard", "DashboardScreen");
      // Seven days are recent: the card shows at once; its dialog reads every sale.
      await screen.getByRole("group", { name: "Período" }).getByRole("button", { name: "7 dias" }).click();
      await page.locator("[data-kpi=revenue]").locator(".app-kpi-card").click();
      const dialog = page.getByRole("dialog", { name: "Faturamento — detalhes" });
      await dialog.waitFor();
      const section = dialog.getByText("Lucro por produto", { exact: true }).locator("..");
      const first = { wholeIn: section.getByRole("listitem").first() };
      return [
        ["o primeiro produto", section, `${count(truth.topProduct.qty)} un`, first],
        ["o primeiro produto", section, money(truth.topProduct.revenue), first],
      ];
    },
  },
  kpiRow("Despesas", "despesas", "ExpensesScreen", () => [
    ["Total geral", money(truth.expenses.total)],
    ["Total geral", `${count(truth.expenses.n)} lançamentos`],
  ]),
  {
    name: "a equipe",
    async figures() {
      await closeLayers();
      await page.getByTitle("Quem está usando o caixa").click();
      const panel = page.getByTestId("team-panel");
      await panel.waitFor();
      return truth.members.map((m) => [
        `${m.name}`,
        panel.locator(`[data-operator="${operatorId(m.name)}"]`).locator("xpath=../.."),
        `${count(m.sales)} vendas · ${money(m.revenue)}`,
        // The audit log is read whole at start: its line is no figure of the history.
        { besides: /^(Última ação|Último acesso):/, summed: true },
      ]);
    },
  },
  {
    name: "o cliente da venda",
    async figures() {
      const register = await registerForDebtor();
      const debt = Math.max(0, truth.debtor.debt);
      return [
        ["Fiado em aberto", lineOf(register, "Fiado em aberto"), money(debt), { summed: true }],
        ["Limite disponível", lineOf(register, "Limite disponível"), money(Math.max(0, truth.debtor.credit_limit - debt)), { summed: true }],
        ["Pontos de fidelidade", register.getByText(/Pontos de fidelidade/).first(), `saldo: ${count(Math.floor(truth.debtor.purchases))}`],
      ];
    },
  },
  {
    name: 'o painel "Tudo"',
    async figures() {
      const screen = await openScreen("dashboard", "DashboardScreen");
      await screen.getByRole("group", { name: "Período" }).getByRole("button", { name: "Tudo" }).click();
      return [["Faturamento", page.locator("[data-kpi=revenue]"), money(truth.revenue), { summed: true }]];
    },
  },
  kpiRow("Clientes", "clientes", "CustomersScreen", () => [
    ["Total em fiado", money(truth.customers.fiado), { summed: true }],
    ["Cliente que mais gastou", money(truth.customers.top), { summed: true }],
  ]),
  {
    name: "o relatório financeiro",
    async figures() {
      const screen = await openScreen("relatorios", "FinancialReportScreen");
      await screen.getByRole("button", { name: "Tudo", exact: true }).click();
      const statement = screen.getByText("Demonstrativo do resultado", { exact: true }).locator("..");
      return [
        ["Receita de vendas", statement, money(truth.revenue), { summed: true }],
        ["Despesas operacionais", statement, money(-truth.expenses.total), { summed: true }],
      ];
    },
  },
];

test("the older history is held at start", async () => {
  await page.waitForFunction(() => true);
  assert.ok(history.held() >= 1, "no read of the older history was held");
});

test("while the history loads, the counter sells a scanned product in cash and shows the receipt", async () => {
  await closeLayers();
  const before = (await one("SELECT COUNT(DISTINCT sale_id) AS n FROM movements WHERE type = 'saida'")).n;
  await page.keyboard.press("n");
  const register = page.getByRole("dialog", { name: "Registrar venda" });
  await register.waitFor();
  await scan(truth.product.barcode);
  await page.getByText("1 no carrinho", { exact: true }).waitFor();
  const receipt = await confirmInCash(page);
  await receipt.getByText(money(truth.product.price)).first().waitFor();
  assert.equal((await one("SELECT COUNT(DISTINCT sale_id) AS n FROM movements WHERE type = 'saida'")).n, before + 1);
  const sale = await one("SELECT sale_id FROM movements WHERE type = 'saida' AND product_id = $1 ORDER BY date DESC LIMIT 1", [truth.product.id]);
  assert.deepEqual(await select("SELECT method, value FROM sale_payments WHERE sale_id = $1", [sale.sale_id]), [{ method: "dinheiro", value: truth.product.price }]);
  await closeLayers();
  // The figures the summaries answer count it at once.
  await readTruth();
});

for (const row of screens) {
  test(`while the history loads, ${row.name} waits where its figures need the older rows`, async () => {
    for (const [what, figure, text, options] of await row.figures()) {
      if (options?.summed) await expectWhole(row.name, what, figure, text, options, "from the summaries while the history loads");
      else await expectWaiting(row.name, what, figure, options);
    }
  });
}

test("while the history loads, a sale on store credit to the customer is decided on the debt the summaries give", async () => {
  const before = (await one("SELECT COUNT(*) AS n FROM sale_payments WHERE method = 'fiado'")).n;
  const register = await registerForDebtor();
  const available = Math.max(0, truth.debtor.credit_limit - Math.max(0, truth.debtor.debt));
  await register.getByRole("group", { name: "Forma de pagamento" }).getByRole("button", { name: "Fiado" }).click();
  await register.getByRole("button", { name: "Adicionar" }).last().click();
  if (truth.product.price > available) {
    // Past the limit the register refuses the store credit itself, with what is left of it.
    await register.getByText(`O limite disponível desse cliente é ${money(available)}.`).waitFor({ timeout: 20000 })
      .catch(async () => assert.fail(`the register: store credit past the limit should be refused with what is left; it shows ${await seen(register)}`));
  } else {
    await register.getByText("Pagamento completo", { exact: true }).waitFor({ timeout: 20000 })
      .catch(async () => assert.fail(`the register: the store-credit payment should be listed; it shows ${await seen(register)}`));
    await page.keyboard.press("F2");
    await page.keyboard.press("Enter");
    await page.getByRole("dialog", { name: "Recibo da venda" }).waitFor({ timeout: 20000 })
      .catch(async () => assert.fail(`the register: a store-credit sale within the limit should be written while the history loads; it shows ${await seen(register)}`));
  }
  const written = (await one("SELECT COUNT(*) AS n FROM sale_payments WHERE method = 'fiado'")).n;
  assert.equal(written, truth.product.price > available ? before : before + 1);
  await closeLayers();
});

test("while the history loads, the stock list, its search and quantities show", async () => {
  await closeLayers();
  await openTab(page, "estoque");
  const stock = page.getByTestId("stock-screen");
  await stock.waitFor();
  await page.getByRole("navigation", { name: "Menu do estoque" }).getByRole("button", { name: "Produtos" }).click();
  const cards = page.getByTestId("stock-cards");
  await cards.waitFor({ timeout: 20000 }).catch(async () => assert.fail(`the stock screen: the product list should show while the history loads; it shows ${await seen(stock)}`));
  const search = stock.getByPlaceholder(/Buscar/).first();
  await search.fill(truth.product.barcode);
  const found = page.locator(`[data-product="${truth.product.id}"]`);
  await found.waitFor({ timeout: 20000 }).catch(async () => assert.fail(`the stock screen: the search for ${truth.product.barcode} should find "${truth.product.name}"; it shows ${await seen(cards)}`));
  const { qty } = await one("SELECT qty FROM products WHERE id = $1", [truth.product.id]);
  const quantity = `${count(qty)} un`;
  await found.getByText(quantity).first().waitFor({ timeout: 20000 }).catch(async () => assert.fail(`the stock screen: "${truth.product.name}" should show its quantity ${quantity}; it shows ${await seen(found)}`));
  await search.fill("");
});

test("while the history loads, the dashboard's export says it waits", async () => {
  const screen = await openScreen("dashboard", "DashboardScreen");
  await screen.getByRole("group", { name: "Período" }).getByRole("button", { name: "Tudo" }).click();
  const exportButton = screen.getByRole("button", { name: /Exportar relatório/ });
  assert.ok(await exportButton.isDisabled(), "the dashboard: the export of a waiting figure is enabled");
  const title = await exportButton.getAttribute("title");
  assert.equal(title, waitText, `the dashboard: the waiting export's title should be "${waitText}"; it is ${JSON.stringify(title)}`);
  // A press on it says so where it was pressed.
  await exportButton.click({ force: true });
  await page.getByText(waitText).first().waitFor({ timeout: 20000 });
});

test("once the history is in", async () => {
  // Read after the counter's sale, which the whole figures count too.
  await readTruth();
  history.release();
  await page.waitForFunction(() => performance.getEntriesByName("quintavo:history").length > 0, null, { timeout: 0, polling: 250 });
});

for (const row of screens) {
  test(`once the history is in, ${row.name} shows the whole figures`, async () => {
    for (const [what, figure, text, options] of await row.figures()) await expectWhole(row.name, what, figure, text, options);
  });
}
