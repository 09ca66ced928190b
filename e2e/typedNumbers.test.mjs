// Amounts typed key by key the Brazilian way, "4,20" and "1.234,56", in the
// product page, the cash, the dose, the register, a bill and a store-credit payment, each
// read back from the database; an unreadable "4,2x" is named under its field
// and nothing is written.
import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";
import { confirmInCash, invokeHost, launchBrowser, openTab, seeRefusal, startHost, typeInto } from "./support.mjs";

const typed = [
  ["4,20", 4.2],
  ["1.234,56", 1234.56],
];
const refusal = "Valor inválido. Digite, por exemplo, 4,20 ou 1.234,56.";

let chrome;
let host;
let db;
const sql = (query, values = []) => invokeHost(host.url, "shell:sql.execute", { db, query, values });
const select = (query, values = []) => invokeHost(host.url, "shell:sql.select", { db, query, values });

before(async () => {
  chrome = await launchBrowser();
  host = await startHost();
  db = await invokeHost(host.url, "shell:sql.load", { db: "sqlite:quintavo.db" });
  await sql("INSERT INTO categories (id, name, icon, color) VALUES ('vodka', 'Vodka', 'Martini', '#C9A15A')");
  await sql(
    `INSERT INTO products (id, name, brand, category_id, cost, price, qty, unit, volume_ml)
     VALUES ('vodka', 'Vodka 998ml', 'Smirnoff', 'vodka', 30, 59.9, 3, 'un', 998)`,
  );
  await sql("INSERT INTO products (id, name, brand, category_id, cost, price, qty, unit, barcode) VALUES ('agua', 'Água 500ml', 'Crystal', 'vodka', 1, 10, 5, 'un', '7891000')");
  await sql("INSERT INTO customers (id, name, created_at) VALUES ('cus-bia', 'Bia', '2025-01-05T12:00:00Z')");
  const at = new Date().toISOString();
  await sql(
    `INSERT INTO movements (id, type, product_id, qty, value, date, sale_id, payment_method, customer_id)
     VALUES ('mv-f1', 'saida', 'vodka', 1, 5000, $1, 'sale-f1', 'fiado', 'cus-bia')`,
    [at],
  );
  await sql("INSERT INTO sale_payments (id, sale_id, method, value, date) VALUES ('pay-f1', 'sale-f1', 'fiado', 5000, $1)", [at]);
});
after(async () => {
  await chrome?.close();
  await host?.stop();
});

async function openApp() {
  const context = await chrome.browser.newContext({ viewport: { width: 1366, height: 900 } });
  await context.addInitScript(() => {
    if (sessionStorage.getItem("typed-numbers-seeded")) return;
    sessionStorage.setItem("typed-numbers-seeded", "1");
    localStorage.setItem("quintavo-tour-done", "1");
    localStorage.setItem("quintavo-seed-version", "4");
    localStorage.setItem("quintavo-category-fix-version", "2");
  });
  const page = await context.newPage();
  await page.goto(host.url);
  await page.getByTestId("shell").waitFor({ timeout: 60000 });
  return { context, page };
}

