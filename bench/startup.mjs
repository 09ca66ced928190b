// The page's start-up on the large shops, in Debian's chromium over loopback:
// the real host on a copy of each prepared shop (its one-time work done before
// timing), the seed and tour keys stored before load. Each run is a new page,
// timed from its navigation. The counter's runs:
// - to a usable counter: the shell shown, "n" opens the register and a scan
//   paints its cart row (goal ≤ 1.5 s);
// - to the rest of the history in (the page's "quintavo:history" mark, when its
//   build has one), with the longest task from the usable counter to then
//   (goal ≤ 200 ms), and the JS heap's peak until then (goal ≤ 250 MB);
// - then, once the page has been quiet for a second, the scanned cart sold, the
//   first confirm on its own and three later sales, each from its Enter to the
//   painted receipt (goal ≤ 200 ms);
// and the script the page loaded before its counter was usable. The figures'
// runs, one start per whole-history figure in each round:
// - from the navigation to the figure shown whole on its screen, the screen
//   opened the moment the shell is shown (dashboard "Tudo", a customer's debt on
//   the customers' cards, "Caixas anteriores", the sales history's first page
//   under "Tudo"): the ten-year shop's within 1.2× of the first shop's;
// - the other screens visited after it, each until it is whole, then the
//   opportunities; the JS heap read every 250 ms over the 45 s after the page's
//   load (and until the visits end): its peak (goal ≤ 250 MB);
// - the longest task from the first figure whole to the visits' end (≤ 200 ms).
// Printed as median and worst against each goal; reported, never enforced.
// Given several shops, the runs alternate between them and each figure is
// printed once per shop, side by side.
// Usage: node bench/startup.mjs <database file>... [runs [figure rounds]]
import { cpus, loadavg } from "node:os";
import { barcodeField, confirmSale, failureText, goalLine, median, openShopPage, pageProbe, pageScriptsHold, scanKeys, scannableProducts, seededShopKeys, sidebarTab, startLargeShop } from "./pageBench.mjs";

const args = process.argv.slice(2);
const counts = [];
while (counts.length < 2 && /^\d+$/.test(args.at(-1) ?? "")) counts.unshift(Number(args.pop()));
const [runs = 5, figureRounds = 1] = counts;
const files = args;
if (files.length === 0) throw new Error("usage: node bench/startup.mjs <database file>... [runs [figure rounds]]");
const historyMark = "quintavo:history";
const mb = (bytes) => bytes / 1048576;
/** How long a key that opens a screen waits for it before it is pressed again. */
const pressAgainMs = 5000;
/** Sales after the first one in each counter run. */
const laterSales = 3;
/** The heap is read this often over this long after the page's load while the screens are visited. */
const heapEveryMs = 250;
const heapWindowMs = 45_000;

/**
 * The whole-history figures: the key that opens the screen, what is then
 * chosen on it, and what the screen draws once the figure is whole (beside no
 * waiting figure in it, see `whole` in bench/pageProbe.js).
 */
const wholeFigures = [
  {
    label: 'dashboard "Tudo"',
    key: "1",
    screen: "[data-screen=DashboardScreen]",
    choose: (page) => page.locator('[data-screen=DashboardScreen] [aria-label="Período"] button', { hasText: /^Tudo$/ }).click(),
    whole: `[...root.querySelectorAll("[data-block=tendencia] .text-sm")].some((el) => el.textContent.includes("todo o histórico"))`,
  },
  {
    label: "a customer's debt",
    key: "9",
    screen: "[data-screen=CustomersScreen]",
    whole: `[...root.querySelectorAll("[data-customer]")].some((el) => el.parentElement.textContent.includes("em compras"))`,
  },
  {
    label: '"Caixas anteriores"',
    key: "2",
    screen: "[data-screen=CashRegisterScreen]",
    choose: (page) => page.getByRole("tab", { name: /Caixas anteriores/ }).click(),
    whole: `root.querySelector("[data-testid=cash-history] [data-testid=cash-history-row]") !== null`,
  },
  {
    label: 'the sales history\'s first page ("Tudo")',
    key: "3",
    screen: "[data-screen=SalesHistoryScreen]",
    choose: (page) => page.locator("[data-screen=SalesHistoryScreen] [role=group][aria-label='Período'] button", { hasText: /^Tudo$/ }).click(),
    whole: `[...root.querySelectorAll("[role=group] button[aria-pressed=true]")].some((b) => b.textContent === "Tudo") && root.querySelector("[data-list-count]") !== null && root.querySelector("[data-sale]") !== null`,
  },
];

