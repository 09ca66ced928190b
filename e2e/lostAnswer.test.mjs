// A sale whose commit reaches the host and whose answer is lost on the way
// back (the test's proxy drops it): the register says it could not confirm
// the sale and keeps the cart, and the sale is stored all the same.
import assert from "node:assert/strict";
import { after, before, test } from "node:test";
import { launchBrowser, openSeededPage, runSql, seeToast, startHost } from "./support.mjs";

const unconfirmed = "Não foi possível confirmar se a venda foi gravada. Confira em Vendas antes de registrar de novo.";

let chrome;
let host;

const sql = (query, values) => runSql(host.url, query, values);
const select = (query, values) => runSql(host.url, query, values, "select");

before(async () => {
  chrome = await launchBrowser();
  host = await startHost();
  await sql("INSERT OR IGNORE INTO categories (id, name, icon, color) VALUES ('cervejas', 'Cervejas', 'Beer', '#C9A15A')");
  await sql(
    "INSERT INTO products (id, name, brand, category_id, cost, price, qty, unit, barcode) VALUES ('skol', 'Lata 350ml', 'Skol', 'cervejas', 2.5, 4.5, 60, 'un', '7891149102020')",
  );
});
after(async () => {
  await chrome?.close();
  await host?.stop();
});

/** Passes every call to the host; once armed, the answer of the next commit is taken from the host and dropped. */
async function dropNextCommitAnswer(page) {
  let armed = false;
  let dropped = 0;
  await page.route("**/ipc/invoke", async (route) => {
    if (!armed || route.request().postDataJSON()?.cmd !== "shell:sql.commit") return route.continue();
    armed = false;
    await (await route.fetch()).text();
    dropped += 1;
    await route.abort("connectionreset");
  });
  return { arm: () => (armed = true), dropped: () => dropped };
}

test("a sale whose commit answer is lost reads as unconfirmed, keeps its cart and is stored", async () => {
  const { context, page } = await openSeededPage(chrome, host.url);
  const drop = await dropNextCommitAnswer(page);
  await page.keyboard.press("n");
  const register = page.getByRole("dialog", { name: "Registrar venda" });
  await register.waitFor();
  await page.getByLabel("Código de barras (opcional)").focus();
  await page.keyboard.type("7891149102020", { delay: 2 });
  await page.keyboard.press("Enter");
  await page.getByText("1 no carrinho", { exact: true }).waitFor();
  await page.keyboard.press("F4");
  await page.keyboard.press("Enter");
  await page.getByText("Pagamento completo", { exact: true }).waitFor();
  drop.arm();
  await register.getByRole("button", { name: "Confirmar venda" }).click();

  await register.getByText(unconfirmed, { exact: true }).waitFor();
  await seeToast(page, unconfirmed);
  assert.equal(drop.dropped(), 1);
  assert.equal(await page.getByText("Não foi possível salvar. Nada foi alterado.").count(), 0);
  assert.equal(await page.getByRole("dialog", { name: "Recibo da venda" }).count(), 0);
  await page.getByText("1 no carrinho", { exact: true }).waitFor();
  await register.getByRole("button", { name: "Confirmar venda" }).waitFor();
  // The host committed it.
  assert.deepEqual(await select("SELECT product_id, qty FROM movements WHERE type = 'saida'"), [{ product_id: "skol", qty: 1 }]);
  assert.deepEqual(await select("SELECT qty FROM products WHERE id = 'skol'"), [{ qty: 59 }]);
  await context.close();
});
