// The shell frame against the real host: tabs, shortcuts, the sidebar editor,
// permissions, the locked view and the toast.
import assert from "node:assert/strict";
import { mkdirSync, writeFileSync } from "node:fs";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { after, before, describe, test } from "node:test";
import { invokeHost, launchBrowser, seeToast, startHost } from "./support.mjs";

let chrome;
const shots = join(dirname(fileURLToPath(import.meta.url)), "test-results");
before(async () => {
  chrome = await launchBrowser();
});
after(async () => {
  await chrome?.close();
});

async function insertOperator(url, { id, name, pin, isOwner = false, role = "seller", permissions = [] }) {
  const db = await invokeHost(url, "shell:sql.load", { db: "sqlite:quintavo.db" });
  await invokeHost(url, "shell:sql.execute", {
    db,
    query: `INSERT INTO operators (id, name, pin, created_at, is_owner, role, permissions_json, active)
            VALUES ($1, $2, $3, $4, $5, $6, $7, 1)`,
    values: [id, name, pin, new Date().toISOString(), isOwner ? 1 : 0, role, JSON.stringify(permissions)],
  });
}

/** A host on a new data folder for the tests of one group, with an operator inserted through the bridge. */
function hostFor(operator) {
  const run = {};
  before(async () => {
    run.host = await startHost();
    if (operator) await insertOperator(run.host.url, operator);
  });
  after(async () => {
    await run.host?.stop();
  });
  return run;
}

async function openFrame(host, storage = {}) {
  const context = await chrome.browser.newContext({ viewport: { width: 1280, height: 800 } });
  await context.addInitScript((entries) => {
    if (sessionStorage.getItem("frame-test-seeded")) return;
    sessionStorage.setItem("frame-test-seeded", "1");
    for (const [key, value] of Object.entries(entries)) localStorage.setItem(key, value);
  }, { "quintavo-tour-done": "1", ...storage });
  const page = await context.newPage();
  await page.goto(host.url);
  await page.getByTestId("shell").waitFor({ timeout: 60000 });
  return { context, page };
}

const activeTab = (page) => page.getByTestId("shell").getAttribute("data-active-tab");
const sidebarTabs = (page) =>
  page.locator("[data-testid=sidebar] [data-tour^=tab-]").evaluateAll((els) => els.map((e) => e.dataset.tour.slice(4)));