/**
 * The heap in use, read from the browser every `everyMs` (the inspector
 * answers between the page's tasks and during them, at V8's interrupts):
 * answers a stop function giving the peak in bytes.
 */
async function heapPeak(page, everyMs) {
  const session = await page.context().newCDPSession(page);
  await session.send("Runtime.enable");
  let peak = 0;
  let running = true;
  const loop = (async () => {
    while (running) {
      const usage = await session.send("Runtime.getHeapUsage").catch(() => null);
      if (usage) peak = Math.max(peak, usage.usedSize);
      await new Promise((ok) => setTimeout(ok, everyMs));
    }
  })();
  return async () => {
    running = false;
    await loop;
    await session.detach().catch(() => undefined);
    return peak;
  };
}

/**
 * A new page on the shop, not yet navigated, with the probe and `storage`
 * stored: `appears(name)` answers the page's time when the shell ("shell"),
 * the register's barcode field ("field") first appeared, as the page tells it
 * (so each key is sent then rather than when a poll sees it); either fails
 * once the page shows its failure screen.
 */
async function startingPage(shop, storage = {}) {
  const context = await shop.chrome.browser.newContext({ viewport: { width: 1366, height: 900 } });
  await context.addInitScript((entries) => {
    for (const [key, value] of Object.entries(entries)) localStorage.setItem(key, value);
  }, { ...seededShopKeys, ...storage });
  await context.addInitScript({ content: pageProbe });
  const seen = new Map();
  const waiting = new Map();
  await context.exposeBinding("__benchSeen", (_source, name, at) => {
    if (seen.has(name)) return;
    seen.set(name, at);
    waiting.get(name)?.(at);
  });
  await context.addInitScript(
    ({ shell, field, failure }) => {
      const tell = (name) => window.__benchSeen(name, performance.now());
      const told = new Set();
      const look = () => {
        for (const [name, selector] of [["shell", shell], ["field", field]]) if (!told.has(name) && document.querySelector(selector)) told.add(name) && tell(name);
        if (!told.has("failure") && document.body?.textContent.includes(failure)) told.add("failure") && tell("failure");
      };
      new MutationObserver(look).observe(document, { subtree: true, childList: true });
    },
    { shell: "[data-testid=shell]", field: barcodeField, failure: failureText },
  );
  const failed = new Promise((_, fail) => waiting.set("failure", () => fail(new Error("the page showed its failure screen"))));
  failed.catch(() => undefined);
  const appears = (name) => Promise.race([new Promise((ok) => (seen.has(name) ? ok(seen.get(name)) : waiting.set(name, ok))), failed]);
  const page = await context.newPage();
  return { context, page, appears, failed };
}

/** Presses `key` until `opened` resolves, again only after the retry time (an early press may come before the keys are bound). */
async function pressUntil(page, key, opened) {
  let presses = 0;
  for (;;) {
    presses += 1;
    await page.keyboard.press(key);
    if (await Promise.race([opened.then(() => true), new Promise((ok) => setTimeout(() => ok(false), pressAgainMs))])) return presses;
  }
}

