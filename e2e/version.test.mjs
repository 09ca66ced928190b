import assert from "node:assert/strict";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, before, test } from "node:test";
import { invokeHost, launchBrowser, startHost } from "./support.mjs";

let host;
let chrome;

before(async () => {
  host = await startHost();
  chrome = await launchBrowser();
});

after(async () => {
  await chrome?.close();
  await host?.stop();
});

test("a new database starts and reaches the shop's frame", async () => {
  const page = await chrome.browser.newPage();
  await page.goto(host.url);
  await page.getByTestId("shell").waitFor({ timeout: 60000 });
  assert.equal(await page.title(), "Quintavo — Sua adega sob controle");
  assert.equal(await page.evaluate(() => document.documentElement.getAttribute("data-theme")), "light");
  await page.close();
});

test("without the token the page cannot reach the host, and says so on the failure screen", async () => {
  const context = await chrome.browser.newContext();
  const page = await context.newPage();
  await page.goto(new URL(host.url).origin + "/");
  await page.getByText("Não foi possível abrir os dados").waitFor();
  await page.getByText("O Quintavo não está disponível nesta página").waitFor();
  await context.close();
});

test("a database recorded by a newer version shows the migration's refusal, also after a retry", async () => {
  const dataDir = mkdtempSync(join(tmpdir(), "quintavo-e2e-newer-"));
  let first = await startHost({ QUINTAVO_DATA_DIR: dataDir });
  let second;
  try {
    const db = await invokeHost(first.url, "shell:sql.load", { db: "sqlite:quintavo.db" });
    await invokeHost(first.url, "shell:sql.execute", {
      db,
      query: "INSERT INTO applied_migrations (version, description, success, checksum, execution_time) VALUES (56, 'future', 1, x'00', 1)",
      values: [],
    });
    await first.stop();
    first = null;
    second = await startHost({ QUINTAVO_DATA_DIR: dataDir });
    const context = await chrome.browser.newContext();
    const page = await context.newPage();
    let opens = 0;
    page.on("request", (request) => {
      if (request.url().endsWith("/ipc/invoke") && JSON.parse(request.postData() ?? "{}").cmd === "shell:sql.load") opens += 1;
    });
    await page.goto(second.url);
    const refusal = page.getByText("A migração 56 já foi aplicada, mas não existe nesta versão do Quintavo");
    await refusal.waitFor();
    assert.equal(opens, 1);
    await page.getByRole("button", { name: "Tentar novamente" }).click();
    for (let i = 0; i < 100 && opens < 2; i++) await page.waitForTimeout(50);
    assert.equal(opens, 2); // the retry opened the database again
    await refusal.waitFor();
    assert.equal(await page.getByTestId("shell").count(), 0);
    await context.close();
  } finally {
    await first?.stop();
    await second?.stop();
    rmSync(dataDir, { recursive: true, force: true });
  }
});
