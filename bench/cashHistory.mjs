// "Caixas anteriores" on the large shop: the real host on a copy of the
// generated database, Debian's chromium. Prints, as median and 95th
// percentile, the click on the tab to its painted rows, beside the same
// figures computed alone in Node from the same tables (goal: within the
// 1.5 s human budget). The goal is reported, not enforced.
// Usage: node bench/cashHistory.mjs <database file> [rounds]
import { invokeHost } from "../e2e/support.mjs";
import { importBundled, openShopPage, percentile, startLargeShop } from "./pageBench.mjs";

const [file, roundsText] = process.argv.slice(2);
const rounds = Number(roundsText || 10);
const goal = 1500;

const figure = (values) => `median ${percentile(values, 50).toFixed(0)} ms, p95 ${percentile(values, 95).toFixed(0)} ms`;


const shop = await startLargeShop(file, "cash");
const { host } = shop;
try {
  const db = await invokeHost(host.url, "shell:sql.load", { db: "sqlite:quintavo.db" });
  const select = (query) => invokeHost(host.url, "shell:sql.select", { db, query, values: [] });
  const tables = {
    movements: await select("SELECT * FROM movements ORDER BY date DESC"),
    payments: await select("SELECT * FROM sale_payments"),
    sessions: await select("SELECT * FROM cash_sessions ORDER BY opened_at DESC"),
    cash: await select("SELECT * FROM cash_movements ORDER BY date DESC"),
    operators: await select("SELECT * FROM operators"),
  };
  const { rootLists, historyFigures } = await importBundled("cashHistoryFigures.ts");
  const lists = rootLists(tables);
  const alone = [];
  let shown = 0;
  for (let round = 0; round < rounds; round += 1) {
    const start = performance.now();
    shown = historyFigures(lists);
    alone.push(performance.now() - start);
  }

  const { context, page } = await openShopPage(shop);
  await page.keyboard.press("2");
  await page.locator("[data-screen=CashRegisterScreen]").waitFor();
  const painted = [];
  for (let round = 0; round < rounds; round += 1) {
    await page.getByRole("tab", { name: /Caixa atual/ }).click();
    await page.getByTestId("cash-history").waitFor({ state: "detached" });
    painted.push(
      await page.evaluate(
        () =>
          new Promise((done) => {
            const tab = [...document.querySelectorAll("[role=tab]")].find((b) => b.textContent.includes("Caixas anteriores"));
            const start = performance.now();
            tab.click();
            const check = () => {
              if (document.querySelector("[data-testid=cash-history-row]")) requestAnimationFrame(() => done(performance.now() - start));
              else requestAnimationFrame(check);
            };
            check();
          }),
      ),
    );
  }
  const rows = await page.getByTestId("cash-history-row").count();
  console.log(`${rounds} round(s) on the large shop: ${tables.sessions.length} cash sessions (${shown} closed shown, ${rows} rows drawn), ${lists.sales.length} sales`);
  const p95 = percentile(painted, 95);
  console.log(`"Caixas anteriores" click → painted: ${figure(painted)} (goal ≤ ${goal} ms: ${p95 <= goal ? "met" : "not met"})`);
  console.log(`  the first click (the sales index built): ${painted[0].toFixed(0)} ms`);
  console.log(`  the same figures computed alone, index included: ${figure(alone)} (the painted median is ${(percentile(painted, 50) / percentile(alone, 50)).toFixed(1)}× that)`);
  await context.close();
} finally {
  await shop.close();
}
