// The sales history on the large shop: the real host on a copy of the
// generated database, Debian's chromium. Prints, as median and 95th percentile,
// the press on "Tudo" to the next painted frame (goal: at most 1.5 s) and one
// keystroke in "Buscar" to the next painted frame (goal: at most 100 ms), each
// beside the time the page spent computing the figures or the filtered list
// alone. The goals are reported, not enforced.
// Usage: node bench/history.mjs <database file> [rounds]
import { openShopPage, percentile, startLargeShop } from "./pageBench.mjs";

const [file, roundsText] = process.argv.slice(2);
const rounds = Number(roundsText || 5);

const ms = (v) => `${v.toFixed(0)} ms`;
const report = (label, values, alone, goal) => {
  const p95 = percentile(values, 95);
  console.log(
    `${label}: median ${ms(percentile(values, 50))}, p95 ${ms(p95)} (goal ≤ ${goal} ms: ${p95 <= goal ? "met" : "not met"}); ` +
      `computed alone: median ${ms(percentile(alone, 50))}`,
  );
};

/** Runs `act` in the page, then answers the time to the frame after it and the named measures taken meanwhile. */
async function toPaint(page, act, measure) {
  return page.evaluate(
    ([actText, name]) =>
      new Promise((done) => {
        const before = performance.getEntriesByName(name).length;
        const start = performance.now();
        new Function(actText)();
        requestAnimationFrame(() =>
          setTimeout(() => {
            const spent = performance.getEntriesByName(name).slice(before).reduce((s, e) => s + e.duration, 0);
            done({ paint: performance.now() - start, alone: spent });
          }, 0),
        );
      }),
    [act, measure],
  );
}

const pressPeriod = (label) => `
  const button = [...document.querySelectorAll("[data-screen=SalesHistoryScreen] [role=group] button")].find((b) => b.textContent === ${JSON.stringify(label)});
  button.click();`;
const typeSearch = (text) => `
  const input = document.querySelector("[data-screen=SalesHistoryScreen] input[placeholder='Venda, produto ou cliente']");
  const setter = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value").set;
  setter.call(input, ${JSON.stringify(text)});
  input.dispatchEvent(new Event("input", { bubbles: true }));`;

const shop = await startLargeShop(file, "history");
const { host } = shop;
try {
  const { context, page } = await openShopPage(shop);
  await page.keyboard.press("4");
  await page.locator("[data-tour=tab-vendas]").click();
  const screen = page.locator("[data-screen=SalesHistoryScreen]");
  await screen.waitFor();
  const sales = await screen.locator("text=/vendas registradas/").textContent();
  await screen.getByRole("button", { name: /Filtros/ }).click();

  const tudo = { paint: [], alone: [] };
  const key = { paint: [], alone: [] };
  for (let round = 0; round < rounds; round += 1) {
    await page.evaluate(pressPeriod("30 dias"));
    await page.waitForTimeout(300);
    const t = await toPaint(page, pressPeriod("Tudo"), "quintavo:history-figures");
    tudo.paint.push(t.paint);
    tudo.alone.push(t.alone);
    await page.waitForTimeout(300);
    for (const text of ["a", "an", "ana", ""]) {
      const k = await toPaint(page, typeSearch(text), "quintavo:history-filter");
      key.paint.push(k.paint);
      key.alone.push(k.alone);
      await page.waitForTimeout(100);
    }
  }
  console.log(`${rounds} round(s) on the large shop (${sales?.trim()})`);
  report(`"Tudo" → painted`, tudo.paint, tudo.alone, 1500);
  report(`keystroke in "Buscar" → painted`, key.paint, key.alone, 100);
  await context.close();
} finally {
  await shop.close();
}
