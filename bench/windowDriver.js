// Run in the real window's page after bench/pageProbe.js and before the page's
// own scripts (bench/window.mjs writes window.__benchConfig ahead of it): stores
// the seed and tour keys, then, once the shell is shown, presses "n" until the
// register opens and types one product's barcode key by key, and reports through "bench_report" the
// times on the page's clock, with its origin and the program's start
// (window.__benchStartedMs, set by the bench executable) to relate them.
// The window takes no input from outside: the keys are dispatched in the page.
// Every answer the page takes is counted by its size: a reply's text, or for
// one handed over apart (a reply that names an address) the bytes fetched.
(() => {
  const config = window.__benchConfig;
  const answers = [];
  const handler = window.webkit.messageHandlers.quintavo;
  const post = handler.postMessage.bind(handler);
  const what = (message) => `${message?.cmd ?? "?"}${typeof message?.args?.query === "string" ? ` ${message.args.query.replace(/\s+/g, " ").slice(0, 90)}` : ""}`;
  handler.postMessage = async (message) => {
    const reply = await post(message);
    if (typeof reply === "string") {
      const named = !reply.startsWith('{"ok"') ? /"answer":"([^"]+)"/.exec(reply)?.[1] : undefined;
      answers.push({ what: what(message), bytes: reply.length, apart: named ?? null });
    }
    return reply;
  };
  const fetchPage = window.fetch.bind(window);
  window.fetch = async (address, init) => {
    const response = await fetchPage(address, init);
    const entry = answers.find((a) => a.apart === String(address));
    if (entry) entry.bytes = Number(response.headers.get("Content-Length") ?? NaN);
    return response;
  };
  for (const [key, value] of Object.entries(config.storage)) localStorage.setItem(key, value);
  const bench = window.__bench;
  const barcode = "[role=dialog] input[data-sale-field=barcode]";
  const frame = () => new Promise((done) => requestAnimationFrame(() => done()));
  const until = async (test, limit) => {
    const start = performance.now();
    while (!test()) {
      if (performance.now() - start > limit) return false;
      await frame();
    }
    return true;
  };
  const key = (target, name, code) => {
    for (const type of ["keydown", "keyup"]) target.dispatchEvent(new KeyboardEvent(type, { key: name, code, bubbles: true, cancelable: true, composed: true }));
  };
  // Looked for every frame while the history loads: the failure screen's heading only, not the whole page's text.
  const failed = () => [...document.getElementsByTagName("h1")].some((h) => h.textContent.includes(config.failureText));
  const step = (name) => window.webkit.messageHandlers.quintavo.postMessage({ cmd: "bench_step", args: { name, at: Math.round(performance.now()) }, page: "bench" });
  const report = (args) => window.webkit.messageHandlers.quintavo.postMessage({ cmd: "bench_report", args, page: "bench" });

  async function run() {
    await until(() => bench.visible("[data-testid=shell]") !== null, 240_000);
    const shellShown = performance.now();
    step("shell shown");
    // Pressed again only when the register has not opened within 5 s: a second
    // press landing in the opening register's barcode field would skew the scan.
    let presses = 0;
    for (;;) {
      presses += 1;
      key(document.activeElement ?? document.body, "n", "KeyN");
      if (await until(() => document.querySelector(barcode) !== null || failed(), 5000)) break;
    }
    if (failed()) throw new Error(`the page showed its failure screen: ${document.body.innerText.slice(0, 300)}`);
    const registerOpen = performance.now();
    step("register open");
    // The barcode typed key by key, as a scanner types it: each key's down, the
    // field's new text and its input event, and its up, a frame apart.
    const input = document.querySelector(barcode);
    const setValue = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value").set;
    for (const char of config.product.barcode) {
      const code = /\d/.test(char) ? `Digit${char}` : `Key${char.toUpperCase()}`;
      input.dispatchEvent(new KeyboardEvent("keydown", { key: char, code, bubbles: true, cancelable: true, composed: true }));
      setValue.call(input, input.value + char);
      input.dispatchEvent(new InputEvent("input", { bubbles: true, data: char, inputType: "insertText" }));
      input.dispatchEvent(new KeyboardEvent("keyup", { key: char, code, bubbles: true, cancelable: true, composed: true }));
      await frame();
    }
    const painted = bench.painted(() => bench.visible("[data-testid=cart-row]", config.product.label) !== null);
    const scanned = performance.now();
    key(input, "Enter", "Enter");
    const usable = await painted;
    step("scan painted");
    const waitFor = config.historyExpected ? "quintavo:history" : "quintavo:second-batch";
    await until(() => bench.markTime(waitFor) !== null || failed(), 240_000);
    if (failed()) throw new Error(`the page showed its failure screen: ${document.body.innerText.slice(0, 300)}`);
    // A second more after the history is in, for what its arrival sets off.
    await new Promise((done) => setTimeout(done, 1000));
    const ready = bench.markTime("quintavo:ready");
    const history = bench.markTime("quintavo:history");
    const settled = performance.now();
    report({
      startedMs: window.__benchStartedMs,
      timeOrigin: performance.timeOrigin,
      shellShown,
      registerOpen,
      presses,
      scanned,
      usable,
      ready,
      second: bench.markTime("quintavo:second-batch"),
      history,
      longest: history === null ? null : bench.longest(ready, history),
      longestAfterUsable: bench.longest(usable, settled),
      answers: answers.map(({ what, bytes, apart }) => ({ what, bytes, apart: apart !== null })),
      longTaskReported: bench.longTaskReported,
    });
  }
  step("probe installed");
  document.addEventListener("DOMContentLoaded", () => step("document loaded"));
  run().catch((e) => report({ error: String(e?.stack ?? e) }));
})();
