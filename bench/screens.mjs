// The screens on the large shop, in Debian's chromium over loopback: the real
// host on a copy of the prepared shop, one page opened once its history is in.
// Each interaction is real input (keys, a press at the element's centre),
// timed from the input reaching the page to the paint once its result is
// shown (a frame, then a task after it), and printed as median and worst
// against its goal:
// - sale confirm → painted receipt (≤ 200 ms), the first one, the 50 scans' and the later
//   ones apart; scan → cart row (p95 ≤ 100 ms);
// - stock quick filters and views (≤ 100 ms);
// - dashboard "Tudo" and sales history "Tudo" (≤ 200 ms);
// - "Receber produtos" open (≤ 300 ms) and a key typed in it (≤ 50 ms);
// - customers list (≤ 200 ms) and opportunities (≤ 200 ms);
// - the longest task of each first visit once the history is in: the
//   dashboard, its "Tudo", the sales history's "Tudo", customers and
//   opportunities, from the press to a second after the screen is shown, so
//   the work it defers is counted (≤ 200 ms).
// Reported, never enforced.
// Usage: node bench/screens.mjs <database file> [rounds]
import assert from "node:assert/strict";
import { barcodeField, confirmSale, goalLine, openShopPage, pageProbe, pageScriptsHold, pressCentre, scannableProducts, sidebarTab, startLargeShop, timedInput } from "./pageBench.mjs";

const [file, roundsText] = process.argv.slice(2);
const rounds = Number(roundsText || 5);
const scans = 50;
const sales = 11;

