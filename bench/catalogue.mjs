// The catalogue tabs on the large shop: the real host on a copy of the
// generated database, Debian's chromium. Prints, as median and 95th percentile,
// the insights run the opportunities tab makes (goal: at most 100 ms) and the
// click on each of the five tabs to its painted content (goal: at most 200 ms).
// The goals are reported, not enforced.
// Usage: node bench/catalogue.mjs <database file> [rounds]
import { openShopPage, percentile, startLargeShop } from "./pageBench.mjs";

const [file, roundsText] = process.argv.slice(2);
const rounds = Number(roundsText || 10);
const tabs = [
  ["combos", "combos-screen"],
  ["categorias", "categories-screen"],
  ["pedidos", "requests-screen"],
  ["fornecedores", "suppliers-screen"],
  ["oportunidades", "opportunities-screen"],
];

const report = (label, values, goal) => {
  const med = percentile(values, 50);
  const p95 = percentile(values, 95);
  console.log(`${label}: median ${med.toFixed(0)} ms, p95 ${p95.toFixed(0)} ms (goal ≤ ${goal} ms: ${p95 <= goal ? "met" : "not met"})`);
};

/** Click on a tab's button to the frame after its screen is in the page. */
async function clickToPaint(page, tab, testId) {
  return page.evaluate(
    ([tabId, id]) =>
      new Promise((done) => {
        const start = performance.now();
        const button = document.querySelector(`[data-tour=tab-${tabId}]`);
        button.click();
        const check = () => {
          if (document.querySelector(`[data-testid=${id}]`)) requestAnimationFrame(() => done(performance.now() - start));
          else requestAnimationFrame(check);
        };
        check();
      }),
    [tab, testId],
  );
}

const shop = await startLargeShop(file, "catalogue");
const { host } = shop;
try {
  const { context, page } = await openShopPage(shop);
  await page.keyboard.press("4");
  await page.getByTestId("sidebar").waitFor();
  const more = page.getByTestId("more-button");
  if ((await page.locator("[data-tour=tab-oportunidades]").count()) === 0) await more.click();

  const figures = Object.fromEntries(tabs.map(([tab]) => [tab, []]));
  for (let round = 0; round < rounds; round += 1) {
    for (const [tab, testId] of tabs) {
      await page.keyboard.press("4");
      await page.getByTestId("sidebar").waitFor();
      if ((await page.locator(`[data-tour=tab-${tab}]`).count()) === 0) await more.click();
      figures[tab].push(await clickToPaint(page, tab, testId));
    }
  }
  const insights = await page.evaluate(() => performance.getEntriesByName("quintavo:insights").map((e) => e.duration));
  console.log(`${rounds} round(s) on the large shop; "now" is the clock's, at the end of the generated history`);
  if (insights.length) report("computeInsights (one run)", insights, 100);
  for (const [tab] of tabs) report(`click → painted: ${tab}`, figures[tab], 200);
  await context.close();
} finally {
  await shop.close();
}
