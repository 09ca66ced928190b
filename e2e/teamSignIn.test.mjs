// Signing in from the team panel against the real host: a cashier who signs in
// on a tab he may not open lands on the first tab of his sidebar, every role
// reads in Portuguese, and a deactivated operator's stored id is nobody on shift.
import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";
import { invokeHost, launchBrowser, startHost } from "./support.mjs";

let chrome;
before(async () => {
  chrome = await launchBrowser();
});
after(async () => {
  await chrome?.close();
});

const roleCode = /\b(seller|cashier|manager|admin)\b/;

/** A host on a new data folder with `operators` and `audit` rows inserted through the bridge. */
function hostWith(operators, audit = []) {
  const run = {};
  before(async () => {
    run.host = await startHost();
    const db = await invokeHost(run.host.url, "shell:sql.load", { db: "sqlite:quintavo.db" });
    const sql = (query, values) => invokeHost(run.host.url, "shell:sql.execute", { db, query, values });
    const at = new Date(Date.now() - 3_600_000).toISOString();
    for (const o of operators) {
      await sql(
        `INSERT INTO operators (id, name, pin, created_at, is_owner, role, permissions_json, active, commission_pct)
         VALUES ($1, $2, $3, $4, $5, $6, '[]', $7, $8)`,
        [o.id, o.name, o.pin, at, o.isOwner ? 1 : 0, o.role, o.active === false ? 0 : 1, o.commissionPct ?? null],
      );
    }
    for (const [id, action, description, operatorName] of audit) {
      await sql("INSERT INTO audit_logs (id, action, description, operator_name, created_at) VALUES ($1, $2, $3, $4, $5)", [
        id, action, description, operatorName, at,
      ]);
    }
  });
  after(async () => {
    await run.host?.stop();
  });
  return run;
}

async function openShop(host, activeOperator) {
  const context = await chrome.browser.newContext({ viewport: { width: 1280, height: 800 } });
  await context.addInitScript((id) => {
    if (sessionStorage.getItem("sign-in-test-seeded")) return;
    sessionStorage.setItem("sign-in-test-seeded", "1");
    localStorage.setItem("quintavo-tour-done", "1");
    localStorage.setItem("quintavo-active-operator", id);
  }, activeOperator);
  const page = await context.newPage();
  await page.goto(host.url);
  await page.getByTestId("shell").waitFor({ timeout: 60000 });
  return { context, page };
}

const card = (page) => page.getByTitle("Quem está usando o caixa");

describe("a cashier signing in from the stock tab", () => {
  const run = hostWith(
    [
      { id: "dona", name: "Dona Rita", pin: "0123", isOwner: true, role: "admin" },
      { id: "caio", name: "Caio Lima", pin: "4321", role: "cashier", commissionPct: 2.5 },
    ],
    [["a1", "operador_criado", "Caio Lima cadastrado como cashier", "Dona Rita"]],
  );

  test("lands on the first tab of his sidebar, with his role's label on the card and no role code in the panel", async () => {
    const { context, page } = await openShop(run.host, "dona");
    await page.keyboard.press("4");
    await page.locator("[data-screen=StockScreen]").waitFor();
    await card(page).click();
    const panel = page.getByTestId("team-panel");
    await panel.getByText("Última ação: Caio Lima cadastrado como caixa").waitFor();
    await panel.locator("[data-operator=caio]").getByText("Caixa · 2,5% comissão").waitFor();
    const text = await panel.innerText();
    assert.doesNotMatch(text, roleCode);

    await panel.locator("div.rounded-2xl", { has: page.locator("[data-operator=caio]") }).getByRole("button", { name: "Usar" }).click();
    const step = page.getByRole("dialog", { name: "Entrar como Caio Lima" });
    await step.getByPlaceholder("****").pressSequentially("4321");
    await step.getByRole("button", { name: "Entrar" }).click();
    await page.getByTestId("team-panel").waitFor({ state: "detached" });

    // The stock tab is not his: the dashboard, first of his sidebar, is drawn.
    await page.locator("[data-testid=shell][data-active-tab=dashboard]").waitFor();
    await page.locator("[data-screen=DashboardScreen]").waitFor();
    await page.getByTitle("Abrir menu lateral").click();
    await card(page).getByText("Caio Lima").waitFor();
    await card(page).getByText("Caixa · 2,5% comissão").waitFor();
    assert.doesNotMatch(await page.getByTestId("sidebar").innerText(), roleCode);
    assert.equal(await page.locator("[data-testid=sidebar] [data-tour=tab-estoque]").count(), 0);
    await context.close();
  });
});

describe("a deactivated operator's stored id", () => {
  const run = hostWith([
    { id: "bia", name: "Bia", pin: "1111", role: "seller", active: false },
    { id: "caio", name: "Caio Lima", pin: "4321", role: "cashier" },
  ]);

  test("is nobody on shift in the sidebar and in the team panel", async () => {
    const { context, page } = await openShop(run.host, "bia");
    await page.keyboard.press("4");
    await page.locator("[data-screen=StockScreen]").waitFor();
    await card(page).getByText("Nenhum selecionado").waitFor();
    await card(page).click();
    const panel = page.getByTestId("team-panel");
    await panel.getByText("○ Sem operador no turno").waitFor();
    await panel.getByText("○ Sem operador ativo").waitFor();
    assert.equal(await panel.getByText("● Operador em uso").count(), 0);
    assert.equal(await panel.getByText("Operador ativo agora").count(), 0);
    assert.equal(await panel.getByText("no turno", { exact: true }).count(), 0);
    assert.equal(await panel.locator("[data-operator=bia]").getByText("Inativo").count(), 1);
    await context.close();
  });
});
