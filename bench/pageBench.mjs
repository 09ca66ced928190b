// What the page benchmarks share: the program on a copy of the generated shop
// with Debian's chromium, a page opened on it once its data is in memory, the
// page's own modules bundled for Node, and the order statistics printed.
import { copyFileSync, existsSync, mkdtempSync, rmSync } from "node:fs";
import { createRequire } from "node:module";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { launchBrowser, startHost } from "../e2e/support.mjs";

const here = dirname(fileURLToPath(import.meta.url));

/** The stored keys that keep a start from seeding the catalogue or showing the tour. */
export const seededShopKeys = {
  "quintavo-seed-version": "4",
  "quintavo-category-fix-version": "2",
  "quintavo-tour-done": "1",
};

/**
 * Starts the program on a copy of `file` (its write-ahead log too: the
 * generator may leave part of the shop there) and the browser; `close` stops
 * both and removes the copy.
 */
export async function startLargeShop(file, name) {
  const folder = mkdtempSync(join(tmpdir(), `quintavo-bench-${name}-`));
  for (const suffix of ["", "-wal"]) if (existsSync(file + suffix)) copyFileSync(file + suffix, join(folder, `quintavo.db${suffix}`));
  const host = await startHost({ QUINTAVO_DATA_DIR: folder });
  const chrome = await launchBrowser();
  return {
    folder,
    host,
    chrome,
    async close() {
      await chrome.close();
      await host.stop();
      rmSync(folder, { recursive: true, force: true });
    },
  };
}

/**
 * A page on the shop with the seeded keys and `storage` stored and `init` run
 * before the page's scripts, answered once the second batch is in memory.
 */
export async function openShopPage(shop, { viewport = { width: 1280, height: 900 }, storage = {}, init } = {}) {
  const context = await shop.chrome.browser.newContext({ viewport });
  await context.addInitScript((entries) => {
    for (const [key, value] of Object.entries(entries)) localStorage.setItem(key, value);
  }, { ...seededShopKeys, ...storage });
  if (init) await context.addInitScript(init);
  const page = await context.newPage();
  await page.goto(shop.host.url);
  await page.waitForFunction(() => performance.getEntriesByName("quintavo:second-batch").length > 0, null, { timeout: 0, polling: 100 });
  return { context, page };
}

/** A module of bench/ (and the page's code it imports) bundled by the page's esbuild and imported. */
export async function importBundled(entry) {
  const esbuild = createRequire(join(here, "../frontend/package.json"))("esbuild");
  const out = await esbuild.build({ entryPoints: [join(here, entry)], bundle: true, format: "esm", platform: "node", write: false, logLevel: "error" });
  return import(`data:text/javascript;base64,${Buffer.from(out.outputFiles[0].text).toString("base64")}`);
}

/** The value below which `p` % of the values lie (the lower middle one for p = 50). */
export function percentile(values, p) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.ceil((p / 100) * sorted.length) - 1)];
}

export const median = (values) => percentile(values, 50);
