// A first sale on store credit in a shop with no customers yet, against the
// real host: the register offers its customer field, says there is nobody and
// opens the customer form; the customer saved there is the sale's.
import assert from "node:assert/strict";
import { after, before, test } from "node:test";
import { invokeHost, launchBrowser, openSeededPage, seeToast, startHost } from "./support.mjs";

let chrome;
let host;
let db;
const sql = (query, values = []) => invokeHost(host.url, "shell:sql.execute", { db, query, values });
const select = (query, values = []) => invokeHost(host.url, "shell:sql.select", { db, query, values });

before(async () => {
  chrome = await launchBrowser();
  host = await startHost();
  db = await invokeHost(host.url, "shell:sql.load", { db: "sqlite:quintavo.db" });
  await sql("INSERT OR IGNORE INTO categories (id, name, icon, color) VALUES ('cervejas', 'Cervejas', 'Beer', '#C9A15A')");
  await sql(
    "INSERT INTO products (id, name, brand, category_id, cost, price, qty, unit, barcode) VALUES ('beer', 'Lata 350ml', 'Brava', 'cervejas', 2, 27.9, 10, 'un', '7891149102020')",
  );
});
after(async () => {
  await chrome?.close();
  await host?.stop();
});

test("Fiado with no customers yet reaches the customer form, and the customer saved there takes the sale", async () => {
  const { context, page } = await openSeededPage(chrome, host.url);
  await page.keyboard.press("n");
  const register = page.getByRole("dialog", { name: "Registrar venda" });
  const barcode = register.getByLabel("Código de barras (opcional)");
  await barcode.focus();
  await page.keyboard.type("7891149102020", { delay: 2 });
  await page.keyboard.press("Enter");
  await register.getByText("1 no carrinho", { exact: true }).waitFor();

  await register.getByRole("group", { name: "Forma de pagamento" }).getByRole("button", { name: "Fiado" }).click();
  await register.getByRole("button", { name: "Adicionar" }).last().click();
  await register.getByText("Escolha o cliente para lançar uma venda no fiado.").waitFor();
  await register.getByText("Nenhum cliente cadastrado").waitFor();
  await register.getByRole("button", { name: "Cadastrar cliente" }).click();

  const form = page.getByRole("dialog", { name: "Novo cliente" });
  await form.getByLabel("Nome").pressSequentially("Ana Souza");
  await form.getByRole("button", { name: "Salvar cliente" }).click();
  await seeToast(page, "Cliente cadastrado");
  await form.waitFor({ state: "detached" });

  // Back on the register, cart kept, the new customer chosen.
  await register.getByText("1 no carrinho", { exact: true }).waitFor();
  const [ana] = await select("SELECT id, name FROM customers");
  assert.equal(ana.name, "Ana Souza");
  assert.equal(await register.locator("#sale-customer").inputValue(), ana.id);
  await register.getByRole("button", { name: "Adicionar" }).last().click();
  await register.getByText("Pagamento completo", { exact: true }).waitFor();
  await register.getByRole("button", { name: "Confirmar venda" }).click();
  await page.getByRole("dialog", { name: "Recibo da venda" }).waitFor();
  assert.deepEqual(await select("SELECT customer_id FROM movements"), [{ customer_id: ana.id }]);
  assert.deepEqual(await select("SELECT method, value FROM sale_payments"), [{ method: "fiado", value: 27.9 }]);
  await context.close();
});
