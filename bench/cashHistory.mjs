// "Caixas anteriores" on the large shop: the real host on a copy of the
// generated database, Debian's chromium. Prints, as median and 95th
// percentile, the click on the tab to its painted rows, beside the same
// figures computed alone in Node from the same tables (goal: within the
// 1.5 s human budget). The goal is reported, not enforced.
// Usage: node bench/cashHistory.mjs <database file> [rounds]
import { copyFileSync, existsSync, mkdtempSync, rmSync } from "node:fs";
import { createRequire } from "node:module";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { invokeHost, launchBrowser, startHost } from "../e2e/support.mjs";

const here = dirname(fileURLToPath(import.meta.url));
const [file, roundsText] = process.argv.slice(2);
const rounds = Number(roundsText || 10);
const goal = 1500;

const percentile = (values, p) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.ceil((p / 100) * sorted.length) - 1)];
};
const figure = (values) => `median ${percentile(values, 50).toFixed(0)} ms, p95 ${percentile(values, 95).toFixed(0)} ms`;

/** The pure figures, bundled from the page's own sources. */
async function loadFigures() {
  const esbuild = createRequire(join(here, "../frontend/package.json"))("esbuild");
  const out = await esbuild.build({ entryPoints: [join(here, "cashHistoryFigures.ts")], bundle: true, format: "esm", platform: "node", write: false });
  return import(`data:text/javascript;base64,${Buffer.from(out.outputFiles[0].text).toString("base64")}`);
}

const folder = mkdtempSync(join(tmpdir(), "quintavo-bench-cash-"));
for (const suffix of ["", "-wal"]) if (existsSync(file + suffix)) copyFileSync(file + suffix, join(folder, `quintavo.db${suffix}`));
const host = await startHost({ QUINTAVO_DATA_DIR: folder });
const chrome = await launchBrowser();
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
  const { rootLists, historyFigures } = await loadFigures();
  const lists = rootLists(tables);
  const alone = [];
  let shown = 0;
  for (let round = 0; round < rounds; round += 1) {
    const start = performance.now();
    shown = historyFigures(lists);
    alone.push(performance.now() - start);
  }

  const context = await chrome.browser.newContext({ viewport: { width: 1280, height: 900 } });
  await context.addInitScript(() => {
    localStorage.setItem("quintavo-seed-version", "4");
    localStorage.setItem("quintavo-category-fix-version", "2");
    localStorage.setItem("quintavo-tour-done", "1");
  });
  const page = await context.newPage();
  await page.goto(host.url);
  await page.waitForFunction(() => performance.getEntriesByName("quintavo:second-batch").length > 0, null, { timeout: 0, polling: 100 });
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
  await chrome.close();
  await host.stop();
  rmSync(folder, { recursive: true, force: true });
}
