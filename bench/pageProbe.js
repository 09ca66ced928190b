// Run in the page before its own scripts (chromium: an init script; the
// window: a script of its document) by the page benchmarks. `window.__bench`:
// - longTasks: every long task as [start, duration] (where the browser reports them);
// - gaps: every interval over 50 ms between two animation frames, as [start, length];
// - painted(test): the time the page has painted once `test()` holds: a frame
//   after it held, then a task after that frame;
// - visible(selector, text): the first shown element matching, holding `text`;
// - dialog(name): the shown dialog of that name;
// - arm(type, test): `pending` the time from the next such input to the paint once `test` holds;
// - quiet(ms, limit): the time once the page's thread has been free for `ms`
//   (no check every 100 ms held up by a task), or `limit` has passed;
// - whole(selector, test): the shown screen matching, once it draws no figure
//   waiting for the history and `test` (an expression of `root`) holds on it.
(() => {
  if (window.__bench) return;
  const bench = (window.__bench = { longTasks: [], gaps: [], longTaskReported: false });
  try {
    new PerformanceObserver((list) => {
      for (const e of list.getEntries()) bench.longTasks.push([e.startTime, e.duration]);
    }).observe({ type: "longtask", buffered: true });
    bench.longTaskReported = PerformanceObserver.supportedEntryTypes?.includes("longtask") ?? false;
  } catch {
    bench.longTaskReported = false;
  }
  if (!bench.longTaskReported) {
    // Without long-task entries, the longest frame stands in for the longest task.
    let last = null;
    const frame = (t) => {
      if (last !== null && t - last > 50) bench.gaps.push([last, t - last]);
      last = t;
      requestAnimationFrame(frame);
    };
    requestAnimationFrame(frame);
  }
  const shown = (el) => el.getClientRects().length > 0 && getComputedStyle(el).visibility !== "hidden";
  bench.visible = (selector, text) => {
    for (const el of document.querySelectorAll(selector)) if ((text === undefined || el.textContent.includes(text)) && shown(el)) return el;
    return null;
  };
  /** The shown dialog named `name` (by its aria-label or the element its aria-labelledby names). */
  bench.dialog = (name) => {
    for (const el of document.querySelectorAll("[role=dialog]")) {
      const label = el.getAttribute("aria-label") ?? document.getElementById(el.getAttribute("aria-labelledby") ?? "")?.textContent ?? "";
      if (label.trim() === name && shown(el)) return el;
    }
    return null;
  };
  bench.painted = (test, limit = 600_000) =>
    new Promise((done) => {
      const start = performance.now();
      const poll = () => {
        if (test()) requestAnimationFrame(() => setTimeout(() => done(performance.now())));
        else if (performance.now() - start > limit) done(NaN);
        else requestAnimationFrame(poll);
      };
      poll();
    });
  /** The longest task (or frame) that overlaps [from, to]. */
  bench.longest = (from, to) => {
    let worst = 0;
    for (const [start, length] of bench.longTaskReported ? bench.longTasks : bench.gaps) if (start < to && start + length > from) worst = Math.max(worst, length);
    return worst;
  };
  /**
   * `pending` becomes the time from the next `type` event (its timeStamp, when
   * the input reached the page) to the paint once `test` (an expression) holds.
   */
  bench.arm = (type, test) => {
    const holds = new Function(`return (${test});`);
    let start = null;
    const seen = (event) => {
      start = event.timeStamp;
      window.removeEventListener(type, seen, true);
    };
    window.addEventListener(type, seen, true);
    bench.pending = bench.painted(() => start !== null && holds()).then((t) => t - start);
  };
  bench.quiet = (ms, limit = 60_000) =>
    new Promise((done) => {
      const start = performance.now();
      let since = start;
      let last = since;
      const poll = () => {
        const now = performance.now();
        if (now - last > 150) since = now;
        last = now;
        if (now - since >= ms || now - start > limit) done(now);
        else setTimeout(poll, 100);
      };
      setTimeout(poll, 100);
    });
  /** What a screen draws in place of a figure that waits for the older history (ui/HistoryPending.tsx and the waits beside it). */
  bench.pendingTexts = ["carregando histórico", "Aguardando o histórico", "Aguarde o histórico"];
  bench.whole = (selector, test) => {
    const holds = new Function("root", `return (${test});`);
    const root = bench.visible(selector);
    if (!root || root.querySelector("[data-history-pending]")) return null;
    const text = root.textContent;
    return bench.pendingTexts.some((t) => text.includes(t)) || !holds(root) ? null : root;
  };
  bench.markTime = (name) => performance.getEntriesByName(name)[0]?.startTime ?? null;
})();