/** Waits until the page holds its history (or its second batch, a build without the mark). */
async function historyIn(page, historyExpected, failed) {
  await Promise.race([
    page.waitForFunction((mark) => performance.getEntriesByName(mark).length > 0, historyExpected ? historyMark : "quintavo:second-batch", { timeout: 0, polling: 100 }),
    failed,
  ]);
}

/** One start to the usable counter, its history in, then its sales. */
async function counterRun(shop) {
  const [product, ...others] = shop.products;
  const { context, page, appears, failed } = await startingPage(shop);
  // The scan's cart row is watched from the page's start, so nothing is asked of the page between the register opening and the scan.
  await context.addInitScript((label) => {
    window.__bench.row = window.__bench.painted(() => window.__bench.visible("[data-testid=cart-row]", label) !== null);
  }, product.label);
  const keys = await context.newCDPSession(page);
  const scripts = [];
  let counterUsable = false;
  page.on("requestfinished", (request) => {
    if (!counterUsable && request.resourceType() === "script") scripts.push(request);
  });
  const stopHeap = await heapPeak(page, 25);
  await page.goto(shop.host.url, { waitUntil: "commit" });

  const shellShown = await appears("shell");
  // "n" as soon as the shell is shown; again only if the register has not opened
  // within the retry time, since a press landing in the opening register's barcode field would skew the figure.
  const field = appears("field");
  const presses = await pressUntil(page, "n", field);
  const registerOpen = await field;
  await scanKeys(keys, product.barcode);
  const usable = await page.evaluate(() => window.__bench.row);
  counterUsable = true;
  const bodies = await Promise.all(scripts.map(async (request) => (await (await request.response())?.body())?.length ?? 0));
  const scriptBytes = bodies.reduce((a, b) => a + b, 0);

  await historyIn(page, shop.historyExpected, failed);
  const marks = await page.evaluate(
    ([mark, from]) => {
      const history = window.__bench.markTime(mark);
      return { ready: window.__bench.markTime("quintavo:ready"), second: window.__bench.markTime("quintavo:second-batch"), history, longest: history === null ? null : window.__bench.longest(from, history) };
    },
    [historyMark, usable],
  );
  if (marks.ready === null) throw new Error(`the page did not start: ${await page.evaluate(() => document.body.innerText.slice(0, 300))}`);
  const peak = await stopHeap();

  // The scanned cart sold once what the page does with its history is done, then the later sales of one product each.
  await page.evaluate(() => window.__bench.quiet(1000));
  const firstConfirm = await confirmSale(page);
  const laterConfirms = [];
  for (const { label, barcode } of others) {
    await page.keyboard.type(barcode, { delay: 2 });
    await page.keyboard.press("Enter");
    await page.locator("[data-testid=cart-row]", { hasText: label }).waitFor();
    laterConfirms.push(await confirmSale(page));
  }
  await context.close();
  return { usable, shellShown, registerOpen, presses, scriptBytes, scriptFiles: scripts.length, peak, firstConfirm, laterConfirms, ...marks };
}

/** Opens the figure's screen by its key (and its choice), then answers the page's time when the figure is painted whole. */
async function figureShown(page, figure) {
  // A tab's key typed into a focused field would be text, not a tab change.
  await page.evaluate(() => document.activeElement instanceof HTMLElement && document.activeElement.blur());
  const opened = page.locator(figure.screen).waitFor();
  await pressUntil(page, figure.key, opened);
  if (figure.choose) await figure.choose(page);
  return page.evaluate(([screen, test]) => window.__bench.painted(() => window.__bench.whole(screen, test) !== null), [figure.screen, figure.whole]);
}

/**
 * One start timing `first` from the navigation to its figure whole, then the
 * other figures' screens and the opportunities visited, with the heap read
 * over the 45 s after the load.
 */