describe("amounts typed the Brazilian way", () => {
  test("the product page stores cost and price as typed; 4,2x saves nothing", async () => {
    const { context, page } = await openApp();
    for (const [i, [text, amount]] of typed.entries()) {
      await openTab(page, "estoque");
      await page.getByTestId("stock-screen").getByRole("button", { name: "Novo produto" }).first().click();
      await page.getByTestId("product-form-page").waitFor();
      await page.getByRole("button", { name: "Cadastro rápido" }).click();
      const quick = page.getByTestId("quick-product-fields");
      await quick.getByLabel("Produto").pressSequentially(`gin teste ${i}`);
      await quick.getByLabel("Categoria").selectOption("vodka");
      await typeInto(quick.getByLabel("Preço de custo (R$)"), text);
      await typeInto(quick.getByLabel("Preço de venda (R$)"), text);
      await page.getByRole("button", { name: "Salvar produto" }).click();
      await page.getByTestId("product-form-page").waitFor({ state: "detached" });
      assert.deepEqual(await select("SELECT cost, price FROM products WHERE name = $1", [`GIN TESTE ${i}`]), [{ cost: amount, price: amount }]);
    }

    await page.getByTestId("stock-screen").getByRole("button", { name: "Novo produto" }).first().click();
    await page.getByRole("button", { name: "Cadastro rápido" }).click();
    const quick = page.getByTestId("quick-product-fields");
    await quick.getByLabel("Produto").pressSequentially("gin recusado");
    await quick.getByLabel("Categoria").selectOption("vodka");
    await typeInto(quick.getByLabel("Preço de custo (R$)"), "4,20");
    const price = quick.getByLabel("Preço de venda (R$)");
    await typeInto(price, "4,2x");
    await seeRefusal(page, price, refusal);
    const save = page.getByRole("button", { name: "Salvar produto" });
    if (await save.isEnabled()) await save.click();
    await page.keyboard.press("Control+s");
    assert.deepEqual(await select("SELECT id FROM products WHERE name = 'GIN RECUSADO'"), []);
    await context.close();
  });

  test("the cash opens and closes on typed amounts; 4,2x opens nothing", async () => {
    const { context, page } = await openApp();
    await openTab(page, "caixa");
    const counted = [...typed].reverse();
    for (const [i, [text, amount]] of typed.entries()) {
      await page.getByRole("button", { name: "Abrir caixa" }).first().click();
      const open = page.getByRole("dialog");
      await typeInto(open.getByLabel("Valor de abertura (troco inicial, R$)"), text);
      await open.getByRole("button", { name: "Abrir caixa" }).click();
      await open.waitFor({ state: "detached" });

      await page.getByRole("button", { name: "Fechar caixa" }).first().click();
      const close = page.getByRole("dialog");
      await close.getByRole("tab", { name: "Digitar valor" }).click();
      await typeInto(close.getByLabel("Valor contado (R$)"), counted[i][0]);
      await close.getByLabel("Motivo da diferença (obrigatório)").pressSequentially("conferência");
      await close.getByRole("button", { name: "Fechar caixa" }).click();
      await close.getByRole("button", { name: "Concluir" }).click();
      await page.getByText("Nenhum caixa aberto no momento").waitFor();
      const sessions = await select("SELECT opening_amount, counted_amount FROM cash_sessions ORDER BY opened_at DESC LIMIT 1");
      assert.deepEqual(sessions, [{ opening_amount: amount, counted_amount: counted[i][1] }]);
    }

    await page.getByRole("button", { name: "Abrir caixa" }).first().click();
    const open = page.getByRole("dialog");
    const value = open.getByLabel("Valor de abertura (troco inicial, R$)");
    await typeInto(value, "4,2x");
    await seeRefusal(page, value, refusal);
    assert.equal(await open.getByRole("button", { name: "Abrir caixa" }).isDisabled(), true);
    await value.press("Enter");
    assert.equal((await select("SELECT COUNT(*) AS n FROM cash_sessions"))[0].n, 2);
    await context.close();
  });

  test("a dose sold at a typed price stores that price on its line", async () => {
    // The dose of the spirit alone is one sale line of the vodka.
    const doseLines = () => select("SELECT value FROM movements WHERE type = 'saida' AND product_id = 'vodka' AND sale_id <> 'sale-f1' ORDER BY date DESC");
    const { context, page } = await openApp();
    for (const [text, amount] of typed) {
      const before = (await doseLines()).length;
      await page.keyboard.press("n");
      await page.getByRole("dialog", { name: "Registrar venda" }).waitFor();
      await page.getByRole("button", { name: /Montar dose \(ml\)/ }).click();
      const builder = page.getByTestId("dose-builder-page");
      await typeInto(builder.getByPlaceholder("0,00"), text);
      await builder.getByRole("button", { name: "Adicionar ao carrinho" }).click();
      await builder.waitFor({ state: "detached" });
      const receipt = await confirmInCash(page);
      const lines = await doseLines();
      assert.equal(lines.length, before + 1);
      assert.equal(lines[0].value, amount);
      await page.keyboard.press("Escape");
      await receipt.waitFor({ state: "detached" });
      await page.keyboard.press("Escape");
    }
    await context.close();
  });

  test("the register's discount and payment value: 4,2x is named under the field and adds nothing", async () => {
    const { context, page } = await openApp();
    await page.keyboard.press("n");
    const register = page.getByRole("dialog", { name: "Registrar venda" });
    await register.waitFor();
    // Keys typed outside any field go to the barcode field: the scan adds its item.
    await page.keyboard.type("7891000");
    await page.keyboard.press("Enter");
    await register.getByTestId("cart-row").waitFor();

    const discount = register.getByLabel("Desconto (opcional)");
    await typeInto(discount, "4,2x");
    await seeRefusal(page, discount, refusal);
    const total = async () => (await register.getByTestId("sale-total").innerText()).replace(/\s/g, " ");
    assert.equal(await total(), "R$ 10,00");
    await typeInto(discount, "4,20");
    assert.equal(await page.getByText(refusal).count(), 0);
    assert.equal(await total(), "R$ 9,58");

    // Enter in the value field adds the payment; unreadable, it adds none and names why.
    const value = register.getByLabel("Valor do pagamento");
    await typeInto(value, "4,2x");
    await value.press("Enter");
    await page.getByText(refusal).waitFor();
    await seeRefusal(page, value, refusal);
    assert.equal(await register.getByRole("list", { name: "Pagamentos" }).count(), 0);
    await typeInto(value, "9,58");
    await value.press("Enter");
    await page.getByText("Pagamento completo", { exact: true }).waitFor();
    await page.keyboard.press("F2");
    await page.keyboard.press("Enter");
    await page.getByRole("dialog", { name: "Recibo da venda" }).waitFor();
    const [line] = await select("SELECT sale_id, value FROM movements WHERE type = 'saida' AND product_id = 'agua'");
    assert.equal(line.value, 9.58);
    assert.deepEqual(await select("SELECT method, value FROM sale_payments WHERE sale_id = $1", [line.sale_id]), [{ method: "dinheiro", value: 9.58 }]);
    await context.close();
  });

  test("a bill and a store-credit payment store typed amounts; 4,2x writes neither", async () => {
    const { context, page } = await openApp();
    await openTab(page, "contas");
    const bills = page.locator("[data-screen=BillsScreen]");
    for (const [i, [text, amount]] of typed.entries()) {
      await bills.getByRole("button", { name: "Nova conta" }).first().click();
      const form = page.getByRole("dialog");
      await form.getByLabel("Descrição").pressSequentially(`Conta ${i}`);
      await typeInto(form.getByLabel("Valor (R$)"), text);
      await form.getByLabel("Vencimento").fill("2025-03-10");
      await form.getByRole("button", { name: "Salvar conta" }).click();
      await form.waitFor({ state: "detached" });
      assert.deepEqual(await select("SELECT value FROM bills WHERE description = $1", [`Conta ${i}`]), [{ value: amount }]);
    }
    await bills.getByRole("button", { name: "Nova conta" }).first().click();
    const form = page.getByRole("dialog");
    await form.getByLabel("Descrição").pressSequentially("Conta recusada");
    const billValue = form.getByLabel("Valor (R$)");
    await typeInto(billValue, "4,2x");
    await form.getByLabel("Vencimento").fill("2025-03-10");
    await seeRefusal(page, billValue, refusal);
    assert.equal(await form.getByRole("button", { name: "Salvar conta" }).isDisabled(), true);
    await billValue.press("Enter");
    assert.deepEqual(await select("SELECT id FROM bills WHERE description = 'Conta recusada'"), []);
    await page.keyboard.press("Escape");
    await form.waitFor({ state: "detached" });

    await openTab(page, "clientes");
    const customers = page.locator("[data-screen=CustomersScreen]");
    for (const [text, amount] of typed) {
      await customers.getByRole("button", { name: "Registrar pagamento" }).click();
      const dialog = page.getByRole("dialog");
      await typeInto(dialog.getByLabel("Valor pago (R$)"), text);
      await dialog.getByRole("button", { name: "Registrar pagamento" }).click();
      await dialog.waitFor({ state: "detached" });
      const [last] = await select("SELECT value FROM customer_payments WHERE customer_id = 'cus-bia' ORDER BY date DESC LIMIT 1");
      assert.equal(last.value, amount);
    }
    await customers.getByRole("button", { name: "Registrar pagamento" }).click();
    const dialog = page.getByRole("dialog");
    const paid = dialog.getByLabel("Valor pago (R$)");
    await typeInto(paid, "4,2x");
    await seeRefusal(page, paid, refusal);
    await paid.press("Enter");
    assert.equal((await select("SELECT COUNT(*) AS n FROM customer_payments"))[0].n, 2);
    await context.close();
  });
});
