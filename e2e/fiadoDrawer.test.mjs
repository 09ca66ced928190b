// Store credit paid in cash at the counter, against the real host: ticked, it
// enters the open shift's drawer (expected cash, Movimentação, the closing and
// the shift's conference with its spreadsheet); unticked, the drawer is left
// alone.
import assert from "node:assert/strict";
import { existsSync, mkdtempSync, readFileSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, before, test } from "node:test";
import { invokeHost, launchBrowser, openSeededPage, seeToast, startHost, typeInto, until } from "./support.mjs";

const scratch = mkdtempSync(join(tmpdir(), "quintavo-e2e-fiado-"));
const queue = join(scratch, "dialogs.json");
const dialogsAnswer = (...answers) => writeFileSync(queue, JSON.stringify(answers));
const brl = (text) => `R$\u00a0${text}`;

let chrome;
let host;
let db;
const sql = (query, values = []) => invokeHost(host.url, "shell:sql.execute", { db, query, values });
const select = (query, values = []) => invokeHost(host.url, "shell:sql.select", { db, query, values });

before(async () => {
  chrome = await launchBrowser();
  host = await startHost({ QUINTAVO_DIALOG_QUEUE: queue });
  db = await invokeHost(host.url, "shell:sql.load", { db: "sqlite:quintavo.db" });
  const earlier = new Date(Date.now() - 3_600_000).toISOString();
  await sql("INSERT OR IGNORE INTO categories (id, name, icon, color) VALUES ('cervejas', 'Cervejas', 'Beer', '#C9A15A')");
  await sql("INSERT INTO products (id, name, brand, category_id, cost, price, qty, unit) VALUES ('beer', 'Lata', 'Brava', 'cervejas', 2, 27.9, 10, 'un')");
  await sql("INSERT INTO customers (id, name, created_at) VALUES ('ana', 'Ana Souza', $1)", [earlier]);
  // Ana owes 27,90 from an earlier sale on store credit.
  await sql("INSERT INTO movements (id, type, product_id, qty, value, date, sale_id, customer_id) VALUES ('m1', 'saida', 'beer', 1, 27.9, $1, 's1', 'ana')", [earlier]);
  await sql("INSERT INTO sale_payments (id, sale_id, method, value, date) VALUES ('p1', 's1', 'fiado', 27.9, $1)", [earlier]);
  await sql("INSERT INTO cash_sessions (id, opened_at, opening_amount) VALUES ('shift', $1, 100)", [earlier]);
});
after(async () => {
  await chrome?.close();
  await host?.stop();
});

async function pay(page, value, { inCash }) {
  await page.locator("[data-tour=tab-clientes]").click();
  await page.getByRole("button", { name: "Registrar pagamento" }).first().click();
  const dialog = page.getByRole("dialog", { name: "Registrar pagamento · Ana Souza" });
  await typeInto(dialog.getByLabel("Valor pago (R$)"), value);
  const box = dialog.getByLabel("Recebido em dinheiro no caixa");
  assert.equal(await box.isChecked(), true, "checked by default while a shift is open");
  if (!inCash) await box.uncheck();
  await dialog.getByRole("button", { name: "Registrar pagamento" }).click();
  await seeToast(page, `Pagamento de ${brl(value)} registrado`);
  await dialog.waitFor({ state: "detached" });
}

const expectedCash = (page) =>
  page.locator(".app-kpi-card", { hasText: "Dinheiro físico esperado" }).locator(".app-kpi-value");

test("a fiado payment received in cash moves the expected cash and reaches the conference; one left unticked does not", async () => {
  const { context, page } = await openSeededPage(chrome, host.url);
  await page.keyboard.press("2");
  await page.locator("[data-screen=CashRegisterScreen]").waitFor();
  assert.equal(await expectedCash(page).textContent(), brl("100,00"));

  await pay(page, "20,50", { inCash: true });
  await pay(page, "5,00", { inCash: false });
  assert.deepEqual(await select("SELECT value FROM customer_payments ORDER BY value"), [{ value: 5 }, { value: 20.5 }]);
  assert.deepEqual(await select("SELECT session_id, type, value, description FROM cash_movements"), [
    { session_id: "shift", type: "suprimento", value: 20.5, description: "Pagamento de fiado · Ana Souza" },
  ]);

  await page.keyboard.press("2");
  await page.locator("[data-screen=CashRegisterScreen]").waitFor();
  assert.equal(await expectedCash(page).textContent(), brl("120,50"));
  await page.getByTestId("cash-timeline").getByText("Suprimento · Pagamento de fiado · Ana Souza").waitFor();

  // The real drawer holds 120,50: the close finds no difference and asks for no reason.
  await page.locator("body").click({ position: { x: 5, y: 5 } });
  await page.keyboard.press("F8");
  const close = page.getByRole("dialog");
  await close.getByRole("tab", { name: "Digitar valor" }).click();
  await typeInto(close.getByLabel("Valor contado (R$)"), "120,50");
  await close.getByRole("button", { name: "Fechar caixa" }).click();
  await close.getByText("Resumo do turno").waitFor();
  await close.getByRole("button", { name: "Concluir" }).click();
  await page.getByText("Nenhum caixa aberto no momento").waitFor();
  const [shift] = await select("SELECT counted_amount, notes FROM cash_sessions");
  assert.deepEqual(shift, { counted_amount: 120.5, notes: null });

  await page.getByRole("tab", { name: /Caixas anteriores/ }).click();
  await page.getByTestId("cash-history-row").first().getByRole("button", { name: "Ver conferência →" }).click();
  const report = page.getByTestId("cash-conference");
  await report.getByText("Suprimento · Pagamento de fiado · Ana Souza").waitFor();
  // The closing is written after the shift's closing instant, and is still its own.
  await report.getByText(`Caixa fechado com contagem de ${brl("120,50")}`).waitFor();

  const file = join(scratch, "conferencia.csv");
  dialogsAnswer(file);
  await report.getByRole("button", { name: /Exportar conferência/ }).click();
  await until(() => existsSync(file) && readFileSync(file).length > 0, "the spreadsheet written");
  const rows = readFileSync(file, "utf8").replace(/^\uFEFF/, "").split("\n");
  assert.ok(rows.includes('"Suprimentos";"20.50"'), rows.join("\n"));
  assert.ok(rows.includes('"Saldo esperado";"120.50"'), rows.join("\n"));
  assert.ok(rows.includes('"Diferença";"0.00"'), rows.join("\n"));
  await context.close();
});
