// The page's start-up on the large shop, in Debian's chromium over loopback:
// the real host on a copy of the prepared shop (its one-time work done before
// timing), the seed and tour keys stored before load. Each run is a new page,
// timed from its navigation:
// - to a usable counter: the shell shown, "n" opens the register and a scan
//   paints its cart row (goal ≤ 1.5 s);
// - to the rest of the history in (the page's "quintavo:history" mark, when its
//   build has one), with the longest task from "ready" to then (goal ≤ 200 ms);
// - the JS heap's peak from navigation to the history in (goal ≤ 250 MB);
// and the script the page loaded before its counter was usable.
// Printed as median and worst against each goal; reported, never enforced.
// Given several shops, the runs alternate between them and each figure is
// printed once per shop, side by side.
// Usage: node bench/startup.mjs <database file>... [runs]
import { failureText, goalLine, median, openShopPage, pageProbe, pageScriptsHold, scanKeys, scannableProducts, seededShopKeys, startLargeShop } from "./pageBench.mjs";

const args = process.argv.slice(2);
const runs = /^\d+$/.test(args.at(-1) ?? "") ? Number(args.pop()) : 5;
const files = args;
if (files.length === 0) throw new Error("usage: node bench/startup.mjs <database file>... [runs]");
const barcodeField = "[role=dialog] input[data-sale-field=barcode]";
const historyMark = "quintavo:history";
const mb = (bytes) => bytes / 1048576;
/** How long "n" waits for the register before it is pressed again. */
const pressAgainMs = 5000;

/**
 * The heap in use, read from the browser every 25 ms while the page starts
 * (the inspector answers between the page's tasks and during them, at V8's
 * interrupts): answers a stop function giving the peak in bytes.
 */
async function heapPeak(page) {
  const session = await page.context().newCDPSession(page);
  await session.send("Runtime.enable");
  let peak = 0;
  let running = true;
  const loop = (async () => {
    while (running) {
      const usage = await session.send("Runtime.getHeapUsage").catch(() => null);
      if (usage) peak = Math.max(peak, usage.usedSize);
      await new Promise((ok) => setTimeout(ok, 25));
    }
  })();
  return async () => {
    running = false;
    await loop;
    await session.detach().catch(() => undefined);
    return peak;
  };
}

/** One start of the page on the shop until its history is in (or its second batch, without the mark). */
async function startOnce(shop, product, historyExpected) {
  const context = await shop.chrome.browser.newContext({ viewport: { width: 1366, height: 900 } });
  await context.addInitScript((entries) => {
    for (const [key, value] of Object.entries(entries)) localStorage.setItem(key, value);
  }, seededShopKeys);
  await context.addInitScript({ content: pageProbe });
  // The page says when the shell, the register's barcode field or the failure
  // screen first appears, so each key is sent then rather than when a poll sees it.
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
  // The scan's cart row is watched from the page's start, so nothing is asked of the page between the register opening and the scan.
  await context.addInitScript((label) => {
    window.__bench.row = window.__bench.painted(() => window.__bench.visible("[data-testid=cart-row]", label) !== null);
  }, product.label);
  const failed = new Promise((_, fail) => waiting.set("failure", () => fail(new Error("the page showed its failure screen"))));
  failed.catch(() => undefined);
  const appears = (name) => Promise.race([new Promise((ok) => (seen.has(name) ? ok(seen.get(name)) : waiting.set(name, ok))), failed]);
  const page = await context.newPage();
  const keys = await context.newCDPSession(page);
  const scripts = [];
  let counterUsable = false;
  page.on("requestfinished", (request) => {
    if (!counterUsable && request.resourceType() === "script") scripts.push(request);
  });
  const stopHeap = await heapPeak(page);
  await page.goto(shop.host.url, { waitUntil: "commit" });

  const shellShown = await appears("shell");
  // "n" as soon as the shell is shown; again only if the register has not opened
  // within the retry time (an early press may come before the keys are bound),
  // since a press landing in the opening register's barcode field would skew the figure.
  let presses = 0;
  const field = appears("field");
  for (;;) {
    presses += 1;
    await page.keyboard.press("n");
    const opened = await Promise.race([field.then(() => true), new Promise((ok) => setTimeout(() => ok(false), pressAgainMs))]);
    if (opened) break;
  }
  const registerOpen = await field;
  await scanKeys(keys, product.barcode);
  const usable = await page.evaluate(() => window.__bench.row);
  counterUsable = true;
  const bodies = await Promise.all(scripts.map(async (request) => (await (await request.response())?.body())?.length ?? 0));
  const scriptBytes = bodies.reduce((a, b) => a + b, 0);

  await Promise.race([
    page.waitForFunction((mark) => performance.getEntriesByName(mark).length > 0, historyExpected ? historyMark : "quintavo:second-batch", { timeout: 0, polling: 100 }),
    failed,
  ]);
  const marks = await page.evaluate((mark) => {
    const ready = window.__bench.markTime("quintavo:ready");
    const history = window.__bench.markTime(mark);
    return { ready, second: window.__bench.markTime("quintavo:second-batch"), history, longest: history === null ? null : window.__bench.longest(ready, history) };
  }, historyMark);
  if (marks.ready === null) throw new Error(`the page did not start: ${await page.evaluate(() => document.body.innerText.slice(0, 300))}`);
  const peak = await stopHeap();
  await context.close();
  return { usable, shellShown, registerOpen, presses, scriptBytes, scriptFiles: scripts.length, peak, ...marks };
}

