// The generated three-year shop with its older history held back: the Vendas
// list over "Tudo" shows its newest sales at once and scrolls on into the
// next pages in order, its oldest-first order starts at the shop's first sale,
// and a search finds a sale two years old; a product sold only long ago shows
// its movements; all before the history is in.
import assert from "node:assert/strict";
import { after, before, test } from "node:test";
import { closeGeneratedShop, copyOfGeneratedShop, launchBrowser, openHeldHistoryPage, openTab, runSql, startHost, until } from "./support.mjs";

const endDay = new Date(Date.now() - 86_400_000).toISOString().slice(0, 10);
const pending = "carregando histórico…";
/** A sale's number as its card shows it. */
const numberOf = (id) => id.slice(-6).toUpperCase();

let chrome;
let host;
let folder;
let context;
let page;
let history;

const select = (query, values = []) => runSql(host.url, query, values, "select");
/** Sale keys in the list's newest-first order (ties by the first line written), or oldest first. */
const sales = (order, where = "1", limit = 1) =>
  select(
    `SELECT COALESCE(NULLIF(sale_id, ''), id) AS sale, MAX(date) AS date, MIN(rowid) AS first FROM movements
     WHERE type = 'saida' AND ${where} GROUP BY sale ORDER BY MAX(date) ${order}, first ASC LIMIT ${limit}`,
  );

before(async () => {
  folder = copyOfGeneratedShop(endDay);
  host = await startHost({ QUINTAVO_DATA_DIR: folder });
  chrome = await launchBrowser();
  ({ context, page, history } = await openHeldHistoryPage(chrome, host.url, null, { width: 1440, height: 1000 }));
});

after(() => closeGeneratedShop({ history, context, chrome, host, folder }));

test("the sales list reads its pages from the database while the older history is held back", async () => {
  const newest = await sales("DESC", "1", 2000);
  const [oldest] = await sales("ASC");
  const twoYears = new Date(Date.now() - 730 * 86_400_000).toISOString();
  const [old] = await sales("DESC", `date < '${twoYears}'`);

  await openTab(page, "vendas");
  const screen = page.locator("[data-screen=SalesHistoryScreen]");
  await screen.getByRole("group", { name: "Período" }).getByRole("button", { name: "Tudo" }).click();
  const box = screen.locator("[data-sales-list]");
  const cards = box.locator("[data-sale]");
  await cards.first().waitFor();
  // The figures over every sale wait; the list does not.
  await screen.locator("[data-period-figures]").getByText(pending).waitFor();
  assert.equal(await cards.first().getAttribute("data-sale"), numberOf(newest[0].sale));

  // Scrolled to its end, the list asks for its next pages: past its third, the rows drawn follow the stored order.
  const held = () => cards.first().evaluate((node) => Number(node.closest("[aria-setsize]")?.getAttribute("aria-setsize") ?? 0));
  await until(async () => {
    await box.evaluate((node) => node.scrollTo(0, node.scrollHeight));
    return (await held()) > 120;
  }, "a terceira página da lista");
  const shown = await cards.evaluateAll((nodes) => nodes.map((node) => node.getAttribute("data-sale")));
  const order = newest.map((sale) => numberOf(sale.sale));
  const from = order.indexOf(shown[0]);
  assert.ok(from > 80, `${shown[0]} at ${from}`);
  assert.deepEqual(shown, order.slice(from, from + shown.length));

  await screen.getByRole("button", { name: /Filtros/ }).click();
  const filter = screen.locator("[data-panel='Filtro avançado']").locator("..");
  await filter.getByLabel("Ordenar por").selectOption("oldest");
  await box.locator(`[data-sale="${numberOf(oldest.sale)}"]`).waitFor();
  assert.equal(await cards.first().getAttribute("data-sale"), numberOf(oldest.sale));

  await filter.getByLabel("Ordenar por").selectOption("recent");
  await filter.getByLabel("Buscar").pressSequentially(old.sale, { delay: 20 });
  await box.locator(`[data-sale="${numberOf(old.sale)}"]`).waitFor({ timeout: 60000 });
  await until(async () => (await box.locator("[data-sales-more]").count()) === 0, "o fim da busca");
  assert.deepEqual(await cards.evaluateAll((nodes) => nodes.map((node) => node.getAttribute("data-sale"))), [numberOf(old.sale)]);
  await screen.locator("[data-list-count]").getByText(pending).waitFor();
  assert.ok(history.held() >= 1);
  assert.equal(await page.evaluate(() => document.querySelector("[data-period-figures]")?.textContent?.includes("carregando histórico…")), true);
});

test("a product moved only before the recent history shows its newest movements before the history is in", async () => {
  const recent = new Date(Date.now() - 60 * 86_400_000).toISOString();
  const [product] = await select(
    `SELECT p.id, p.brand, p.name FROM movements m JOIN products p ON p.id = m.product_id WHERE p.archived = 0
     GROUP BY p.id HAVING COUNT(*) >= 20 AND MAX(m.date) < $1 ORDER BY p.id LIMIT 1`,
    [recent],
  );
  assert.ok(product, "the shop has a product moved only long ago");
  // The tabs' keys reach the frame, not the search field the sales test left the focus in.
  await page.evaluate(() => document.activeElement?.blur());
  await openTab(page, "estoque");
  const stock = page.getByTestId("stock-screen");
  const sections = page.getByRole("navigation", { name: "Menu do estoque" });
  await sections.getByRole("button", { name: /^Produtos/ }).click();
  await stock.getByPlaceholder("Buscar produto ou marca...").pressSequentially(product.name, { delay: 10 });
  const title = `${product.brand} ${product.name}`.trim();
  await stock.locator(`[data-product="${product.id}"]`).getByRole("button", { name: `Ver detalhes de ${title}` }).click();
  const moves = page.getByRole("list", { name: "Últimas movimentações" });
  await moves.locator("li").nth(19).waitFor();
  assert.equal(await moves.locator("li").count(), 20);
  assert.equal(await moves.getByText(pending).count(), 0);
  assert.ok(history.held() >= 1);
});
