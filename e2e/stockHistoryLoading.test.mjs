// The stock screen while the older history is held back: the list, the search
// and the entries (read from the database) at once; the last purchase and the
// losses say they are loading, then show whole once it is in.
import assert from "node:assert/strict";
import { after, before, test } from "node:test";
import { launchBrowser, openHeldHistoryPage, openTab, runSql, startHost } from "./support.mjs";

// Wednesday 12 March 2025, 15:00 in São Paulo.
const NOW = new Date("2025-03-12T15:00:00-03:00");
const daysAgo = (days) => new Date(NOW.getTime() - days * 86_400_000).toISOString();
const pending = "carregando histórico…";

let chrome;
let host;

const sql = (query, values) => runSql(host.url, query, values);

before(async () => {
  chrome = await launchBrowser();
  host = await startHost();
  await sql("INSERT OR IGNORE INTO categories (id, name, icon, color) VALUES ('cervejas', 'Cervejas', 'Beer', '#C9A15A')");
  const product = "INSERT INTO products (id, name, brand, category_id, cost, price, qty, unit) VALUES ($1, $2, 'Quintal', 'cervejas', 3, 5, $3, 'un')";
  // Out of stock, so no open lot answers its last purchase: its entry does.
  await sql(product, ["lata", "Lata Pilsen", 0]);
  await sql(product, ["gelo", "Gelo 5kg", 12]);
  const move = "INSERT INTO movements (id, type, product_id, qty, value, date, description) VALUES ($1, $2, $3, $4, $5, $6, $7)";
  // The beer's only entry and the one loss are older than the recent history; the ice's entry is recent.
  await sql(move, ["e-old", "entrada", "lata", 10, 30, daysAgo(90), "Compra antiga"]);
  await sql(move, ["loss-old", "perda", "gelo", 2, -12, daysAgo(80), "Quebra"]);
  await sql(move, ["e-new", "entrada", "gelo", 12, 24, daysAgo(3), "Compra recente"]);
});
after(async () => {
  await chrome?.close();
  await host?.stop();
});

test("the stock screen waits only where a figure reads the older history", async () => {
  const { context, page, history } = await openHeldHistoryPage(chrome, host.url, NOW);
  await openTab(page, "estoque");
  const stock = page.getByTestId("stock-screen");
  const sections = page.getByRole("navigation", { name: "Menu do estoque" });
  const section = async (name) => {
    if ((await sections.getByRole("button", { name, exact: false }).count()) === 0) await sections.getByRole("button", { name: "Mais" }).click();
    await sections.getByRole("button", { name: new RegExp(`^${name}`) }).click();
  };
  const card = (id) => stock.locator(`[data-product=${id}]`);

  // The list and the search at once; the beer's last purchase and last movement, both older, wait, with no "none yet".
  await section("Produtos");
  await card("gelo").waitFor();
  assert.equal(await stock.locator("[data-product]").count(), 2);
  await card("lata").getByText(pending).first().waitFor();
  assert.equal(await card("lata").getByText(pending).count(), 2);
  assert.equal(await card("lata").getByText("Nenhuma entrada registrada ainda.").count(), 0);
  // The ice's last movement is recent: shown at once.
  await card("gelo").getByText("Última movimentação: Entrada", { exact: false }).waitFor();
  assert.equal(await card("gelo").getByText(pending).count(), 0);
  await stock.getByPlaceholder("Buscar produto ou marca...").pressSequentially("gelo");
  await stock.getByText("1 produto na visualização").waitFor();
  assert.equal(await card("lata").count(), 0);
  await stock.getByPlaceholder("Buscar produto ou marca...").fill("");
  await card("lata").waitFor();

  // The entries list reads what memory lacks from the database: the recent entry and the older one, newest first, nothing waiting.
  await section("Entradas");
  const entries = page.getByTestId("stock-entries");
  await entries.getByText("Compra antiga").waitFor();
  const order = await entries.innerText();
  assert.ok(order.indexOf("Compra recente") >= 0 && order.indexOf("Compra recente") < order.indexOf("Compra antiga"));
  assert.equal(await entries.getByText(pending).count(), 0);

  // The stock's own figures at once; the losses wait, no value and no count.
  await section("Análises");
  const losses = page.getByTestId("stock-health").getByRole("button", { name: /Perdas registradas/ });
  await losses.getByText(pending).waitFor();
  assert.equal(await losses.getByText(/R\$|lançamento/).count(), 0);
  await page.getByTestId("stock-health").getByText("Capital no estoque").waitFor();
  assert.ok(history.held() >= 1);

  history.release();
  await losses.getByText("R$\u00a012,00").waitFor();
  await losses.getByText("1 lançamento").waitFor();
  await section("Entradas");
  await entries.getByText("Compra antiga").waitFor();
  await section("Produtos");
  await card("lata").getByText("10 un · custo R$\u00a03,00", { exact: false }).waitFor();
  assert.equal(await stock.getByText(pending).count(), 0);
  await context.close();
});