async function figureRun(shop, first) {
  const { context, page, appears } = await startingPage(shop, { "quintavo-clientes-view": "cards" });
  const stopHeap = await heapPeak(page, heapEveryMs);
  await page.goto(shop.host.url, { waitUntil: "commit" });
  await appears("shell");
  const whole = await figureShown(page, first);
  for (const other of wholeFigures) if (other !== first) await figureShown(page, other);
  await (await sidebarTab(page, "oportunidades")).click();
  await page.getByTestId("opportunities-screen").waitFor();
  const visited = await page.evaluate(() => performance.now());
  const loaded = await page.evaluate(() => performance.getEntriesByType("navigation")[0]?.loadEventEnd || 0);
  const left = loaded + heapWindowMs - visited;
  if (left > 0) await page.waitForTimeout(left);
  const peak = await stopHeap();
  const { longest, history } = await page.evaluate(
    ([from, to, mark]) => ({ longest: window.__bench.longest(from, to), history: window.__bench.markTime(mark) }),
    [whole, visited, shop.historyExpected ? historyMark : "quintavo:second-batch"],
  );
  await context.close();
  return { whole, peak, longest, visited, history };
}

/** The machine's load over the last minute, noted after each run and summed up with the figures. */
const loads = [];
function loadNote() {
  const [load] = loadavg();
  loads.push(load);
  return `; load ${load.toFixed(1)}`;
}

/** A shop's name in the figures: its data folder's name (build/bench-data-10y/app/quintavo.db → bench-data-10y). */
const shopName = (file) => file.split("/").slice(-3, -2)[0] ?? file;