describe("a new database", () => {
  const run = hostFor();

  test("starts on the sales tab; digits switch tabs; ? opens and closes the shortcut list", async () => {
    const { context, page } = await openFrame(run.host);
    assert.equal(await activeTab(page), "vendas");
    // the sales tab is a wide view: no sidebar, the Menu button instead
    assert.equal(await page.getByTestId("sidebar").count(), 0);
    await page.getByTitle("Abrir menu lateral").waitFor();

    await page.keyboard.press("4");
    assert.equal(await activeTab(page), "estoque");
    await page.locator("[data-screen=StockScreen]").waitFor();
    assert.deepEqual((await sidebarTabs(page)).slice(0, 5), ["dashboard", "caixa", "vendas", "estoque", "clientes"]);
    await page.keyboard.press("2");
    assert.equal(await activeTab(page), "caixa");
    await page.keyboard.press("0");
    assert.equal(await activeTab(page), "categorias");
    // the Mais group unfolds for its active tab
    assert.ok((await sidebarTabs(page)).includes("categorias"));

    await page.keyboard.press("?");
    await page.getByTestId("shortcuts-dialog").waitFor();
    assert.equal(await page.getByRole("dialog", { name: "Atalhos de teclado" }).count(), 1);
    await page.keyboard.press("?");
    await page.getByTestId("shortcuts-dialog").waitFor({ state: "detached" });

    await page.keyboard.press("?");
    await page.locator("[data-shortcut=dashboard]").click();
    await page.getByText("Pressione a tecla desejada (Esc cancela)").waitFor();
    await page.keyboard.press("Escape");
    await page.getByText("Clique numa tecla pra trocar — funciona com F1 a F12 também").waitFor();
    assert.equal(await page.getByTestId("shortcuts-dialog").count(), 1);
    await page.keyboard.press("Escape");
    await page.getByTestId("shortcuts-dialog").waitFor({ state: "detached" });
    await context.close();
  });

  test("at 1366 × 768 the Menu button keeps clear of the wide view's content; the collapse button hides under a full-page form", async () => {
    const { context, page } = await openFrame(run.host);
    await page.setViewportSize({ width: 1366, height: 768 });
    await page.keyboard.press("1");
    await page.locator("[data-screen=DashboardScreen]").waitFor();
    const menu = page.getByTitle("Abrir menu lateral");
    await menu.hover();
    await page.waitForTimeout(300); // it widens to 88 px on hover
    const button = await menu.boundingBox();
    const title = page.locator("[data-kpi=cancelled]").getByText("Vendas canceladas", { exact: true });
    const kpis = await page.locator("[data-kpi]").evaluateAll((els) => els.map((e) => e.getBoundingClientRect().left));
    assert.ok(kpis.length > 0);
    for (const left of kpis) assert.ok(left >= button.x + button.width, `a KPI card starts at ${left}, under the Menu button`);
    assert.ok((await title.boundingBox()).x >= button.x + button.width);
    await page.mouse.move(700, 700);

    await page.keyboard.press("4");
    const collapse = page.getByRole("button", { name: "Esconder menu" });
    await collapse.waitFor();
    const clientes = page.locator("[data-tour=tab-clientes]");
    await clientes.click();
    await page.locator("[data-screen=CustomersScreen]").getByRole("button", { name: /Novo cliente/ }).first().click();
    await page.locator(".app-inline-page-overlay").waitFor();
    assert.equal(await collapse.isVisible(), false);
    await page.getByTitle("Voltar").first().click();
    await page.locator(".app-inline-page-overlay").waitFor({ state: "detached" });
    assert.equal(await collapse.isVisible(), true);
    await context.close();
  });

  test("the sidebar editor reorders the tabs and the layout survives a reload", async () => {
    const { context, page } = await openFrame(run.host);
    await page.keyboard.press("4");
    await page.locator("[data-tour=config-button]").click();
    assert.equal(await activeTab(page), "config");
    await page.getByRole("button", { name: /Menu lateral/ }).click();
    const editor = page.getByTestId("sidebar-menu-editor");
    await editor.waitFor();

    // drag "Estoque" onto "Painel": it takes Painel's place at the top of the primary group
    // the drag's events with one DataTransfer, as the browser sends them (a mouse-driven drag is timing-dependent)
    const dataTransfer = await page.evaluateHandle(() => new DataTransfer());
    const target = page.locator("[data-testid=sidebar-menu-list] li[data-tab=dashboard]");
    await page.getByTestId("drag-estoque").dispatchEvent("dragstart", { dataTransfer });
    await target.dispatchEvent("dragenter", { dataTransfer });
    await target.dispatchEvent("dragover", { dataTransfer });
    await target.dispatchEvent("drop", { dataTransfer });
    await page.getByTestId("drag-estoque").dispatchEvent("dragend", { dataTransfer });
    await page.waitForFunction(() =>
      document.querySelector("[data-testid=sidebar] [data-tour^=tab-]")?.getAttribute("data-tour") === "tab-estoque",
    );
    // and "Caixa" one row down with its arrow
    await page.locator("li[data-tab=caixa]").getByRole("button", { name: "Mover para baixo" }).click();
    const expected = ["estoque", "dashboard", "vendas", "caixa", "clientes"];
    assert.deepEqual((await sidebarTabs(page)).slice(0, 5), expected);

    await page.reload();
    await page.getByTestId("shell").waitFor({ timeout: 60000 });
    await page.keyboard.press("4");
    assert.deepEqual((await sidebarTabs(page)).slice(0, 5), expected);
    const stored = JSON.parse(await page.evaluate(() => localStorage.getItem("quintavo-navigation-layout")));
    assert.deepEqual(stored.order.slice(0, 5), ["delivery", "estoque", "dashboard", "vendas", "caixa"]);
    await context.close();
  });
});

describe("the frame in both themes", () => {
  const run = hostFor();

  test("paints the active tab in each palette's accent", async () => {
    for (const [theme, accent] of [["light", "rgb(42, 69, 207)"], ["dark", "rgb(109, 139, 255)"]]) {
      const { context, page } = await openFrame(run.host, { "quintavo-theme": theme });
      await page.keyboard.press("4");
      const active = page.locator("[data-tour=tab-estoque]");
      assert.equal(await active.evaluate((b) => getComputedStyle(b).backgroundColor), accent);
      mkdirSync(shots, { recursive: true });
      writeFileSync(join(shots, `frame-${theme}.png`), await page.screenshot());
      await context.close();
    }
  });
});

