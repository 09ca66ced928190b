// The finance screens against the real host, in São Paulo time on a fixed day.
import assert from "node:assert/strict";
import { existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { after, before, describe, test } from "node:test";
import { launchBrowser, runSql, startHost } from "./support.mjs";

const shots = join(dirname(fileURLToPath(import.meta.url)), "test-results");
// Monday 10 March 2025, 15:00 in São Paulo.
const NOW = new Date("2025-03-10T15:00:00-03:00");

let chrome;
let host;
let scratch;
before(async () => {
  scratch = mkdtempSync(join(tmpdir(), "quintavo-finance-e2e-"));
  host = await startHost({ QUINTAVO_DIALOG_QUEUE: join(scratch, "dialogs.json"), QUINTAVO_OPENER_LOG: join(scratch, "opened.txt") });
  chrome = await launchBrowser();
});
after(async () => {
  await chrome?.close();
  await host?.stop();
  if (scratch) rmSync(scratch, { recursive: true, force: true });
});

async function openApp(theme = "light") {
  const context = await chrome.browser.newContext({ viewport: { width: 1280, height: 900 }, timezoneId: "America/Sao_Paulo" });
  await context.addInitScript((t) => {
    localStorage.setItem("quintavo-tour-done", "1");
    localStorage.setItem("quintavo-theme", t);
  }, theme);
  const page = await context.newPage();
  await page.clock.setFixedTime(NOW);
  await page.goto(host.url);
  await page.getByTestId("shell").waitFor({ timeout: 60000 });
  return { context, page };
}

/** Leaves the sales wide view and opens a tab from the sidebar, unfolding "Mais" when needed. */
async function openTab(page, id) {
  await page.keyboard.press("4");
  const button = page.locator(`[data-testid=sidebar] [data-tour=tab-${id}]`);
  if ((await button.count()) === 0) await page.getByTestId("more-button").click();
  await button.click();
  assert.equal(await page.getByTestId("shell").getAttribute("data-active-tab"), id);
}

/** The next save dialog answers this path; resolves with the file's text once written. */
async function exportTo(page, name, click) {
  const path = join(scratch, name);
  writeFileSync(join(scratch, "dialogs.json"), JSON.stringify([path]));
  await click();
  for (let i = 0; i < 100 && !existsSync(path); i++) await page.waitForTimeout(100);
  return readFileSync(path, "utf8");
}

const sql = (query, values, command) => runSql(host.url, query, values, command);

describe("bills and expenses", () => {
  test("a bill of 100,00 in 3; paying 1/3 records its expense; both files exported", async () => {
    const { context, page } = await openApp();
    await openTab(page, "contas");
    const screen = page.locator("[data-screen=BillsScreen]");
    await screen.getByText("Nenhuma conta em aberto encontrada").waitFor();

    await screen.getByRole("button", { name: "Nova conta" }).first().click();
    const form = page.getByRole("dialog");
    await form.getByLabel("Descrição").fill("Aluguel");
    await form.getByLabel("Valor (R$)").fill("100");
    await form.getByLabel("Vencimento").fill("2025-03-10");
    await form.getByLabel("Parcelas").fill("0");
    await form.getByText("Informe de 1 a 48 parcelas").waitFor();
    assert.equal(await form.getByRole("button", { name: "Salvar conta" }).isDisabled(), true);
    await form.getByLabel("Parcelas").fill("3");
    await form.getByRole("button", { name: "Salvar conta" }).click();
    await form.waitFor({ state: "detached" });

    for (const i of [1, 2, 3]) await screen.getByText(`Aluguel (${i}/3)`).waitFor();
    await screen.getByText("Vence hoje · vence em 10/03/2025").waitFor();
    await screen.getByText("3 em aberto · R$ 100,00").waitFor();

    const first = screen.locator("div.flex", { has: page.locator("text=Aluguel (1/3)") }).filter({ has: page.getByRole("button", { name: "Marcar como paga" }) }).last();
    await first.getByRole("button", { name: "Marcar como paga" }).click();
    const paid = screen.getByLabel("Pagas");
    await paid.getByText("Aluguel (1/3)").waitFor();
    await paid.getByText("pago em 10/03, 15:00").waitFor();
    await screen.getByText("Gasto por categoria (contas pagas)").waitFor();
    mkdirSync(shots, { recursive: true });
    writeFileSync(join(shots, "bills-light.png"), await page.screenshot({ fullPage: true }));

    const bills = await exportTo(page, "contas.csv", () => screen.getByRole("button", { name: "Exportar CSV" }).click());
    assert.equal(bills.charCodeAt(0), 0xfeff);
    const rows = bills.slice(1).split("\r\n");
    assert.equal(rows[0], "descricao;categoria;fornecedor;valor;vencimento;status;forma_pagamento;recorrente;pago_em;observacoes");
    assert.deepEqual(rows.slice(1), [
      "Aluguel (1/3);;;33.33;2025-03-10;paga;;não;\"10/03/2025, 15:00:00\";",
      "Aluguel (2/3);;;33.33;2025-04-10;aberta;;não;;",
      "Aluguel (3/3);;;33.34;2025-05-10;aberta;;não;;",
      "",
    ]);

    await openTab(page, "despesas");
    const expenses = page.locator("[data-screen=ExpensesScreen]");
    await expenses.getByLabel("Despesas").getByText("Contas a pagar", { exact: true }).waitFor();
    await expenses.getByText("-R$ 33,33").waitFor();
    const csv = await exportTo(page, "despesas.csv", () => expenses.getByRole("button", { name: "Exportar CSV" }).click());
    assert.equal(csv, "\ufeffcategoria;descricao;valor;data\r\nContas a pagar;Aluguel (1/3);33.33;\"10/03/2025, 15:00:00\"\r\n");
    await context.close();

    const dark = await openApp("dark");
    await openTab(dark.page, "contas");
    await dark.page.locator("[data-screen=BillsScreen]").getByText("Aluguel (2/3)").waitFor();
    writeFileSync(join(shots, "bills-dark.png"), await dark.page.screenshot({ fullPage: true }));
    await dark.context.close();
  });
});

describe("typed dates", () => {
  test("an expense dated outside 2000–2100 is refused with the form kept, then stored once corrected", async () => {
    const { context, page } = await openApp();
    await openTab(page, "despesas");
    const expenses = page.locator("[data-screen=ExpensesScreen]");
    const before = (await sql("SELECT COUNT(*) AS n FROM movements WHERE type = 'despesa'", [], "select"))[0].n;
    await expenses.getByRole("button", { name: "Nova despesa" }).first().click();
    const form = page.getByRole("dialog");
    await form.getByLabel("Valor (R$)").pressSequentially("42");
    await form.getByLabel("Descrição (opcional)").pressSequentially("Gelo do fim de semana");
    for (const day of ["275760-09-13", "0001-01-01", "2101-01-01"]) {
      await form.getByLabel("Data da despesa").fill(day);
      await form.getByRole("button", { name: "Lançar despesa" }).click();
      const toast = page.getByTestId("toast");
      await toast.getByText("Data inválida: informe um ano entre 2000 e 2100.").waitFor();
      assert.equal(await form.getByLabel("Valor (R$)").inputValue(), "42");
      assert.equal(await form.getByLabel("Descrição (opcional)").inputValue(), "Gelo do fim de semana");
      await toast.waitFor({ state: "detached" });
    }
    assert.equal((await sql("SELECT COUNT(*) AS n FROM movements WHERE type = 'despesa'", [], "select"))[0].n, before);

    await form.getByLabel("Data da despesa").fill("2025-03-08");
    await form.getByRole("button", { name: "Lançar despesa" }).click();
    await form.waitFor({ state: "detached" });
    const [stored] = await sql("SELECT value, date FROM movements WHERE description = 'Gelo do fim de semana'", [], "select");
    assert.deepEqual(stored, { value: 42, date: "2025-03-08T15:00:00.000Z" });
    await context.close();
    // The report's test below counts the expenses of this host's shop.
    await sql("DELETE FROM movements WHERE description = 'Gelo do fim de semana'");
  });
});

describe("customers and store credit", () => {
  test("a fiado sale shows the debt; the WhatsApp reminder; paying clears it", async () => {
    await sql(
      `INSERT INTO customers (id, name, phone, notes, created_at) VALUES ('cus-bia', 'Bia', '(11) 98765-4321', NULL, '2025-01-05T12:00:00Z')`,
    );
    const at = "2025-03-08T18:00:00Z";
    await sql(
      `INSERT INTO movements (id, type, product_id, qty, value, date, sale_id, payment_method, customer_id)
       VALUES ('mv-1', 'saida', 'prod-x', 2, 80, $1, 'sale-0000f1', 'fiado', 'cus-bia')`,
      [at],
    );
    await sql(`INSERT INTO sale_payments (id, sale_id, method, value, date) VALUES ('pay-f1', 'sale-0000f1', 'fiado', 80, $1)`, [at]);

    const { context, page } = await openApp();
    await openTab(page, "clientes");
    const screen = page.locator("[data-screen=CustomersScreen]");
    await screen.getByText("deve R$ 80,00").waitFor();
    await screen.getByText("1 compra · última em 08/03, 15:00").waitFor();
    mkdirSync(shots, { recursive: true });
    writeFileSync(join(shots, "customers-light.png"), await page.screenshot({ fullPage: true }));

    await screen.getByRole("button", { name: "Cobrar por WhatsApp" }).click();
    const log = join(scratch, "opened.txt");
    for (let i = 0; i < 50 && !existsSync(log); i++) await page.waitForTimeout(100);
    const link = new URL(readFileSync(log, "utf8").trim());
    assert.equal(link.origin + link.pathname, "https://wa.me/5511987654321");
    assert.equal(
      link.searchParams.get("text"),
      "Olá, Bia! Tudo bem?\n\nPassando pra lembrar que está em aberto um saldo de R$\u00a080,00 na Quintavo.\n\n" +
        "Qualquer dúvida ou pra combinar o pagamento, é só chamar por aqui. Obrigado!",
    );

    await screen.getByRole("button", { name: "Registrar pagamento" }).click();
    const dialog = page.getByRole("dialog");
    await dialog.getByText("Saldo devedor atual: R$ 80,00").waitFor();
    assert.equal(await dialog.getByLabel("Valor pago (R$)").inputValue(), "80,00");
    await dialog.getByRole("button", { name: "Registrar pagamento" }).click();
    await dialog.waitFor({ state: "detached" });
    await screen.getByText("R$ 80,00 em compras").waitFor();
    assert.equal(await screen.getByText(/^deve /).count(), 0);
    await context.close();

    const dark = await openApp("dark");
    await openTab(dark.page, "clientes");
    const darkScreen = dark.page.locator("[data-screen=CustomersScreen]");
    await darkScreen.getByText("R$ 80,00 em compras").waitFor();
    writeFileSync(join(shots, "customers-dark.png"), await dark.page.screenshot({ fullPage: true }));
    // The two view buttons are named by what they show.
    assert.equal(await darkScreen.getByRole("button", { name: "Ver em cartões", pressed: true }).getAttribute("title"), "Ver em cartões");
    await darkScreen.getByRole("button", { name: "Ver em lista", pressed: false }).click();
    await darkScreen.getByRole("button", { name: "Ver em lista", pressed: true }).waitFor();
    await darkScreen.getByRole("button", { name: "Ver em cartões" }).click();
    await darkScreen.getByRole("button", { name: "Ver em cartões", pressed: true }).waitFor();
    await dark.context.close();
  });
});

describe("card receivables and the report", () => {
  test("a PagBank debit reconciled at 2,5 % turns liquidado", async () => {
    await sql(
      `INSERT INTO sale_payments (id, sale_id, method, value, date, provider, gross_value, net_value, reconciliation_status)
       VALUES ('pay-d1', 'sale-0000d1', 'debito', 100, '2025-03-10T01:30:00Z', 'pagbank_plugpag', 100, 100, 'pending'),
              ('pay-x1', 'sale-0000x1', 'pix', 50, '2025-03-10T12:00:00Z', NULL, 50, 50, 'pending')`,
    );
    const { context, page } = await openApp();
    await openTab(page, "recebiveis");
    const screen = page.locator("[data-screen=ReceivablesScreen]");
    await screen.getByText("Venda #0000D1").waitFor();
    await screen.getByText("09/03/2025 · PagBank").waitFor();
    assert.equal(await screen.getByText("Venda #0000X1").count(), 0);
    await screen.getByRole("button", { name: "Conferir", exact: true }).click();
    const dialog = page.getByRole("dialog");
    assert.equal(await dialog.getByLabel("Data de liquidação").count(), 0);
    await dialog.getByLabel("Taxa (%)").fill("102");
    await dialog.getByText("Confira os valores").waitFor();
    assert.equal(await dialog.getByRole("button", { name: "Salvar conferência" }).isDisabled(), true);
    await dialog.getByLabel("Taxa (%)").fill("2.5");
    await dialog.getByLabel("Valor líquido").fill("");
    await dialog.getByLabel("Situação").selectOption("settled");
    await dialog.getByLabel("Data de liquidação").waitFor();
    await dialog.getByRole("button", { name: "Salvar conferência" }).click();
    await dialog.waitFor({ state: "detached" });
    await screen.getByText("Nenhum recebível para este filtro").waitFor();
    await screen.getByRole("button", { name: "Liquidados" }).click();
    await screen.getByText("liquidado", { exact: true }).waitFor();
    await screen.getByLabel("Recebíveis").getByText("R$\u00a097,50").waitFor();
    const [row] = await sql(`SELECT fee_value, net_value, settled_at, reconciliation_status FROM sale_payments WHERE id = 'pay-d1'`, [], "select");
    assert.deepEqual(row, { fee_value: 2.5, net_value: 97.5, settled_at: "2025-03-10", reconciliation_status: "settled" });
    await context.close();
  });

  test("the report's statement with a loss of 30", async () => {
    await sql(`INSERT INTO movements (id, type, product_id, qty, value, date) VALUES ('mv-loss', 'perda', 'prod-x', 1, 30, '2025-03-10T13:00:00Z')`);
    const { context, page } = await openApp();
    await openTab(page, "relatorios");
    const screen = page.locator("[data-screen=FinancialReportScreen]");
    await screen.getByRole("button", { name: "Tudo" }).click();
    const value = (label) => screen.locator("div.flex.justify-between", { hasText: label }).locator("span").last().textContent().then((t) => t.replace(/\u00a0/g, " "));
    assert.equal(await value("Receita de vendas"), "R$ 80,00");
    assert.equal(await value("Lucro bruto"), "R$ 80,00");
    assert.equal(await value("(-) Despesas operacionais"), "-R$ 33,33");
    assert.equal(await value("(-) Perdas de estoque"), "-R$ 30,00");
    assert.equal(await value("Lucro líquido"), "R$ 16,67");
    const goal = screen.getByLabel("Meta mensal de lucro");
    await goal.click();
    await goal.pressSequentially("0,5");
    assert.equal(await goal.inputValue(), "0,5");
    const stored = () => page.evaluate(() => localStorage.getItem("quintavo-profit-goal-2025-03"));
    await page.waitForFunction(() => localStorage.getItem("quintavo-profit-goal-2025-03") === "0.5");
    assert.equal(await stored(), "0.5");
    // Leaving the field shows the stored goal as an amount.
    await goal.blur();
    assert.equal(await goal.inputValue(), "0,50");
    // Unreadable text names the mistake and leaves the stored goal alone.
    await goal.click();
    await goal.pressSequentially("x");
    await goal.blur();
    await screen.getByText("Valor inválido. Digite, por exemplo, 4,20 ou 1.234,56.").waitFor();
    assert.equal(await stored(), "0.5");
    await context.close();
  });
});
