// What the page benchmarks share: the program on a copy of the generated shop
// with Debian's chromium, a page opened on it once its data is in memory, the
// page's own modules bundled for Node, and the order statistics printed.
import { copyFileSync, existsSync, linkSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, statSync, writeFileSync } from "node:fs";
import { createRequire } from "node:module";
import { tmpdir } from "node:os";
import { basename, dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { invokeHost, launchBrowser, startHost } from "../e2e/support.mjs";

const here = dirname(fileURLToPath(import.meta.url));

/** The stored keys that keep a start from seeding the catalogue or showing the tour. */
export const seededShopKeys = {
  "quintavo-seed-version": "4",
  "quintavo-category-fix-version": "2",
  "quintavo-tour-done": "1",
};

/** The database and its write-ahead log (the generator may leave part of the shop there). */
const databaseFiles = ["quintavo.db", "quintavo.db-wal"];
/** A due automatic copy is made once a day: one younger than this is taken as not due for a run. */
const freshCopyMs = 20 * 3600_000;

const newestAutoCopy = (folder) => {
  const backups = join(folder, "backups");
  if (!existsSync(backups)) return null;
  const copies = readdirSync(backups).filter((n) => n.startsWith("Quintavo-auto-")).map((n) => ({ n, t: statSync(join(backups, n)).mtimeMs }));
  copies.sort((a, b) => b.t - a.t);
  return copies.length ? { file: join(backups, copies[0].n), time: copies[0].t } : null;
};

/**
 * The generated shop after its one-time work: the program and a page started
 * once on a copy of `file`, which gives every product its lot and makes the
 * due automatic copy, then stopped. Kept beside `file` ("prepared/") and made
 * again when `file` changed or its automatic copy would be due; answers its folder.
 */
export async function preparedShop(file) {
  const folder = join(dirname(file), "prepared");
  const stampFile = join(folder, "source.json");
  const source = JSON.stringify(databaseFiles.map((n) => (existsSync(join(dirname(file), n)) ? [n, statSync(join(dirname(file), n)).mtimeMs, statSync(join(dirname(file), n)).size] : [n])));
  const copy = newestAutoCopy(folder);
  if (existsSync(stampFile) && readFileSync(stampFile, "utf8") === source && copy && Date.now() - copy.time < freshCopyMs) return folder;

  if (!existsSync(stampFile) || readFileSync(stampFile, "utf8") !== source) {
    rmSync(folder, { recursive: true, force: true });
    mkdirSync(folder, { recursive: true });
    for (const n of databaseFiles) if (existsSync(join(dirname(file), n))) copyFileSync(join(dirname(file), n), join(folder, n));
  }
  const started = performance.now();
  process.stdout.write("preparing the shop once (lots, the due automatic copy)… ");
  const host = await startHost({ QUINTAVO_DATA_DIR: folder });
  const chrome = await launchBrowser();
  try {
    await openShopPage({ host, chrome });
    // The copy is written beside and renamed into place: its name appears when it is whole.
    for (let waited = 0; !(newestAutoCopy(folder) && Date.now() - newestAutoCopy(folder).time < freshCopyMs); waited += 250) {
      if (waited > 600_000) throw new Error("no automatic copy was made within 10 minutes");
      await new Promise((ok) => setTimeout(ok, 250));
    }
  } finally {
    await chrome.close();
    await host.stop();
  }
  writeFileSync(stampFile, source);
  console.log(`${((performance.now() - started) / 1000).toFixed(1)} s`);
  return folder;
}

/**
 * A new folder holding the prepared shop's database and its newest automatic
 * copy (linked, not copied), so no run repeats the one-time work.
 */
export function preparedCopy(prepared, name) {
  const folder = mkdtempSync(join(tmpdir(), `quintavo-bench-${name}-`));
  for (const n of databaseFiles) if (existsSync(join(prepared, n))) copyFileSync(join(prepared, n), join(folder, n));
  const copy = newestAutoCopy(prepared);
  if (copy) {
    mkdirSync(join(folder, "backups"));
    const target = join(folder, "backups", basename(copy.file));
    try {
      linkSync(copy.file, target);
    } catch {
      copyFileSync(copy.file, target);
    }
  }
  return folder;
}

/**
 * Starts the program on a copy of the prepared `file` and the browser;
 * `close` stops both and removes the copy. With `copyDue`, the copy has no
 * automatic copy of the day, so the program makes one as it starts.
 */
export async function startLargeShop(file, name, { copyDue = false } = {}) {
  const folder = preparedCopy(await preparedShop(file), name);
  // Without its automatic copy, the shop makes the day's copy as it starts.
  if (copyDue) rmSync(join(folder, "backups"), { recursive: true, force: true });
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
  await page.waitForFunction(
    (failure) => {
      if (document.body?.textContent.includes(failure)) throw new Error(`the page showed its failure screen: ${document.body.innerText.slice(0, 300)}`);
      return performance.getEntriesByName("quintavo:second-batch").length > 0;
    },
    failureText,
    { timeout: 0, polling: 100 },
  );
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

/** The page-side probe (bench/pageProbe.js) as script text. */
export const pageProbe = readFileSync(join(here, "pageProbe.js"), "utf8");

const whole = (v) => (Number.isFinite(v) ? `${v.toFixed(0)} ms` : "n/a");

/**
 * One figure against its goal: median and worst (and the 95th percentile when
 * the goal is set on it), each judged against the goal (none without one).
 * Reported, never enforced.
 */
export function goalLine(label, values, goal, { p95 = false, unit = "ms" } = {}) {
  const shown = values.filter(Number.isFinite);
  if (shown.length === 0) return `${label}: n/a`;
  const format = unit === "ms" ? whole : (v) => `${v.toFixed(0)} ${unit}`;
  const judged = [["median", median(shown)], ...(p95 ? [["p95", percentile(shown, 95)]] : []), ["worst", Math.max(...shown)]];
  const figures = judged.map(([name, v]) => `${name} ${format(v)}`).join(", ");
  if (goal === undefined) return `${label} (${shown.length}): ${figures}`;
  const verdict = judged.map(([name, v]) => `${name} ${v <= goal ? "met" : "not met"}`).join(", ");
  return `${label} (${shown.length}): ${figures} — goal ≤ ${format(goal)}: ${verdict}`;
}

/** The rows of the shop the scans use: products sold by the unit, each with its own barcode and a label no other product has. */
export async function scannableProducts(url, count) {
  const db = await invokeHost(url, "shell:sql.load", { db: "sqlite:quintavo.db" });
  const unique = `SELECT brand || ' ' || name FROM products WHERE archived = 0 GROUP BY brand || ' ' || name HAVING COUNT(*) = 1`;
  return invokeHost(url, "shell:sql.select", {
    db,
    query: `SELECT p.id, p.brand || ' ' || p.name AS label, p.barcode FROM products p
             WHERE p.archived = 0 AND p.barcode IS NOT NULL AND p.price > 0 AND p.qty >= 10
               AND p.brand || ' ' || p.name IN (${unique})
               AND NOT EXISTS (SELECT 1 FROM product_packages k WHERE k.product_id = p.id)
             ORDER BY p.name, p.id LIMIT ${count}`,
    values: [],
  });
}

/** The CDP fields of one key: a digit, a letter or Enter. */
function keyFields(key) {
  if (key === "Enter") return { key, code: "Enter", windowsVirtualKeyCode: 13, text: "\r" };
  const code = /\d/.test(key) ? `Digit${key}` : /[a-z]/i.test(key) ? `Key${key.toUpperCase()}` : "";
  return { key, code, windowsVirtualKeyCode: key.toUpperCase().charCodeAt(0), text: key };
}

/**
 * A scanner's code and its Enter through `session` (a CDP session of the
 * page, made beforehand), a key every 2 ms as a scanner sends them: each key
 * is sent without waiting for the page to handle the one before, so the keys
 * queue in the page as a scanner's do (awaiting each key, as `keyboard.type`
 * does, adds a round trip to the browser per key). Resolves once the page has
 * taken every key.
 */
export async function scanKeys(session, code) {
  const sent = [];
  for (const key of [...code, "Enter"]) {
    const fields = keyFields(key);
    sent.push(session.send("Input.dispatchKeyEvent", { type: "keyDown", ...fields }));
    sent.push(session.send("Input.dispatchKeyEvent", { type: "keyUp", ...fields, text: undefined }));
    await new Promise((ok) => setTimeout(ok, 2));
  }
  await Promise.all(sent);
}

/** The title of the page's start-up failure screen. */
export const failureText = "Não foi possível abrir os dados";

/**
 * Whether the page's scripts hold `text` as a whole string literal (a feature
 * detected in the build that is served): "quintavo:history" is not found in
 * "quintavo:history-figures".
 */
export async function pageScriptsHold(url, text) {
  const literal = new RegExp(`["'\`]${text.replace(/[.*+?^${}()|[\]\\]/g, "\\$&")}["'\`]`);
  const { origin } = new URL(url);
  const html = await (await fetch(url)).text();
  const scripts = [...html.matchAll(/(?:src|href)="(\/assets\/[^"]+\.js)"/g)].map((m) => m[1]);
  const seen = new Set();
  while (scripts.length) {
    const path = scripts.pop();
    if (seen.has(path)) continue;
    seen.add(path);
    const code = await (await fetch(origin + path)).text();
    if (literal.test(code)) return true;
    for (const m of code.matchAll(/["'(/]\.?\/?(assets\/)?([\w.-]+\.js)["']/g)) scripts.push(`/assets/${m[2]}`);
  }
  return false;
}

/**
 * Runs `act` (real input) and answers the time from its next `type` input
 * (when it reached the page) to the paint once `test` (an expression) holds;
 * the page must carry the probe (bench/pageProbe.js).
 */
export async function timedInput(page, type, test, act) {
  await page.evaluate(([t, expression]) => window.__bench.arm(t, expression), [type, test]);
  await act();
  const ms = await page.evaluate(() => window.__bench.pending);
  await page.waitForTimeout(50);
  return ms;
}

/** A press at the element's centre: the driver's own checks stay out of the figure. */
export async function pressCentre(page, locator) {
  await locator.scrollIntoViewIfNeeded();
  const box = await locator.boundingBox();
  await page.mouse.click(box.x + box.width / 2, box.y + box.height / 2);
}

/** The sidebar's button of `tab`, the sidebar shown first (from a tab that shows it) and "Mais" unfolded when needed. */
export async function sidebarTab(page, tab) {
  if ((await page.getByTestId("sidebar").count()) === 0) await page.keyboard.press("4");
  await page.getByTestId("sidebar").waitFor();
  if ((await page.locator(`[data-tour=tab-${tab}]`).count()) === 0) await page.getByTestId("more-button").click();
  return page.locator(`[data-tour=tab-${tab}]`);
}

/** The open register's barcode field. */
export const barcodeField = "[role=dialog] input[data-sale-field=barcode]";

/**
 * The open register's cart paid in full and confirmed by Enter, timed from
 * that Enter to the painted receipt; the receipt closed again and the register
 * left open for the next sale. Answers the time.
 */
export async function confirmSale(page) {
  await page.keyboard.press("F4");
  await page.keyboard.press("Enter");
  await page.getByText("Pagamento completo", { exact: true }).waitFor();
  await page.keyboard.press("F2");
  const ms = await timedInput(page, "keydown", `window.__bench.dialog("Recibo da venda") !== null`, () => page.keyboard.press("Enter"));
  await page.keyboard.press("Escape");
  await page.getByRole("dialog", { name: "Recibo da venda" }).waitFor({ state: "detached" });
  // Closing the receipt may close the register with it.
  if (!(await page.locator(barcodeField).isVisible())) await page.keyboard.press("n");
  await page.locator(barcodeField).waitFor();
  return ms;
}