describe("an operator without the financial permission", () => {
  const run = hostFor({ id: "op-seller", name: "Vera", pin: "1234", role: "seller", permissions: ["dashboard", "sales", "stock"] });

  test("sees neither bills nor expenses, and key 5 is refused", async () => {
    const { context, page } = await openFrame(run.host, { "quintavo-active-operator": "op-seller" });
    await page.keyboard.press("4");
    assert.equal(await activeTab(page), "estoque");
    await page.getByTestId("more-button").click();
    const tabs = await sidebarTabs(page);
    assert.deepEqual(tabs.sort(), ["dashboard", "delivery", "estoque", "oportunidades", "relatorios", "vendas"].sort());
    assert.equal(await page.getByTitle("Contas a Pagar").count(), 0);
    assert.equal(await page.getByTitle("Despesas").count(), 0);
    assert.equal(await page.locator("[data-tour=config-button]").count(), 0);
    await page.getByText("Vera").waitFor();

    await page.keyboard.press("5");
    const toast = page.getByTestId("toast");
    await toast.getByText("Este operador não tem acesso a esta área.").waitFor();
    assert.equal(await activeTab(page), "estoque");
    await context.close();
  });

  test("two quick toasts: the second replaces the first at once and stays its own 2.4 s", async () => {
    const { context, page } = await openFrame(run.host, { "quintavo-active-operator": "op-seller" });
    await page.keyboard.press("4");
    await page.keyboard.press("5");
    const toast = page.getByTestId("toast");
    await toast.waitFor();
    const first = await toast.getAttribute("data-toast-id");
    await page.waitForTimeout(1500);
    await page.keyboard.press("6");
    await page.waitForFunction((id) => document.querySelector("[data-testid=toast]")?.dataset.toastId !== id, first);
    assert.equal(await page.getByTestId("toast").count(), 1);
    // past the first toast's 2.4 s the second is still shown
    await page.waitForTimeout(1300);
    assert.equal(await page.getByTestId("toast").count(), 1);
    await toast.waitFor({ state: "detached", timeout: 3000 });
    await context.close();
  });
});

describe("an active owner registered and nobody signed in", () => {
  const run = hostFor({ id: "op-owner", name: "Dona Rita", pin: "2468", isOwner: true, role: "admin" });

  test("lists no tab and the team panel asks for the PIN", async () => {
    const { context, page } = await openFrame(run.host);
    const panel = page.getByTestId("team-panel");
    await panel.waitFor();
    assert.equal(await panel.getAttribute("data-locked"), "true");
    assert.equal(await page.locator("[data-tour^=tab-]").count(), 0);
    assert.equal(await page.locator("[data-tour=config-button]").count(), 0);
    assert.equal(await page.locator("[data-screen]").count(), 0);
    // every shortcut is inert
    for (const key of ["4", "n", "?", "Escape"]) await page.keyboard.press(key);
    assert.equal(await page.getByTestId("shortcuts-dialog").count(), 0);
    assert.equal(await page.getByTestId("toast").count(), 0);

    await panel.locator("[data-operator=op-owner]").click();
    const step = page.getByRole("dialog", { name: "Entrar como Dona Rita" });
    await step.waitFor();
    await step.getByPlaceholder("****").fill("1111");
    await step.getByRole("button", { name: "Entrar" }).click();
    await step.getByText("PIN incorreto").waitFor();
    await step.getByPlaceholder("****").fill("2468");
    await step.getByRole("button", { name: "Entrar" }).click();
    // signing in is stored (and a PIN kept plain rehashed) before the page opens
    await step.waitFor({ state: "detached" });
    await panel.waitFor({ state: "detached" });
    await page.keyboard.press("4");
    assert.equal(await activeTab(page), "estoque");
    assert.ok((await sidebarTabs(page)).length >= 5);
    await context.close();
  });

  test("five wrong PINs in a row make each further try wait 30 s, counted down and kept over a reload; the right PIN then opens the page", async () => {
    const context = await chrome.browser.newContext({ viewport: { width: 1280, height: 800 } });
    await context.addInitScript(() => localStorage.setItem("quintavo-tour-done", "1"));
    await context.clock.install();
    const page = await context.newPage();
    await page.goto(run.host.url);
    const panel = page.getByTestId("team-panel");
    const step = page.getByRole("dialog", { name: "Entrar como Dona Rita" });
    const enter = step.getByRole("button", { name: "Entrar" });
    await panel.waitFor({ timeout: 60000 });
    await panel.locator("[data-operator=op-owner]").click();
    // each click waits for the check before it to end
    for (const wrong of ["1111", "2222", "3333", "4444", "5555"]) {
      await step.getByPlaceholder("****").fill(wrong);
      await enter.click();
    }
    await step.getByText("Muitas tentativas. Aguarde 30 s.").waitFor();
    assert.equal(await enter.isDisabled(), true);
    await step.getByPlaceholder("****").fill("2468");
    await page.keyboard.press("Enter");  // the right PIN is not even checked while the wait runs
    await context.clock.fastForward(10_000);
    await step.getByText(/^Muitas tentativas\. Aguarde (19|20) s\.$/).waitFor();
    assert.equal(await page.locator("[data-screen]").count(), 0);

    // A reload keeps the count; the wait then ends and the right PIN opens the page.
    await page.reload();
    await panel.waitFor({ timeout: 60000 });
    await panel.locator("[data-operator=op-owner]").click();
    await step.getByText(/^Muitas tentativas\. Aguarde \d+ s\.$/).waitFor();
    await context.clock.fastForward(60_000);
    await step.getByText(/Muitas tentativas/).waitFor({ state: "detached" });
    await step.getByPlaceholder("****").fill("2468");
    await enter.click();
    await panel.waitFor({ state: "detached" });
    await page.locator("[data-screen]").first().waitFor();
    await context.close();
  });
});

