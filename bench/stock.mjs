// The stock tab on the large shop: the real host on a copy of the generated
// database, Debian's chromium. Each interaction is read from the page's Event
// Timing entries (input to the next paint) and printed as median and worst
// against the 100 ms budget; scrolling 660 cards prints the longest frame.
// Event Timing reports only interactions of 16 ms or more: a shorter one
// counts as 16 ms. The figures are reported, not enforced.
// Usage: node bench/stock.mjs <database file>
import { invokeHost } from "../e2e/support.mjs";
import { median, openShopPage, startLargeShop } from "./pageBench.mjs";

const [file] = process.argv.slice(2);
const budget = 100;
const floor = 16;

const decimal = (n) => n.toLocaleString("pt-BR", { minimumFractionDigits: 2, maximumFractionDigits: 2 });
const ratio = (ms) => `${ms.toFixed(0)} ms = ${decimal(ms / budget)} × ${budget} ms`;
function report(label, values) {
  console.log(`${label} (${values.length}): mediana ${ratio(median(values))}; pior ${ratio(Math.max(...values))}`);
}

const shop = await startLargeShop(file, "stock");
const { host } = shop;
try {
  const db = await invokeHost(host.url, "shell:sql.load", { db: "sqlite:quintavo.db" });
  const [busiest] = await invokeHost(host.url, "shell:sql.select", {
    db,
    query: `SELECT p.id, p.brand, p.name, COUNT(*) AS n FROM movements m JOIN products p ON p.id = m.product_id
            WHERE p.archived = 0 GROUP BY p.id ORDER BY n DESC LIMIT 1`,
    values: [],
  });

  const { context, page } = await openShopPage(shop, {
    viewport: { width: 1366, height: 900 },
    storage: { "quintavo-estoque-view": "cards", "quintavo-stock-section": "products" },
    init: () => {
      window.__events = [];
      new PerformanceObserver((list) => {
        for (const e of list.getEntries()) if (e.interactionId) window.__events.push(e.duration);
      }).observe({ type: "event", durationThreshold: 16, buffered: true });
    },
  });
  await page.keyboard.press("4");
  await page.getByTestId("stock-products").waitFor();

  /** The longest interaction of `act`, after its paint has been reported. */
  async function timed(act) {
    await page.evaluate(() => void (window.__events = []));
    await act();
    await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(() => setTimeout(done, 50)))));
    const durations = await page.evaluate(() => window.__events);
    return Math.max(floor, ...durations);
  }

  /** A raw press at the element's centre: the test driver's own checks stay out of the figure. */
  async function clickAt(locator) {
    await locator.scrollIntoViewIfNeeded();
    const box = await locator.boundingBox();
    return timed(() => page.mouse.click(box.x + box.width / 2, box.y + box.height / 2));
  }

  const search = page.getByPlaceholder("Buscar produto ou marca...");
  const figures = {};
  const add = (label, value) => (figures[label] ??= []).push(value);

  await search.click();
  for (const key of "cerveja") add("busca: cada tecla", await timed(() => page.keyboard.press(key)));
  await search.fill("");
  await page.getByText(/^\d+ produtos na visualização$/).waitFor();

  for (const id of ["zerado", "baixo", "vencendo", "margem_baixa", "sugestao", "sem_categoria", "all"]) {
    add("filtros rápidos", await clickAt(page.locator(`[data-quick-filter=${id}]`)));
  }
  for (const view of ["Lista", "Detalhes", "Cards"]) {
    add("visualizações", await clickAt(page.getByRole("button", { name: view, exact: true })));
  }
  for (let i = 0; i < 10; i += 1) {
    add("Carregar mais", await clickAt(page.getByRole("button", { name: /^Carregar mais/ })));
  }

  // The longest frame while the 660 cards scroll by.
  const cards = await page.locator("[data-product]").count();
  await page.locator("[data-product]").first().hover();
  await page.evaluate(() => {
    window.__frames = [];
    let last = performance.now();
    const tick = (t) => {
      window.__frames.push(t - last);
      last = t;
      if (window.__scrolling) requestAnimationFrame(tick);
    };
    window.__scrolling = true;
    requestAnimationFrame(tick);
  });
  for (let i = 0; i < 120; i += 1) {
    await page.mouse.wheel(0, 400);
    await page.waitForTimeout(16);
  }
  const frames = await page.evaluate(() => {
    window.__scrolling = false;
    return window.__frames.slice(1);
  });

  await search.fill(`${busiest.name}`);
  await page.locator(`[data-product="${busiest.id}"]`).waitFor();
  add("detalhe do produto com mais movimentações", await clickAt(page.locator(`[data-product="${busiest.id}"]`).getByRole("button", { name: /^Ver detalhes/ })));
  await page.getByRole("dialog").waitFor();
  await page.keyboard.press("Escape");
  await search.fill("");
  await page.getByText(/^\d+ produtos na visualização$/).waitFor();

  await page.getByRole("button", { name: "Receber produtos" }).click();
  const quantity = page.getByRole("dialog").getByLabel("Quantidade").first();
  await quantity.click();
  for (const key of "12") add("Receber produtos: quantidade", await timed(() => page.keyboard.press(key)));
  await page.getByRole("dialog").getByRole("button", { name: "Cancelar" }).click();

  await page.getByRole("button", { name: "Etiquetas", exact: true }).click();
  await page.getByPlaceholder("Buscar produto, marca, código ou apresentação...").click();
  for (const key of "skol") add("etiquetas: cada tecla", await timed(() => page.keyboard.press(key)));
  await page.keyboard.press("Escape");
  await page.getByRole("dialog").waitFor({ state: "detached" });

  // A dialog opened over the products, then over "Lotes e validade" (every open lot of the shop).
  const inventory = page.getByTestId("stock-screen").getByRole("button", { name: "Inventário", exact: true }).first();
  for (const over of ["produtos", "lotes"]) {
    if (over === "lotes") {
      await page.getByRole("navigation", { name: "Menu do estoque" }).getByRole("button", { name: /^Mais/ }).click();
      await page.getByRole("button", { name: "Lotes e validade" }).click();
      await page.getByRole("list", { name: "Lotes ativos" }).locator("li").first().waitFor();
      figures.lotNodes = await page.evaluate(() => document.getElementsByTagName("*").length);
    }
    for (let i = 0; i < 5; i += 1) {
      add(`Inventário aberto sobre os ${over}`, await clickAt(inventory));
      await page.keyboard.press("Escape");
      await page.getByRole("dialog").waitFor({ state: "detached" });
    }
  }
  const lotNodes = figures.lotNodes;
  delete figures.lotNodes;

  const products = await invokeHost(host.url, "shell:sql.select", { db, query: "SELECT COUNT(*) AS n FROM products WHERE archived = 0", values: [] });
  console.log(`Estoque no shop gerado: ${products[0].n} produtos ativos; orçamento ${budget} ms por interação (Event Timing, do toque ao próximo quadro)`);
  for (const [label, values] of Object.entries(figures)) report(label, values);
  console.log(`"Lotes e validade": ${lotNodes} nós na página (meta < 3.000)`);
  console.log(`rolagem de ${cards} cards: quadro mais longo ${ratio(Math.max(...frames))} (${frames.length} quadros, mediana ${median(frames).toFixed(0)} ms)`);
  await context.close();
} finally {
  await shop.close();
}
