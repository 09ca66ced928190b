// The start-up through the real window (GTK + WebKitGTK) under a private Xvfb
// display: each run starts build/bench/quintavo_window_startup_bench (the
// program with its embedded page and the probe of bench/windowDriver.js) on a
// new copy of the prepared shop, after a first run that is not counted. Prints,
// as median and worst against the goals:
// - start-up to a usable counter ("n" opens the register and a scan paints its
//   row), from the program's start (goal ≤ 2.5 s) and from the page's navigation;
// - the rest of the history in, with the longest frame from "ready" to then
//   (WebKit reports no long tasks: the longest frame stands in; goal ≤ 200 ms);
// - the longest frame from the usable counter to a second after the history
//   is in (goal ≤ 200 ms);
// - the answers the page took up to then (the last run's): how many, their
//   bytes, the largest, and how many were over the window's inline limit and
//   so handed over apart.
// The JS heap is not readable in WebKit: its peak is printed by bench/startup.mjs.
// Reported, never enforced.
// Usage: node bench/window.mjs <database file> [runs]
import { spawn } from "node:child_process";
import { existsSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { createInterface } from "node:readline";
import { fileURLToPath } from "node:url";
import { startHost } from "../e2e/support.mjs";
import { failureText, goalLine, pageProbe, preparedCopy, preparedShop, scannableProducts, seededShopKeys } from "./pageBench.mjs";

const here = dirname(fileURLToPath(import.meta.url));

// A desktop session has its message bus (and the accessibility bus it starts)
// before the program does: without one, every run would first spawn its own.
// The runs share one private session bus, started here when none is set.
if (!process.env.DBUS_SESSION_BUS_ADDRESS) {
  const inner = spawn("dbus-run-session", ["--", process.execPath, fileURLToPath(import.meta.url), ...process.argv.slice(2)], { stdio: "inherit" });
  process.exit(await new Promise((ok) => inner.once("exit", (code) => ok(code ?? 1))));
}

const executable = join(here, "../build/bench/quintavo_window_startup_bench");
const [file, runsText] = process.argv.slice(2);
const runs = Number(runsText || 5);
const closedLocalPort = "http://127.0.0.1:1";

/** A private X display; answers its name and a stop function. */
async function startDisplay() {
  const xvfb = spawn("Xvfb", ["-displayfd", "3", "-screen", "0", "1600x1000x24", "-nolisten", "tcp"], { stdio: ["ignore", "ignore", "ignore", "pipe"] });
  const display = await new Promise((ok, fail) => {
    const timer = setTimeout(() => fail(new Error("Xvfb did not start")), 10000);
    xvfb.once("exit", (code) => fail(new Error(`Xvfb exited with ${code}`)));
    createInterface({ input: xvfb.stdio[3] }).once("line", (line) => {
      clearTimeout(timer);
      ok(`:${line.trim()}`);
    });
  });
  return {
    display,
    async stop() {
      if (xvfb.exitCode === null) {
        const exited = new Promise((ok) => xvfb.once("exit", ok));
        xvfb.kill("SIGTERM");
        await exited;
      }
    },
  };
}

/** One run of the window on a new copy of the prepared shop: its report. */
async function windowRun(prepared, display, script) {
  const folder = preparedCopy(prepared, "window");
  try {
    const child = spawn(executable, [script], {
      env: { ...process.env, DISPLAY: display, WAYLAND_DISPLAY: "", QUINTAVO_DATA_DIR: folder, QUINTAVO_TEST_UPDATER_ENDPOINT: closedLocalPort, QUINTAVO_TEST_ACTIVITY_URL: closedLocalPort },
      stdio: ["ignore", "pipe", "pipe"],
    });
    let out = "";
    let err = "";
    child.stdout.on("data", (d) => (out += d));
    child.stderr.on("data", (d) => (err += d));
    const code = await new Promise((ok) => child.once("exit", ok));
    const line = out.trim().split("\n").pop();
    const report = line?.startsWith("{") ? JSON.parse(line) : null;
    if (code !== 0 || !report || report.error) throw new Error(`the window run failed (exit ${code}): ${report?.error ?? ""}\n${err.slice(-2000)}`);
    return report;
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
}

if (!existsSync(executable)) throw new Error(`${executable} is missing: cmake --build build --target quintavo_window_startup_bench`);
const prepared = await preparedShop(file);
// The product to scan, looked up through a loopback run on a copy.
const lookup = preparedCopy(prepared, "window-lookup");
const host = await startHost({ QUINTAVO_DATA_DIR: lookup });
const [product] = await scannableProducts(host.url, 1).finally(async () => {
  await host.stop();
  rmSync(lookup, { recursive: true, force: true });
});
const dist = join(here, "../frontend/dist/assets");
const historyExpected = readdirSync(dist).some((n) => n.endsWith(".js") && readFileSync(join(dist, n), "utf8").includes("quintavo:history"));

const scratch = mkdtempSync(join(tmpdir(), "quintavo-bench-window-"));
const script = join(scratch, "probe.js");
const config = { storage: seededShopKeys, product, historyExpected, failureText };
writeFileSync(script, `window.__benchConfig = ${JSON.stringify(config)};\n${pageProbe}\n${readFileSync(join(here, "windowDriver.js"), "utf8")}`);
const x = await startDisplay();
try {
  await windowRun(prepared, x.display, script);
  const results = [];
  for (let i = 0; i < runs; i += 1) {
    const r = await windowRun(prepared, x.display, script);
    const navigation = r.timeOrigin - r.startedMs;
    r.fromStart = navigation + r.usable;
    results.push(r);
    console.log(
      `run ${i + 1}: page navigation ${navigation.toFixed(0)} ms after the program's start; then ready ${r.ready.toFixed(0)} ms, ` +
        `register open ${r.registerOpen.toFixed(0)} ms (${r.presses} press(es) of "n"), scan painted ${r.usable.toFixed(0)} ms, ` +
        `second batch ${r.second?.toFixed(0) ?? "n/a"} ms, history in ${r.history?.toFixed(0) ?? "n/a"} ms, ` +
        `longest frame after the usable counter ${r.longestAfterUsable.toFixed(0)} ms`,
    );
  }
  console.log(`\nstart-up on the large shop through the real window under Xvfb, ${runs} run(s) after a warm-up`);
  console.log(goalLine("start-up to a usable counter, from the program's start", results.map((r) => r.fromStart), 2500));
  console.log(goalLine("  the same from the page's navigation", results.map((r) => r.usable)));
  if (historyExpected) {
    console.log(goalLine("the rest of the history in (from the page's navigation)", results.map((r) => r.history)));
    const what = results[0].longTaskReported ? "task" : "frame";
    console.log(goalLine(`  the longest ${what} from ready to the history in`, results.map((r) => r.longest), 200));
  } else {
    console.log(`the rest of the history in: n/a (this build reads the whole history before "ready")`);
  }
  console.log(goalLine("the longest frame from the usable counter to a second after the history is in", results.map((r) => r.longestAfterUsable), 200));
  console.log("the JS heap's peak: n/a in the window (WebKit does not report it; see bench/startup.mjs)");
  // Grouped by statement (a page read's statement is the same for every page).
  const answers = results.at(-1).answers;
  const mib = (bytes) => `${(bytes / 1048576).toFixed(2)} MiB`;
  const sum = (list) => list.reduce((total, a) => total + (Number.isFinite(a.bytes) ? a.bytes : 0), 0);
  const apart = answers.filter((a) => a.apart);
  console.log(
    `answers the page took (the last run): ${answers.length}, ${mib(sum(answers))} in all; ` +
      `${apart.length} over the window's inline limit (${mib(sum(apart))}); the largest, by statement:`,
  );
  const groups = new Map();
  for (const a of answers) groups.set(a.what, [...(groups.get(a.what) ?? []), a]);
  const largest = (list) => Math.max(...list.map((a) => (Number.isFinite(a.bytes) ? a.bytes : 0)));
  for (const [what, list] of [...groups].sort((x, y) => largest(y[1]) - largest(x[1])).slice(0, 8))
    console.log(`  ${mib(largest(list)).padStart(10)} largest of ${String(list.length).padStart(3)}, ${list.filter((a) => a.apart).length} apart: ${what}`);
} finally {
  await x.stop();
  rmSync(scratch, { recursive: true, force: true });
}