/** Makes every insert into `table` fail, as a refusing disk would; answers the removal. */
async function refuseInserts(url, table) {
  const run = (query) => invokeHost(url, "shell:sql.fixture", { db: "sqlite:quintavo.db", query });
  await run(`CREATE TRIGGER refuse_${table} BEFORE INSERT ON ${table} BEGIN SELECT RAISE(ABORT, 'recusado'); END`);
  return () => run(`DROP TRIGGER refuse_${table}`);
}

describe("the owner signed in", () => {
  const run = hostFor({ id: "op-owner", name: "Dona Rita", pin: "2468", isOwner: true, role: "admin" });

  test("a refusal's toast is seen over the team panel, a dialog and a full-page form", async () => {
    // With a seller beside her, the owner is the one who can manage.
    await insertOperator(run.host.url, { id: "op-seller", name: "Caio", pin: "1357" });
    const { context, page } = await openFrame(run.host, { "quintavo-active-operator": "op-owner" });
    await page.keyboard.press("4");
    await page.getByTitle("Quem está usando o caixa").click();
    const panel = page.getByTestId("team-panel");
    const owner = panel.locator("div.rounded-2xl", { has: page.locator("[data-operator]", { hasText: "Dona Rita" }) });
    await owner.getByRole("button", { name: "Gerenciar" }).click();
    await owner.getByRole("button", { name: "Desativar" }).click();
    await seeToast(page, "Mantenha pelo menos um administrador ativo.");
    await panel.locator("header").getByRole("button", { name: "Fechar" }).click();
    await panel.waitFor({ state: "detached" });

    let allow = await refuseInserts(run.host.url, "cash_sessions");
    await page.keyboard.press("2");
    await page.getByRole("button", { name: "Abrir caixa" }).click();
    const opening = page.getByRole("dialog", { name: "Abrir caixa" });
    await opening.getByLabel("Valor de abertura (troco inicial, R$)").pressSequentially("50");
    await opening.getByRole("button", { name: "Abrir caixa" }).click();
    await seeToast(page, "Não foi possível salvar. Nada foi alterado.");
    assert.equal(await opening.count(), 1);
    await allow();
    await page.keyboard.press("Escape");
    await opening.waitFor({ state: "detached" });

    allow = await refuseInserts(run.host.url, "bills");
    await page.keyboard.press("5");
    await page.getByRole("button", { name: "Nova conta" }).first().click();
    const form = page.getByRole("dialog", { name: "Nova conta a pagar" });
    await form.getByLabel("Descrição").pressSequentially("Aluguel");
    await form.getByLabel("Valor (R$)").pressSequentially("1200");
    await form.getByLabel("Vencimento").fill("2026-12-31");
    await form.getByRole("button", { name: "Salvar conta" }).click();
    await seeToast(page, "Não foi possível salvar. Nada foi alterado.");
    assert.equal(await form.count(), 1);
    await allow();
    await context.close();
  });
});