const shops = [];
try {
  for (const [i, file] of files.entries()) {
    const shop = await startLargeShop(file, `startup-${i}`);
    shops.push(shop);
    shop.products = await scannableProducts(shop.host.url, 1 + laterSales);
    if (shop.products.length < 1 + laterSales) throw new Error(`the shop ${file} has too few products to scan`);
    shop.name = shopName(file);
    shop.file = file;
    shop.historyExpected = await pageScriptsHold(shop.host.url, historyMark);
    shop.results = [];
    shop.figures = new Map(wholeFigures.map((f) => [f, []]));
    shop.visits = [];
    // A first start warms the host's caches and the browser's, as at a shop's second opening of the day.
    await openShopPage(shop).then(({ context }) => context.close());
  }
  for (let i = 0; i < runs; i += 1) {
    for (const shop of shops) {
      const r = await counterRun(shop);
      shop.results.push(r);
      console.log(
        `${shop.name} run ${i + 1}: ready ${r.ready.toFixed(0)} ms, shell shown ${r.shellShown.toFixed(0)} ms, register open ${r.registerOpen.toFixed(0)} ms (${r.presses} press(es) of "n"), ` +
          `scan painted ${r.usable.toFixed(0)} ms, second batch ${r.second?.toFixed(0) ?? "n/a"} ms, history in ${r.history?.toFixed(0) ?? "n/a"} ms, ` +
          `heap peak ${mb(r.peak).toFixed(0)} MB, confirms ${[r.firstConfirm, ...r.laterConfirms].map((v) => v.toFixed(0)).join(" ")} ms${loadNote()}`,
      );
    }
  }
  for (let round = 0; round < figureRounds; round += 1) {
    for (const figure of wholeFigures) {
      for (const shop of shops) {
        const r = await figureRun(shop, figure);
        shop.figures.get(figure).push(r.whole);
        shop.visits.push(r);
        console.log(`${shop.name} ${figure.label}: whole at ${r.whole.toFixed(0)} ms (history in at ${r.history?.toFixed(0) ?? "n/a"} ms), the screens visited by ${r.visited.toFixed(0)} ms, heap peak ${mb(r.peak).toFixed(0)} MB, longest task ${r.longest.toFixed(0)} ms${loadNote()}`);
      }
    }
  }
  // One start per shop with the day's automatic copy due, as at the day's first opening.
  for (const shop of shops) {
    const due = await startLargeShop(shop.file, "startup-copy-due", { copyDue: true });
    try {
      Object.assign(due, { products: shop.products, historyExpected: shop.historyExpected });
      const r = await counterRun(due);
      shop.copyDue = r;
      console.log(`${shop.name} with the day's copy due: scan painted ${r.usable.toFixed(0)} ms, history in ${r.history?.toFixed(0) ?? "n/a"} ms, heap peak ${mb(r.peak).toFixed(0)} MB, first confirm ${r.firstConfirm.toFixed(0)} ms${loadNote()}`);
    } finally {
      await due.close();
    }
  }

  console.log(`\nstart-up, chromium over loopback, ${runs} run(s) per shop after a warm-up and ${figureRounds} round(s) of the figures, alternating; times from the page's navigation; load ${Math.min(...loads).toFixed(1)}–${Math.max(...loads).toFixed(1)} (${cpus().length} cores)`);
  /** One figure for every shop, side by side. */
  const figure = (line) => console.log(shops.map((shop) => `  ${shop.name.padEnd(16)} ${line(shop.results, shop)}`).join("\n"));
  const line = (values, goal, options) => goalLine("", values, goal, options).replace(/^:? /, "");
  console.log("start-up to a usable counter (\"n\" opens the register, a scan paints its row):");
  figure((results) => line(results.map((r) => r.usable), 1500));
  console.log("  with the day's automatic copy due (one start):");
  figure((_results, shop) => line([shop.copyDue.usable], 1500));
  /** A shop's values, and every other shop's median against the first shop's (goal: within 1.2×). */
  const againstFirst = (shop, valuesOf) => {
    const values = valuesOf(shop).filter(Number.isFinite);
    if (shop === shops[0] || values.length === 0) return line(values);
    const ratio = median(values) / median(valuesOf(shops[0]).filter(Number.isFinite));
    return `${line(values)}; ${ratio.toFixed(2)}× ${shops[0].name}'s median — goal ≤ 1.2×: ${ratio <= 1.2 ? "met" : "not met"}`;
  };
  console.log("the rest of the history in:");
  figure((_results, shop) => (shop.historyExpected ? againstFirst(shop, (s) => s.results.map((r) => r.history)) : "n/a (this build reads the whole history before \"ready\")"));
  console.log("the longest task from the usable counter to the history in:");
  figure((results, shop) => (shop.historyExpected ? line(results.map((r) => r.longest), 200) : "n/a"));
  console.log("the JS heap's peak from the navigation to the history in (read every 25 ms):");
  figure((results) => line(results.map((r) => mb(r.peak)), 250, { unit: "MB" }));
  console.log("the first sale confirm (Enter) → receipt painted, once the history is in and the page quiet for 1 s:");
  figure((results) => line(results.map((r) => r.firstConfirm), 200));
  console.log("  with the day's automatic copy due (one start):");
  figure((_results, shop) => line([shop.copyDue.firstConfirm], 200));
  console.log(`later sale confirms (${laterSales} a start):`);
  figure((results) => line(results.flatMap((r) => r.laterConfirms), 200));
  for (const f of wholeFigures) {
    console.log(`${f.label}, from the navigation to the figure whole:`);
    figure((_results, shop) => againstFirst(shop, (s) => s.figures.get(f)));
  }
  console.log(`the JS heap's peak with the screens visited (read every ${heapEveryMs} ms over the ${heapWindowMs / 1000} s after the load):`);
  figure((_results, shop) => line(shop.visits.map((r) => mb(r.peak)), 250, { unit: "MB" }));
  console.log("the longest task from the first figure whole to the screens visited:");
  figure((_results, shop) => line(shop.visits.map((r) => r.longest), 200));
  console.log("script loaded before the counter was usable:");
  figure((results) => `${(median(results.map((r) => r.scriptBytes)) / 1024).toFixed(0)} KB in ${median(results.map((r) => r.scriptFiles))} file(s)`);
} finally {
  for (const shop of shops) await shop.close();
}
