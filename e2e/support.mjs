// Starts the real host in loopback mode, the kit gallery, and Debian's chromium, headless.
import { execFileSync, spawn } from "node:child_process";
import { copyFileSync, existsSync, mkdirSync, mkdtempSync, renameSync, rmSync, statSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, dirname } from "node:path";
import { createInterface } from "node:readline";
import { fileURLToPath } from "node:url";
import { chromium } from "playwright-core";

const root = join(dirname(fileURLToPath(import.meta.url)), "..");
export const hostExecutable = join(root, "build", "quintavo");

async function stopChild(child) {
  if (child.exitCode === null) {
    const exited = new Promise((ok) => child.once("exit", ok));
    child.kill("SIGTERM");
    await exited;
  }
}

const shopGenerator = join(root, "build", "bench", "quintavo_generate_shop");

/**
 * A new temporary data folder holding the generated three-year shop whose
 * history ends on `endDay` (YYYY-MM-DD, UTC). The shop is generated once per
 * day and generator build under build/e2e-data, then copied.
 */
export function copyOfGeneratedShop(endDay) {
  const made = join(root, "build", "e2e-data", `shop-${endDay}`);
  const file = join(made, "quintavo.db");
  if (!existsSync(shopGenerator)) throw new Error(`${shopGenerator} is missing: configure the build with -DQUINTAVO_TEST_FIXTURES=ON`);
  if (!existsSync(file) || statSync(file).mtimeMs < statSync(shopGenerator).mtimeMs) {
    // Written beside and renamed into place, so a run cut short leaves no half shop.
    const partial = `${made}.partial`;
    rmSync(partial, { recursive: true, force: true });
    mkdirSync(partial, { recursive: true });
    execFileSync(shopGenerator, [partial, endDay], { stdio: ["ignore", "ignore", "inherit"] });
    rmSync(made, { recursive: true, force: true });
    renameSync(partial, made);
  }
  const folder = mkdtempSync(join(tmpdir(), "quintavo-e2e-shop-"));
  for (const name of ["quintavo.db", "quintavo.db-wal"]) if (existsSync(join(made, name))) copyFileSync(join(made, name), join(folder, name));
  return folder;
}

/** Ends a file on a generated shop: held reads released, page, browser and host closed, the shop's copy removed. */
export async function closeGeneratedShop({ history, context, chrome, host, folder }) {
  history?.release();
  await context?.close();
  await chrome?.close();
  await host?.stop();
  if (folder) rmSync(folder, { recursive: true, force: true });
}

/** Where the page's update check and usage reports go in tests: a loopback port nothing listens on, so no test calls out. */
const closedLocalPort = "http://127.0.0.1:1";

/**
 * Starts the host on a new temporary data folder, or on the one `env` gives
 * as QUINTAVO_DATA_DIR (a restart on the same files), which it then leaves in place.
 */
export async function startHost(env = {}) {
  const dataDir = env.QUINTAVO_DATA_DIR ?? mkdtempSync(join(tmpdir(), "quintavo-e2e-"));
  const child = spawn(hostExecutable, [], {
    env: { ...process.env, QUINTAVO_SERVE: "127.0.0.1:0", QUINTAVO_DATA_DIR: dataDir, QUINTAVO_TEST_UPDATER_ENDPOINT: closedLocalPort, QUINTAVO_TEST_ACTIVITY_URL: closedLocalPort, ...env },
    stdio: ["ignore", "pipe", "inherit"],
  });
  const url = await new Promise((ok, fail) => {
    const timer = setTimeout(() => fail(new Error("host did not start")), 20000);
    child.once("exit", (code) => fail(new Error(`host exited with ${code}`)));
    createInterface({ input: child.stdout }).on("line", (line) => {
      if (line.startsWith("QUINTAVO_URL=")) {
        clearTimeout(timer);
        ok(line.slice("QUINTAVO_URL=".length));
      }
    });
  });
  return {
    url,
    dataDir,
    async stop() {
      await stopChild(child);
      if (!env.QUINTAVO_DATA_DIR) rmSync(dataDir, { recursive: true, force: true });
    },
  };
}

const frontend = join(root, "frontend");
const vite = join(frontend, "node_modules", ".bin", "vite");

function runVite(args, env = {}) {
  return spawn(vite, [...args, "--config", "vite.gallery.config.ts"], { cwd: frontend, env: { ...process.env, ...env }, stdio: ["ignore", "pipe", "inherit"] });
}

