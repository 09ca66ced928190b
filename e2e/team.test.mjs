// The team panel against the real host: the first administrator created and
// kept signed in, a seller created, managed and removed, signing out into the
// locked panel, and signing in again by PIN.
import assert from "node:assert/strict";
import { after, before, test } from "node:test";
import { invokeHost, launchBrowser, seeToast, startHost, until } from "./support.mjs";

let chrome;
let host;
before(async () => {
  chrome = await launchBrowser();
  host = await startHost();
});
after(async () => {
  await host?.stop();
  await chrome?.close();
});

async function operatorRows() {
  const db = await invokeHost(host.url, "shell:sql.load", { db: "sqlite:quintavo.db" });
  return invokeHost(host.url, "shell:sql.select", {
    db,
    query: "SELECT name, pin, role, is_owner, active, permissions_json FROM operators ORDER BY name",
    values: [],
  });
}

test("creates the owner signed in, manages and removes a seller, signs out into the locked panel and back in by PIN", async () => {
  const context = await chrome.browser.newContext({ viewport: { width: 1280, height: 800 } });
  await context.addInitScript(() => {
    if (!sessionStorage.getItem("team-test-seeded")) {
      sessionStorage.setItem("team-test-seeded", "1");
      localStorage.setItem("quintavo-tour-done", "1");
    }
  });
  const page = await context.newPage();
  const questions = [];
  page.on("dialog", (dialog) => {
    questions.push(dialog.message());
    void dialog.accept();
  });
  await page.goto(host.url);
  await page.getByTestId("shell").waitFor({ timeout: 60000 });
  await page.keyboard.press("4");
  await page.getByTitle("Quem está usando o caixa").click();
  const panel = page.getByTestId("team-panel");
  await panel.getByText("Monte sua equipe").waitFor();
  await panel.getByText("Nenhum operador cadastrado").waitFor();

  // The owner: PIN field takes digits only; the page stays unlocked for its creator.
  await panel.getByPlaceholder("Ex.: João da Silva").fill("Dona Rita");
  await panel.getByPlaceholder("0000").pressSequentially("01a23");
  assert.equal(await panel.getByPlaceholder("0000").inputValue(), "0123");
  await panel.getByRole("button", { name: "Definir como administrador principal" }).click();
  await panel.getByRole("button", { name: "Salvar administrador" }).click();
  await seeToast(page, "Admin principal cadastrado");
  await panel.getByText("● Operador em uso").waitFor();
  assert.equal(await panel.getAttribute("data-locked"), "false");
  await panel.getByText("Admin principal", { exact: true }).waitFor();

  // A seller, then made a cashier from its management row.
  await panel.getByPlaceholder("Ex.: João da Silva").fill("Caio");
  await panel.getByPlaceholder("0000").fill("4321");
  await panel.getByRole("button", { name: "Salvar operador" }).click();
  await panel.getByText("2 operadores cadastrados").waitFor();
  const caio = panel.locator("div.rounded-2xl", { has: page.locator("[data-operator]", { hasText: "Caio" }) });
  await caio.getByRole("button", { name: "Gerenciar" }).click();
  await caio.getByLabel("Perfil").selectOption("cashier");
  await caio.locator("[data-operator]").getByText("Caixa", { exact: true }).waitFor();
  await until(async () => (await operatorRows()).some((r) => r.name === "Caio" && r.role === "cashier"), "Caio como caixa");
  const rows = await operatorRows();
  assert.deepEqual(
    rows.map(({ name, role, is_owner, active }) => ({ name, role, is_owner, active })),
    [
      { name: "Caio", role: "cashier", is_owner: 0, active: 1 },
      { name: "Dona Rita", role: "admin", is_owner: 1, active: 1 },
    ],
  );
  assert.ok(rows.every((r) => !/^\d+$/.test(r.pin)), "PINs are stored hashed");

  // "Excluir" asks first, then the operator is gone.
  await caio.getByRole("button", { name: "Excluir" }).click();
  await seeToast(page, "Operador removido");
  assert.deepEqual(questions, ["Excluir o operador Caio?"]);
  assert.deepEqual((await operatorRows()).map((r) => r.name), ["Dona Rita"]);

  // Signing out locks the page to the sign-in panel.
  await panel.getByRole("button", { name: "Sair" }).click();
  const locked = page.locator("[data-testid=team-panel][data-locked=true]");
  await locked.waitFor();
  assert.equal(await page.locator("[data-screen]").count(), 0);
  assert.equal(await page.getByRole("button", { name: "Fechar" }).count(), 0);
  assert.equal(await page.getByRole("button", { name: "Gerenciar" }).count(), 0);

  await locked.locator("[data-operator]", { hasText: "Dona Rita" }).click();
  const step = page.getByRole("dialog", { name: "Entrar como Dona Rita" });
  await step.getByPlaceholder("****").fill("0000");
  await step.getByRole("button", { name: "Entrar" }).click();
  await step.getByText("PIN incorreto").waitFor();
  // Escape goes back to the list, not out of the locked panel.
  await page.keyboard.press("Escape");
  await step.waitFor({ state: "detached" });
  await locked.waitFor();
  await locked.locator("[data-operator]", { hasText: "Dona Rita" }).click();
  await step.getByPlaceholder("****").fill("0123");
  await step.getByRole("button", { name: "Entrar" }).click();
  await step.waitFor({ state: "detached" });
  await page.getByTestId("team-panel").waitFor({ state: "detached" });
  await page.locator("[data-screen]").first().waitFor();
  await context.close();
});