/** A shop's name in the figures: its data folder's name (build/bench-data-10y/app/quintavo.db → bench-data-10y). */
const shopName = (file) => file.split("/").slice(-3, -2)[0] ?? file;

const shops = [];
try {
  for (const [i, file] of files.entries()) {
    const shop = await startLargeShop(file, `startup-${i}`);
    shops.push(shop);
    const [product] = await scannableProducts(shop.host.url, 1);
    if (!product) throw new Error(`the shop ${file} has no product to scan`);
    shop.name = shopName(file);
    shop.file = file;
    shop.product = product;
    shop.historyExpected = await pageScriptsHold(shop.host.url, historyMark);
    shop.results = [];
    // A first start warms the host's caches and the browser's, as at a shop's second opening of the day.
    await openShopPage(shop).then(({ context }) => context.close());
  }
  for (let i = 0; i < runs; i += 1) {
    for (const shop of shops) {
      const r = await startOnce(shop, shop.product, shop.historyExpected);
      shop.results.push(r);
      console.log(
        `${shop.name} run ${i + 1}: ready ${r.ready.toFixed(0)} ms, shell shown ${r.shellShown.toFixed(0)} ms, register open ${r.registerOpen.toFixed(0)} ms (${r.presses} press(es) of "n"), ` +
          `scan painted ${r.usable.toFixed(0)} ms, second batch ${r.second?.toFixed(0) ?? "n/a"} ms, ` +
          `history in ${r.history?.toFixed(0) ?? "n/a"} ms, heap peak ${mb(r.peak).toFixed(0)} MB`,
      );
    }
  }
  // One start per shop with the day's automatic copy due, as at the day's first opening.
  for (const shop of shops) {
    const due = await startLargeShop(shop.file, "startup-copy-due", { copyDue: true });
    try {
      const r = await startOnce(due, shop.product, shop.historyExpected);
      shop.copyDue = r;
      console.log(`${shop.name} with the day's copy due: scan painted ${r.usable.toFixed(0)} ms, history in ${r.history?.toFixed(0) ?? "n/a"} ms, heap peak ${mb(r.peak).toFixed(0)} MB`);
    } finally {
      await due.close();
    }
  }
  console.log(`\nstart-up, chromium over loopback, ${runs} run(s) per shop after a warm-up, alternating; times from the page's navigation`);
  /** One figure for every shop, side by side. */
  const figure = (line) => console.log(shops.map((shop) => `  ${shop.name.padEnd(16)} ${line(shop.results, shop)}`).join("\n"));
  console.log("start-up to a usable counter (\"n\" opens the register, a scan paints its row):");
  figure((results) => goalLine("", results.map((r) => r.usable), 1500).replace(/^ /, ""));
  console.log("  with the day's automatic copy due (one start):");
  figure((_results, shop) => goalLine("", [shop.copyDue.usable], 1500).replace(/^ /, ""));
  console.log("the rest of the history in:");
  figure((results, shop) => (shop.historyExpected ? goalLine("", results.map((r) => r.history)).replace(/^ /, "") : "n/a (this build reads the whole history before \"ready\")"));
  console.log("  the longest task from ready to the history in:");
  figure((results, shop) => (shop.historyExpected ? goalLine("", results.map((r) => r.longest), 200).replace(/^ /, "") : "n/a"));
  console.log("the JS heap's peak during start-up:");
  figure((results) => goalLine("", results.map((r) => mb(r.peak)), 250, { unit: "MB" }).replace(/^ /, ""));
  console.log("script loaded before the counter was usable:");
  figure((results) => `${(median(results.map((r) => r.scriptBytes)) / 1024).toFixed(0)} KB in ${median(results.map((r) => r.scriptFiles))} file(s)`);
} finally {
  for (const shop of shops) await shop.close();
}
