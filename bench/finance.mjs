// The finance tabs on the large shop: the real host on a copy of the generated
// database, Debian's chromium. Prints, as median and worst of the rounds, the
// click on each tab to its painted screen and a key typed in the customers' and
// the receivables' search to the next paint, each beside the bridge read of the
// rows it draws (goal: at most 100 ms). Reported, not enforced.
// Usage: node bench/finance.mjs <database file> [rounds]
import { invokeHost } from "../e2e/support.mjs";
import { median, openShopPage, startLargeShop } from "./pageBench.mjs";

const [file, roundsText] = process.argv.slice(2);
const rounds = Number(roundsText || 5);
const tabs = [
  ["contas", "BillsScreen", "SELECT * FROM bills"],
  ["despesas", "ExpensesScreen", "SELECT * FROM movements WHERE type = 'despesa'"],
  ["recebiveis", "ReceivablesScreen", "SELECT * FROM sale_payments"],
  ["clientes", "CustomersScreen", "SELECT * FROM customers"],
];
const searches = [
  ["clientes", "CustomersScreen", "Buscar por nome ou telefone...", "Cliente 1"],
  ["recebiveis", "ReceivablesScreen", "Venda, NSU ou maquininha", "1234"],
];

const worst = (values) => Math.max(...values);
const ms = (n) => `${n.toFixed(0)} ms`;
const report = (label, values, bridge) =>
  console.log(
    `${label}: median ${ms(median(values))}, worst ${ms(worst(values))} = ${(median(values) / 100).toFixed(2).replace(".", ",")} × 100 ms` +
      (bridge === undefined ? "" : ` (bridge read of its rows: ${ms(bridge)})`),
  );

/** A click on a tab's button to the first frame after its screen is in the page. */
const clickToPaint = (page, tab, screen) =>
  page.evaluate(
    ([tabId, name]) =>
      new Promise((done) => {
        const start = performance.now();
        document.querySelector(`[data-tour=tab-${tabId}]`).click();
        const check = () => {
          if (document.querySelector(`[data-screen=${name}]`)) requestAnimationFrame(() => done(performance.now() - start));
          else requestAnimationFrame(check);
        };
        check();
      }),
    [tab, screen],
  );

/** One character added to a search box, to the first frame after React drew it. */
const keyToPaint = (page, placeholder, text) =>
  page.evaluate(
    ([hint, value]) =>
      new Promise((done) => {
        const input = document.querySelector(`input[placeholder="${hint}"]`);
        const setValue = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value").set;
        const start = performance.now();
        setValue.call(input, value);
        input.dispatchEvent(new Event("input", { bubbles: true }));
        requestAnimationFrame(() => setTimeout(() => done(performance.now() - start), 0));
      }),
    [placeholder, text],
  );

async function bridgeRead(url, query) {
  const db = await invokeHost(url, "shell:sql.load", { db: "sqlite:quintavo.db" });
  const start = performance.now();
  await invokeHost(url, "shell:sql.select", { db, query, values: [] });
  return performance.now() - start;
}

const shop = await startLargeShop(file, "finance");
const { host } = shop;
try {
  const { context, page } = await openShopPage(shop);

  const showSidebar = async (tab) => {
    await page.keyboard.press("4");
    await page.getByTestId("sidebar").waitFor();
    if ((await page.locator(`[data-tour=tab-${tab}]`).count()) === 0) await page.getByTestId("more-button").click();
  };
  const opened = Object.fromEntries(tabs.map(([tab]) => [tab, []]));
  const typed = Object.fromEntries(searches.map(([tab]) => [tab, []]));
  for (let round = 0; round < rounds; round += 1) {
    for (const [tab, screen] of tabs) {
      await showSidebar(tab);
      opened[tab].push(await clickToPaint(page, tab, screen));
    }
    for (const [tab, screen, placeholder, text] of searches) {
      await showSidebar(tab);
      await clickToPaint(page, tab, screen);
      for (let i = 1; i <= text.length; i += 1) typed[tab].push(await keyToPaint(page, placeholder, text.slice(0, i)));
      await keyToPaint(page, placeholder, "");
    }
  }
  const rows = Object.fromEntries(await Promise.all(tabs.map(async ([tab, , query]) => [tab, await bridgeRead(host.url, query)])));
  console.log(`${rounds} round(s) on the large shop`);
  for (const [tab] of tabs) report(`click → painted: ${tab}`, opened[tab], rows[tab]);
  for (const [tab, , , text] of searches) report(`key → painted in the search of ${tab} (${text.length} keys a round)`, typed[tab], rows[tab]);
  await context.close();
} finally {
  await shop.close();
}
