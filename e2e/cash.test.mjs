// The cash tab against the real host: open a shift, a sangria by F6, a
// deposit, and a typed count that is short, closed with its reason.
import assert from "node:assert/strict";
import { mkdirSync } from "node:fs";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { after, before, describe, test } from "node:test";
import { invokeHost, launchBrowser, startHost } from "./support.mjs";

const shots = join(dirname(fileURLToPath(import.meta.url)), "test-results");

let chrome;
let host;
let db;
const select = (query, values = []) => invokeHost(host.url, "shell:sql.select", { db, query, values });

before(async () => {
  chrome = await launchBrowser();
  host = await startHost();
  db = await invokeHost(host.url, "shell:sql.load", { db: "sqlite:quintavo.db" });
});
after(async () => {
  await chrome?.close();
  await host?.stop();
});

async function openCashTab(theme) {
  const context = await chrome.browser.newContext({ viewport: { width: 1280, height: 900 } });
  await context.addInitScript((t) => {
    localStorage.setItem("quintavo-tour-done", "1");
    localStorage.setItem("quintavo-theme", t);
  }, theme);
  const page = await context.newPage();
  await page.goto(host.url);
  await page.getByTestId("shell").waitFor({ timeout: 60000 });
  await page.keyboard.press("2");
  await page.locator("[data-screen=CashRegisterScreen]").waitFor();
  return { context, page };
}

const dialog = (page) => page.getByRole("dialog");