/**
 * Builds the kit gallery (frontend/gallery into frontend/dist-gallery) and
 * serves it with `vite preview` on 127.0.0.1 at a port the system picks.
 * scripts/run-tests.sh builds it once before the suite and sets
 * QUINTAVO_GALLERY_PREBUILT=1, so each test file does not build it again.
 * With `ipc` (a host's origin) the preview passes the page's /ipc calls to it.
 */
export async function startGallery({ ipc } = {}) {
  if (process.env.QUINTAVO_GALLERY_PREBUILT !== "1") {
    const build = runVite(["build", "--logLevel", "warn"]);
    build.stdout.resume();
    const code = await new Promise((ok) => build.once("exit", ok));
    if (code !== 0) throw new Error(`gallery build exited with ${code}`);
  }
  const child = runVite(["preview", "--host", "127.0.0.1", "--port", "0", "--strictPort"], ipc ? { QUINTAVO_GALLERY_IPC: ipc } : {});
  const url = await new Promise((ok, fail) => {
    const timer = setTimeout(() => fail(new Error("gallery preview did not start")), 30000);
    child.once("exit", (code) => fail(new Error(`gallery preview exited with ${code}`)));
    createInterface({ input: child.stdout }).on("line", (line) => {
      const found = line.replace(/\x1b\[[0-9;]*m/g, "").match(/(http:\/\/127\.0\.0\.1:\d+\/)/);
      if (found) {
        clearTimeout(timer);
        ok(found[1]);
      }
    });
  });
  return {
    url,
    stop: () => stopChild(child),
  };
}

/**
 * Waits for the toast that reads `text` and checks that the operator sees it:
 * the element at its centre is the toast's own, not a dialog drawn over it.
 */
export async function seeToast(page, text) {
  await page.getByTestId("toast").filter({ hasText: text }).waitFor();
  const seen = await page
    .waitForFunction(
      (wanted) => {
        const toast = [...document.querySelectorAll("[data-testid=toast]")].find((el) => el.textContent.includes(wanted));
        if (!toast) return false;
        const box = toast.getBoundingClientRect();
        return toast.contains(document.elementFromPoint(box.left + box.width / 2, box.top + box.height / 2));
      },
      text,
      { timeout: 2000 },
    )
    .then(
      () => true,
      () => false,
    );
  if (!seen) throw new Error(`the toast "${text}" is covered`);
}

/** Clears the field and types `text` into it one key at a time. */
export async function typeInto(field, text) {
  await field.click();
  await field.press("Control+a");
  await field.press("Backspace");
  await field.pressSequentially(text);
}

/**
 * Leaves `field` (Tab) and checks the refusal that reads `text` under it: the
 * field's description, the field marked invalid, and drawn on top.
 */
export async function seeRefusal(page, field, text) {
  await field.press("Tab");
  const message = page.getByText(text);
  await message.waitFor();
  if ((await field.getAttribute("aria-describedby")) !== (await message.getAttribute("id"))) throw new Error(`"${text}" is not the field's description`);
  if ((await field.getAttribute("aria-invalid")) !== "true") throw new Error(`the field refused with "${text}" is not marked invalid`);
  const onTop = await message.evaluate((el) => {
    const box = el.getBoundingClientRect();
    return el.contains(document.elementFromPoint(box.left + box.width / 2, box.top + box.height / 2));
  });
  if (!onTop) throw new Error(`the refusal "${text}" is covered`);
}

/**
 * In the open register: what remains paid in cash (F4, then Enter in the value
 * field that holds it) and the sale confirmed (F2, Enter); answers the receipt once shown.
 */
export async function confirmInCash(page) {
  await page.keyboard.press("F4");
  await page.keyboard.press("Enter");
  await page.getByText("Pagamento completo", { exact: true }).waitFor();
  await page.keyboard.press("F2");
  await page.keyboard.press("Enter");
  const receipt = page.getByRole("dialog", { name: "Recibo da venda" });
  await receipt.waitFor();
  return receipt;
}

/** Calls a host command or shell operation over the loopback transport, as the page does. */
export async function invokeHost(url, cmd, args = {}) {
  const { origin, searchParams } = new URL(url);
  const response = await fetch(`${origin}/ipc/invoke`, {
    method: "POST",
    headers: { "Content-Type": "application/json", "X-Quintavo-Token": searchParams.get("token") },
    body: JSON.stringify({ cmd, args }),
  });
  const answer = await response.json();
  if (!answer.ok) throw new Error(answer.error);
  return answer.value;
}

/** Runs one statement on the shop's database through the host's SQL bridge ("execute" or "select"). */
export async function runSql(url, query, values = [], command = "execute") {
  const db = await invokeHost(url, "shell:sql.load", { db: "sqlite:quintavo.db" });
  return invokeHost(url, `shell:sql.${command}`, { db, query, values });
}

/** `extraArgs`: further chromium switches (e.g. the fake camera device). */
export async function launchBrowser(extraArgs = []) {
  // launch() always starts from a fresh temporary profile (its own --user-data-dir).
  const browser = await chromium.launch({
    executablePath: "/usr/bin/chromium",
    headless: true,
    args: [
      "--no-sandbox",
      "--disable-gpu",
      "--disable-quic",
      "--disable-background-networking",
      "--disable-component-update",
      "--disable-sync",
      "--no-first-run",
      ...extraArgs,
    ],
  });
  return {
    browser,
    async close() {
      await browser.close();
    },
  };
}

/** Opens a tab from the sidebar, unfolding "Mais" when the tab is in it. */
export async function openTab(page, tab) {
  // The sales tab starts as a wide view without the sidebar; the stock tab brings it back.
  if ((await page.getByTestId("sidebar").count()) === 0) await page.keyboard.press("4");
  await page.getByTestId("sidebar").waitFor();
  const button = page.locator(`[data-tour=tab-${tab}]`);
  if ((await button.count()) === 0) await page.getByTestId("more-button").click();
  await button.click();
}

/**
 * A page of a new 1366 × 900 context on `url` with the seeded catalogue and
 * the tour left out and `storage` stored before the page's scripts, answered
 * once the shell shows.
 */
export async function openSeededPage(chrome, url, storage = {}) {
  const context = await chrome.browser.newContext({ viewport: { width: 1366, height: 900 } });
  await context.addInitScript((entries) => {
    for (const [key, value] of Object.entries(entries)) localStorage.setItem(key, value);
  }, { "quintavo-seed-version": "4", "quintavo-category-fix-version": "2", "quintavo-tour-done": "1", ...storage });
  const page = await context.newPage();
  await page.goto(url);
  await page.getByTestId("shell").waitFor({ timeout: 60000 });
  return { context, page };
}

/** Holds every read of the older history until the answer's `release` is called. */
export async function holdOlderHistory(page) {
  let release;
  const released = new Promise((ok) => (release = ok));
  let held = 0;
  await page.route("**/ipc/invoke", async (route) => {
    const call = JSON.parse(route.request().postData() ?? "{}");
    if (call.cmd === "shell:sql.select" && /WHERE date < \$1/.test(call.args?.query ?? "")) {
      held += 1;
      await released;
    }
    await route.continue();
  });
  return { release, held: () => held };
}

/**
 * A page of a new São Paulo context whose clock stands at `now` (its own
 * clock when `now` is null), with the seeded catalogue and the tour left out,
 * `storage` stored before the page's scripts and every read of the older
 * history held until `history.release()`; answered once the shell shows.
 */
export async function openHeldHistoryPage(chrome, url, now, viewport = { width: 1366, height: 900 }, storage = {}) {
  const context = await chrome.browser.newContext({ viewport, timezoneId: "America/Sao_Paulo" });
  await context.addInitScript((entries) => {
    for (const [key, value] of Object.entries(entries)) localStorage.setItem(key, value);
  }, { "quintavo-tour-done": "1", "quintavo-seed-version": "4", "quintavo-category-fix-version": "2", ...storage });
  const page = await context.newPage();
  if (now !== null) await page.clock.setFixedTime(now);
  const history = await holdOlderHistory(page);
  await page.goto(url);
  await page.getByTestId("shell").waitFor({ timeout: 60000 });
  return { context, page, history };
}

/** Waits up to 10 s, checking every 100 ms, for `check()` to be true; fails naming `what`. */
export async function until(check, what) {
  for (let i = 0; i < 100; i++) {
    if (await check()) return;
    await new Promise((ok) => setTimeout(ok, 100));
  }
  throw new Error(`não aconteceu: ${what}`);
}