const shop = await startLargeShop(file, "screens");
try {
  const products = await scannableProducts(shop.host.url, scans);
  assert.equal(products.length, scans, "the shop has too few products with barcodes for the scans");
  const historyExpected = await pageScriptsHold(shop.host.url, "quintavo:history");
  const { context, page } = await openShopPage(shop, {
    viewport: { width: 1366, height: 900 },
    storage: { "quintavo-estoque-view": "cards", "quintavo-stock-section": "products" },
    init: pageProbe,
  });
  if (historyExpected) await page.waitForFunction(() => performance.getEntriesByName("quintavo:history").length > 0, null, { timeout: 0, polling: 100 });

  const figures = [];
  const figure = (label, goal, options) => {
    const values = [];
    figures.push({ label, goal, options, values });
    return values;
  };
  const timed = (type, test, act) => timedInput(page, type, test, act);
  const press = (locator) => pressCentre(page, locator);
  const pressTimed = (locator, test) => timed("pointerdown", test, () => press(locator));
  const json = JSON.stringify;
  const showSidebarTab = (tab) => sidebarTab(page, tab);

  // The register: a sale of one line, then 50 scans into one cart, then sales of one line, each confirmed by Enter.
  const scanned = figure("scan → its cart row painted", 100, { p95: true });
  // The first confirm after the start is reported on its own: it pays for what the later ones find
  // made. It sells one line, as the later ones do, so the two compare; the cart of 50 lines is apart.
  const firstConfirm = figure("the first sale confirm (Enter, one line) → receipt painted", 200);
  const bigConfirm = figure(`the confirm of the ${scans} scans' sale → receipt painted`, 200);
  const confirmed = figure("later sale confirms (Enter, one line) → receipt painted", 200);
  const barcode = page.locator(barcodeField);
  await page.keyboard.press("n");
  await barcode.waitFor();
  for (let sale = 0; sale < sales; sale += 1) {
    const cart = sale === 1 ? products : [products[sale]];
    for (const { label, barcode: code } of cart) {
      const rows = await page.locator("[data-testid=cart-row]", { hasText: label }).count();
      const test = `[...document.querySelectorAll("[data-testid=cart-row]")].filter((r) => r.textContent.includes(${json(label)})).length > ${rows}`;
      await page.keyboard.type(code, { delay: 2 });
      // Timed from the Enter that ends the scan.
      const ms = await timed("keydown", test, () => page.keyboard.press("Enter"));
      if (sale === 1) scanned.push(ms);
    }
    (sale === 0 ? firstConfirm : sale === 1 ? bigConfirm : confirmed).push(await confirmSale(page));
  }
  await page.keyboard.press("Escape");
  await barcode.waitFor({ state: "detached" });

  // Stock: quick filters and views.
  await page.keyboard.press("4");
  await page.getByTestId("stock-products").waitFor();
  const filters = figure("stock quick filter → painted", 100);
  const views = figure("stock view → painted", 100);
  const pressedChip = `document.querySelector('[aria-label="Filtros rápidos de estoque"] button[aria-pressed=true]')?.textContent`;
  for (let round = 0; round < rounds; round += 1) {
    for (const id of ["zerado", "baixo", "vencendo", "margem_baixa", "sugestao", "sem_categoria", "all"]) {
      const before = await page.evaluate((e) => new Function(`return (${e});`)(), pressedChip);
      filters.push(await pressTimed(page.locator(`[data-quick-filter=${id}]`), `${pressedChip} !== ${json(before)}`));
    }
    for (const view of ["Lista", "Detalhes", "Cards"]) {
      const button = page.getByRole("button", { name: view, exact: true });
      const test = `[...document.querySelectorAll("button[aria-pressed=true]")].some((b) => b.textContent.trim() === ${json(view)})`;
      views.push(await pressTimed(button, test));
    }
  }

  // "Receber produtos": opening over every product, and a quantity typed.
  const receiveOpen = figure('"Receber produtos" open → painted', 300);
  const receiveKey = figure('"Receber produtos": a key in a quantity → painted', 50);
  const dialog = page.getByRole("dialog");
  const quantityShown = `window.__bench.visible("[role=dialog] tbody tr") !== null`;
  for (let round = 0; round < rounds; round += 1) {
    receiveOpen.push(await pressTimed(page.getByRole("button", { name: "Receber produtos" }), quantityShown));
    const quantity = dialog.getByLabel("Quantidade").first();
    await quantity.click();
    await quantity.press("Control+a");
    await quantity.press("Backspace");
    for (const [i, key] of [..."12"].entries()) {
      const text = "12".slice(0, i + 1);
      const test = `document.activeElement && document.activeElement.value === ${json(text)}`;
      receiveKey.push(await timed("keydown", test, () => page.keyboard.press(key)));
    }
    await dialog.getByRole("button", { name: "Cancelar" }).click();
    await dialog.waitFor({ state: "detached" });
  }

  const firstVisits = figure("the longest task of a first visit (dashboard, its \"Tudo\", history \"Tudo\", customers, opportunities)", 200);
  const visits = [];
  /** Runs `act` (a screen's first visit) and keeps the longest task from its start to a second after it. */
  async function firstVisit(name, act) {
    const from = await page.evaluate(() => performance.now());
    const result = await act();
    await page.waitForTimeout(1000);
    const longest = await page.evaluate((start) => window.__bench.longest(start, performance.now()), from);
    firstVisits.push(longest);
    visits.push(`${name} ${longest.toFixed(0)} ms`);
    return result;
  }

  // Dashboard and sales history, "Tudo" after "30 dias".
  const dashboardAll = figure('dashboard "Tudo" → painted', 200);
  const trend = (text) => `[...document.querySelectorAll("[data-block=tendencia] .text-sm")].some((el) => el.textContent.includes(${json(text)}))`;
  const dashboardTab = await showSidebarTab("dashboard");
  await firstVisit("dashboard", async () => {
    await dashboardTab.click();
    await page.locator("[data-screen=DashboardScreen]").waitFor();
  });
  const period = (label) => page.locator('[aria-label="Período"] button', { hasText: new RegExp(`^${label}$`) });
  for (let round = 0; round < rounds; round += 1) {
    await press(period("30 dias"));
    await page.waitForFunction((e) => new Function(`return (${e});`)(), trend("30 dias"));
    const all = () => pressTimed(period("Tudo"), trend("todo o histórico"));
    dashboardAll.push(await (round === 0 ? firstVisit('dashboard "Tudo"', all) : all()));
  }
  const historyAll = figure('sales history "Tudo" → painted', 200);
  await (await showSidebarTab("vendas")).click();
  const history = page.locator("[data-screen=SalesHistoryScreen]");
  await history.waitFor();
  const historyPeriod = (label) => history.locator("[role=group][aria-label='Período'] button", { hasText: new RegExp(`^${label}$`) });
  const pressedPeriod = (label) => `[...document.querySelectorAll("[data-screen=SalesHistoryScreen] [role=group] button[aria-pressed=true]")].some((b) => b.textContent === ${json(label)})`;
  for (let round = 0; round < rounds; round += 1) {
    await press(historyPeriod("30 dias"));
    await page.waitForFunction((e) => new Function(`return (${e});`)(), pressedPeriod("30 dias"));
    await page.waitForTimeout(100);
    const all = () => pressTimed(historyPeriod("Tudo"), pressedPeriod("Tudo"));
    historyAll.push(await (round === 0 ? firstVisit('history "Tudo"', all) : all()));
  }

  // Customers in their list, and the opportunities tab.
  const customersList = figure('customers "Ver em lista" → painted', 200);
  const opportunities = figure("opportunities tab → painted", 200);
  const listShown = `window.__bench.visible("[data-screen=CustomersScreen] table") !== null`;
  for (let round = 0; round < rounds; round += 1) {
    const customersTab = await showSidebarTab("clientes");
    const openCustomers = async () => {
      await customersTab.click();
      await page.locator("[data-screen=CustomersScreen]").waitFor();
    };
    await (round === 0 ? firstVisit("customers", openCustomers) : openCustomers());
    await page.getByRole("button", { name: "Ver em cartões" }).click();
    await page.waitForTimeout(100);
    customersList.push(await pressTimed(page.getByRole("button", { name: "Ver em lista" }), listShown));
    const tab = await showSidebarTab("oportunidades");
    const openOpportunities = () => pressTimed(tab, `window.__bench.visible("[data-testid=opportunities-screen]") !== null`);
    opportunities.push(await (round === 0 ? firstVisit("opportunities", openOpportunities) : openOpportunities()));
  }

  console.log(`the screens on the large shop, chromium over loopback; ${rounds} round(s), ${scans} scans, ${sales} sales${historyExpected ? ", after the history is in" : ""}`);
  for (const { label, goal, options, values } of figures) console.log(goalLine(label, values, goal, options));
  console.log(`  each first visit's longest task: ${visits.join(", ")}`);
  await context.close();
} finally {
  await shop.close();
}