describe("the cash tab", () => {
  test("opens, takes a sangria and a deposit, and closes short with a reason", async () => {
    const { context, page } = await openCashTab("light");
    await page.getByText("Nenhum caixa aberto no momento").waitFor();
    await page.getByRole("button", { name: "Abrir caixa" }).click();
    const open = dialog(page);
    const openButton = open.getByRole("button", { name: "Abrir caixa" });
    assert.equal(await openButton.isDisabled(), true);
    await open.getByLabel("Valor de abertura (troco inicial, R$)").fill("100");
    await open.getByLabel("Operador (opcional)").fill("Ana");
    await openButton.click();
    await page.getByText(/Caixa aberto · Ana · desde/).waitFor();
    await page.getByText("Resumo do Caixa #1").waitFor();

    // F6 from the page (not from a field) asks for a sangria
    await page.locator("body").click({ position: { x: 5, y: 5 } });
    await page.keyboard.press("F6");
    const sangria = dialog(page);
    await sangria.getByText("Registrar sangria").first().waitFor();
    await sangria.getByLabel("Valor (R$)").fill("20");
    const save = sangria.getByRole("button", { name: "Registrar sangria" });
    assert.equal(await save.isDisabled(), true);
    await sangria.getByRole("radio", { name: "Outro" }).click();
    assert.equal(await save.isDisabled(), true);
    await sangria.getByRole("radio", { name: "Pagamento de fornecedor" }).click();
    await sangria.getByLabel("Observação (opcional)").fill(" Ambev ");
    await save.click();
    await sangria.waitFor({ state: "detached" });

    await page.getByRole("button", { name: "Adicionar dinheiro" }).click();
    const deposit = dialog(page);
    await deposit.getByLabel("Valor (R$)").fill("10");
    await deposit.getByRole("radio", { name: "Reforço de troco" }).click();
    await deposit.getByRole("button", { name: "Registrar suprimento" }).click();
    await deposit.waitFor({ state: "detached" });

    const lines = page.getByTestId("cash-summary-lines");
    await lines.getByText("R$\u00a090,00").waitFor();
    const timeline = page.getByTestId("cash-timeline");
    await timeline.getByText("Sangria · Pagamento de fornecedor · Ambev").waitFor();
    mkdirSync(shots, { recursive: true });
    await page.screenshot({ path: join(shots, "cash-open-light.png"), fullPage: true });

    await page.keyboard.press("F8");
    const close = dialog(page);
    await close.getByRole("tab", { name: "Digitar valor" }).click();
    await close.getByLabel("Valor contado (R$)").fill("85");
    await close.getByText("Falta R$\u00a05,00").waitFor();
    await close.getByText("\u2212R$\u00a05,00").waitFor();
    const closeButton = close.getByRole("button", { name: "Fechar caixa" });
    assert.equal(await closeButton.isDisabled(), true);
    await close.getByLabel("Motivo da diferença (obrigatório)").fill("troco errado");
    await closeButton.click();
    await close.getByText("Resumo do turno").waitFor();
    await close.getByText("Motivo registrado: troco errado").waitFor();
    await close.getByRole("button", { name: "Concluir" }).click();
    await page.getByText("Nenhum caixa aberto no momento").waitFor();
    // The dialog closes once the close's audit entry is written.
    await close.waitFor({ state: "hidden" });

    const [session] = await select("SELECT opening_amount, counted_amount, operator, notes, closed_at FROM cash_sessions");
    assert.equal(session.opening_amount, 100);
    assert.equal(session.counted_amount, 85);
    assert.equal(session.operator, "Ana");
    assert.ok(session.closed_at);
    assert.equal(session.notes, "Fechamento com diferença (-R$\u00a05,00): troco errado");
    const movements = await select("SELECT type, value, description FROM cash_movements ORDER BY type");
    assert.deepEqual(movements, [
      { type: "sangria", value: 20, description: "Pagamento de fornecedor · Ambev" },
      { type: "suprimento", value: 10, description: "Reforço de troco" },
    ]);
    const audit = await select("SELECT action, description FROM audit_logs ORDER BY created_at");
    assert.deepEqual(
      audit.map((row) => row.action),
      ["caixa_aberto", "sangria", "suprimento", "caixa_fechado"],
    );
    assert.equal(audit[3].description, "Caixa fechado com contagem de R$\u00a085,00 · troco errado");
    await context.close();
  });

  test("the open screen in the dark theme", async () => {
    const { context, page } = await openCashTab("dark");
    await page.getByRole("button", { name: "Abrir caixa" }).click();
    await dialog(page).getByLabel("Valor de abertura (troco inicial, R$)").fill("0");
    await dialog(page).getByRole("button", { name: "Abrir caixa" }).click();
    await page.getByText("Resumo do Caixa #2").waitFor();
    await page.screenshot({ path: join(shots, "cash-open-dark.png"), fullPage: true });
    await context.close();
  });

  test("closes by counting notes with a reason, and the shift's conference prints", async () => {
    const { context, page } = await openCashTab("light");
    if (await page.getByText("Nenhum caixa aberto no momento").isVisible()) {
      await page.getByRole("button", { name: "Abrir caixa" }).click();
      await dialog(page).getByLabel("Valor de abertura (troco inicial, R$)").fill("0");
      await dialog(page).getByRole("button", { name: "Abrir caixa" }).click();
    }
    await page.getByText(/Caixa aberto · Sem operador · desde/).waitFor();
    await page.locator("body").click({ position: { x: 5, y: 5 } });
    await page.keyboard.press("F8");
    const close = dialog(page);
    // Counting is the default; Enter goes on to the next note or coin.
    const five = close.getByLabel("R$ 5", { exact: true });
    await five.fill("1");
    await five.press("Enter");
    assert.equal(await page.evaluate(() => document.activeElement?.getAttribute("aria-label")), "R$ 2");
    await close.getByText("Sobra R$\u00a05,00").waitFor();
    await close.getByText("+R$\u00a05,00").waitFor();
    const closeButton = close.getByRole("button", { name: "Fechar caixa" });
    assert.equal(await closeButton.isDisabled(), true);
    await close.getByLabel("Motivo da diferença (obrigatório)").fill("troco de ontem");
    await closeButton.click();
    await close.getByText("Motivo registrado: troco de ontem").waitFor();
    await close.getByRole("button", { name: "Concluir" }).click();
    await page.getByText("Nenhum caixa aberto no momento").waitFor();
    const [row] = await select("SELECT counted_amount, notes FROM cash_sessions WHERE operator IS NULL AND closed_at IS NOT NULL");
    assert.equal(row.counted_amount, 5);
    assert.equal(row.notes, "Fechamento com diferença (+R$\u00a05,00): troco de ontem");

    await page.getByRole("tab", { name: /Caixas anteriores/ }).click();
    const first = page.getByTestId("cash-history-row").first();
    await first.getByText("Dif. +R$\u00a05,00").waitFor();
    await first.getByRole("button", { name: "Ver conferência →" }).click();
    const report = page.getByTestId("cash-conference");
    await report.getByText("Vendas do turno (0)").waitFor();
    await page.waitForTimeout(400); // the dialog's fade-in
    await page.screenshot({ path: join(shots, "cash-conference-light.png") });
    const [popup] = await Promise.all([context.waitForEvent("page"), report.getByRole("button", { name: /Imprimir/ }).click()]);
    await popup.waitForLoadState();
    assert.equal(await popup.title(), "Conferência de caixa");
    const text = (await popup.locator("body").innerText()).replace(/\u00a0/g, " ");
    assert.match(text, /^Conferência de caixa\n/);
    assert.match(text, /\d\d\/\d\d, \d\d:\d\d → \d\d\/\d\d, \d\d:\d\d\nResponsável: Sem operador/);
    for (const line of ["Saldo esperado\tR$ 0,00", "Saldo contado\tR$ 5,00", "Diferença\t+R$ 5,00", "Vendas\tR$ 0,00", "Sangrias\tR$ 0,00", "Suprimentos\tR$ 0,00"]) {
      assert.ok(text.includes(line), `${line} in ${JSON.stringify(text)}`);
    }
    assert.match(text, /Assinatura do responsável$/);
    const size = await popup.evaluate(() => [window.innerWidth, window.innerHeight]);
    assert.deepEqual(size, [760, 820]);
    await context.close();
  });
});
