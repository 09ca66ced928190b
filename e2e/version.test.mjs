import assert from "node:assert/strict";
import { after, before, test } from "node:test";
import { launchBrowser, startHost } from "./support.mjs";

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

test("the page shows the version the host reports", async () => {
  const page = await chrome.browser.newPage();
  await page.goto(host.url);
  const badge = page.getByTestId("app-version");
  await badge.waitFor();
  await page.waitForFunction(() => document.querySelector("[data-testid=app-version]")?.textContent?.includes("1.1.81"));
  assert.equal(await badge.textContent(), "Versão 1.1.81");
  assert.equal(await page.title(), "Quintavo — Sua adega sob controle");
});

test("without the token the page cannot reach the host", async () => {
  const context = await chrome.browser.newContext();
  const page = await context.newPage();
  await page.goto(new URL(host.url).origin + "/");
  await page.getByText("O Quintavo não está disponível nesta página").waitFor();
  await context.close();
});
