// The settings screen, the guided tour and the release notes against the real
// host. The payment settings keep their token in the credential store: run
// inside scripts/with-keyring.sh.
import assert from "node:assert/strict";
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { after, before, describe, test } from "node:test";
import { invokeHost, launchBrowser, openTab, startHost } from "./support.mjs";

let chrome;
const shots = join(dirname(fileURLToPath(import.meta.url)), "test-results");
before(async () => {
  chrome = await launchBrowser();
});
after(async () => {
  await chrome?.close();
});

function hostFor() {
  const run = {};
  before(async () => {
    run.host = await startHost();
  });
  after(async () => {
    await run.host?.stop();
  });
  return run;
}

/** A page on the host with `storage` in its local storage (seeded once, so reloads keep what the page wrote). */
async function openPage(host, storage, viewport = { width: 1280, height: 800 }) {
  const context = await chrome.browser.newContext({ viewport });
  await context.addInitScript((entries) => {
    if (sessionStorage.getItem("settings-test-seeded")) return;
    sessionStorage.setItem("settings-test-seeded", "1");
    for (const [key, value] of Object.entries(entries)) localStorage.setItem(key, value);
  }, storage);
  const page = await context.newPage();
  await page.goto(host.url);
  await page.getByTestId("shell").waitFor({ timeout: 60000 });
  return { context, page };
}

async function openSettings(page) {
  // the sales tab, where the page starts, is a wide view without the sidebar
  if ((await page.locator("[data-tour=config-button]").count()) === 0) await page.keyboard.press("4");
  await page.locator("[data-tour=config-button]").click();
  await page.locator("[data-screen=SettingsScreen]").waitFor();
}

const section = (page, title) => page.getByRole("button", { name: new RegExp(title) });

async function untilAutoBackups(url, count) {
  for (let i = 0; i < 200; i++) {
    const info = await invokeHost(url, "get_app_info");
    if (info.autoBackupCount >= count) return info;
    await new Promise((ok) => setTimeout(ok, 100));
  }
  throw new Error(`the due backup did not reach ${count}`);
}

describe("the settings screen", () => {
  const run = hostFor();

  test("shows the version and the data folder, and counts the automatic copies", async () => {
    const { context, page } = await openPage(run.host, { "quintavo-tour-done": "1" });
    await untilAutoBackups(run.host.url, 1);
    await openSettings(page);
    await section(page, "Informações do app").click();
    const version = page.locator(".config-section-content").filter({ hasText: "Versão" }).first();
    await version.getByText("1.1.81").waitFor();
    assert.equal(await page.getByTestId("data-dir").textContent(), run.host.dataDir);

    await section(page, "Backup Proteção").click();
    await page.getByText("1 cópia automática guardada").waitFor();
    await invokeHost(run.host.url, "auto_backup");
    await invokeHost(run.host.url, "auto_backup");
    await page.keyboard.press("4"); // another tab, then back: the screen loads again, its sections closed
    await openSettings(page);
    assert.equal(await page.getByText("Exportar backup manual").count(), 0);
    await section(page, "Backup Proteção").click();
    await page.getByText("3 cópias automáticas guardadas").waitFor();
    assert.equal(await page.getByText(/última: \d\d\/\d\d, \d\d:\d\d/).count(), 1);
    await context.close();
  });

  test("the loyalty fields keep what is typed: emptied stays empty, and the next key is not after a 0", async () => {
    const { context, page } = await openPage(run.host, { "quintavo-tour-done": "1" });
    await openSettings(page);
    await section(page, "Programa de fidelidade").click();
    const points = page.getByLabel("Pontos a cada R$ 1 gasto");
    const value = page.getByLabel("Valor de cada ponto");
    const stored = (key) => page.evaluate((k) => localStorage.getItem(k), key);
    assert.deepEqual([await points.inputValue(), await value.inputValue()], ["1", "0,05"]);
    await points.click();
    await points.press("Control+a");
    await points.press("Backspace");
    assert.equal(await points.inputValue(), "");
    await page.waitForFunction(() => localStorage.getItem("quintavo-points-per-real") === "0");
    await points.pressSequentially("2,5");
    assert.equal(await points.inputValue(), "2,5");
    await page.waitForFunction(() => localStorage.getItem("quintavo-points-per-real") === "2.5");
    await value.click();
    await value.press("Control+a");
    await value.pressSequentially("0,1");
    assert.equal(await value.inputValue(), "0,1");
    await page.waitForFunction(() => localStorage.getItem("quintavo-point-value") === "0.1");
    // An unreadable text is named under its field and stores nothing.
    await value.pressSequentially("x");
    await points.click();
    const refusal = page.getByText("Valor inválido. Digite, por exemplo, 4,20 ou 1.234,56.");
    await refusal.waitFor();
    assert.equal(await value.getAttribute("aria-describedby"), await refusal.getAttribute("id"));
    assert.equal(await stored("quintavo-point-value"), "0.1");
    await context.close();
  });

  test("a restore over loopback reloads the page once the restarted run answers, on the restored data", async () => {
    const scratch = mkdtempSync(join(tmpdir(), "quintavo-restore-e2e-"));
    const queue = join(scratch, "dialogs.json");
    writeFileSync(queue, "[]");
    const host = await startHost({ QUINTAVO_DIALOG_QUEUE: queue });
    try {
      const { context, page } = await openPage(host, { "quintavo-tour-done": "1", "quintavo-seed-version": "4", "quintavo-category-fix-version": "2" });
      const backup = join(scratch, "antes.db");
      await invokeHost(host.url, "export_backup", { dest: backup });
      const db = await invokeHost(host.url, "shell:sql.load", { db: "sqlite:quintavo.db" });
      await invokeHost(host.url, "shell:sql.execute", {
        db,
        query: "INSERT INTO categories (id, name, icon, color) VALUES ('depois', 'Depois do backup', 'Package', '#888888')",
        values: [],
      });
      await page.reload();
      await page.getByTestId("shell").waitFor({ timeout: 60000 });
      await openTab(page, "categorias");
      await page.getByText("Depois do backup").first().waitFor();

      writeFileSync(queue, JSON.stringify([backup]));
      page.on("dialog", (dialog) => void dialog.accept());
      await page.evaluate(() => (window.beforeRestore = true));
      await openSettings(page);
      await section(page, "Backup Proteção").click();
      await page.getByRole("button", { name: /Restaurar de um backup/ }).click();
      await page.waitForFunction(() => window.beforeRestore !== true, null, { timeout: 30000 });
      await page.getByTestId("shell").waitFor({ timeout: 60000 });
      await openTab(page, "categorias");
      await page.getByTestId("categories-screen").waitFor();
      assert.equal(await page.getByText("Depois do backup").count(), 0);
      await context.close();
    } finally {
      await host.stop();
      rmSync(scratch, { recursive: true, force: true });
    }
  });

  test("saves a Mercado Pago token, and reads it back only as the kept-secret marker", async () => {
    const token = "APP_USR-1234567890abc";
    const { context, page } = await openPage(run.host, { "quintavo-tour-done": "1" });
    const answers = [];
    page.on("response", async (response) => {
      if (!response.url().endsWith("/ipc/invoke")) return;
      if (JSON.parse(response.request().postData() ?? "{}").cmd !== "get_pix_integration") return;
      answers.push(await response.text());
    });
    await openSettings(page);
    await section(page, "Pagamentos integrados").click();
    const save = page.getByRole("button", { name: "Salvar credenciais" });
    assert.equal(await save.isEnabled(), true); // no provider: nothing to fill
    await page.getByLabel("Provedor do Pix").selectOption("mercadopago");
    assert.equal(await save.isEnabled(), false);
    await page.getByRole("button", { name: "Configuração manual avançada" }).click();
    await page.getByLabel("Access Token (alternativa manual)").fill(token);
    await save.click();
    await page.getByRole("button", { name: "Salvo!" }).waitFor();

    await page.keyboard.press("4");
    await openSettings(page);
    await section(page, "Pagamentos integrados").click();
    await page.getByText("Mercado Pago conectado").waitFor();
    assert.equal(await page.getByLabel("Provedor do Pix").inputValue(), "mercadopago");
    await page.getByRole("button", { name: "Configuração manual avançada" }).click();
    assert.equal(await page.getByLabel("Access Token (alternativa manual)").inputValue(), "••••••••");

    // The terminals tab shares the advanced flag, and the Point may use the Pix account.
    await page.getByRole("tab", { name: "Maquininhas" }).click();
    await page.getByText("Mercado Pago Point", { exact: true }).click();
    await page.getByText("Usando a mesma conta conectada no Pix").waitFor();
    await page.getByText("Ocultar conta separada").waitFor();
    assert.equal(await save.isEnabled(), false); // Point on without a terminal

    assert.ok(answers.length >= 2);
    for (const answer of answers) assert.ok(!answer.includes(token), answer);
    await context.close();
  });

  // Each theme paints its own palette, and "Aparência" switches it at once and for the next start.
  const palettes = {
    dark: { page: "rgb(15, 17, 22)", text: "rgb(241, 242, 246)", label: "Modo escuro ativo" },
    light: { page: "rgb(244, 247, 252)", text: "rgb(5, 5, 5)", label: "Modo claro ativo" },
  };
  const painted = (page) =>
    page.evaluate(() => {
      const heading = [...document.querySelectorAll("[data-screen=SettingsScreen] h2, [data-screen=SettingsScreen] h1")][0];
      return { page: getComputedStyle(document.body).backgroundColor, text: getComputedStyle(heading).color };
    });
  for (const [theme, other] of [["light", "dark"], ["dark", "light"]]) {
    test(`the ${theme} theme paints its palette, and "Aparência" switches to the ${other} one`, async () => {
      const { context, page } = await openPage(run.host, { "quintavo-tour-done": "1", "quintavo-theme": theme });
      await openSettings(page);
      await section(page, "Pagamentos integrados").click();
      await page.getByText("Recebimento por Pix").waitFor();
      const { label, ...colours } = palettes[theme];
      assert.deepEqual(await painted(page), colours);
      mkdirSync(shots, { recursive: true });
      writeFileSync(join(shots, `settings-${theme}.png`), await page.screenshot({ fullPage: true }));

      await page.getByRole("button", { name: "Aparência Tema de cores do app" }).click();
      await page.getByRole("button", { name: new RegExp(label) }).click();
      await page.getByRole("button", { name: new RegExp(palettes[other].label) }).waitFor();
      const { label: _, ...switched } = palettes[other];
      assert.deepEqual(await painted(page), switched);
      assert.equal(await page.evaluate(() => document.documentElement.getAttribute("data-theme")), other);
      await page.reload();
      await page.getByTestId("shell").waitFor({ timeout: 60000 });
      assert.equal(await page.evaluate(() => document.documentElement.getAttribute("data-theme")), other);
      await context.close();
    });
  }
});

describe("the first-run tour", () => {
  const run = hostFor();

  test("starts at its welcome in version 1.1.81, walks the tabs, and after Pular tour never comes back", async () => {
    const { context, page } = await openPage(run.host, {});
    const card = page.getByTestId("tour-card");
    await card.getByText("Bem-vindo ao Quintavo!").waitFor();
    assert.equal(await card.getByText("1/20").count(), 1);
    assert.equal(await page.getByRole("dialog", { name: /Uma operação mais inteligente/ }).count(), 0);
    assert.equal(await card.getByRole("button", { name: "Voltar" }).count(), 0);

    await card.getByRole("button", { name: "Próximo" }).click();
    // the delivery step shows the full-window delivery page, the card centred over a full dim
    await page.getByTestId("delivery-page").waitFor();
    await card.getByText("2/20").waitFor();
    await card.getByRole("button", { name: "Próximo" }).click();
    await card.getByText("Painel", { exact: true }).waitFor();
    assert.equal(await page.getByTestId("shell").getAttribute("data-active-tab"), "dashboard");
    await card.getByRole("button", { name: "Próximo" }).click();
    await card.getByText("Caixa", { exact: true }).waitFor();
    await page.getByTestId("tour-highlight").waitFor();
    for (const theme of ["light", "dark"]) {
      await page.evaluate((t) => document.documentElement.setAttribute("data-theme", t), theme);
      mkdirSync(shots, { recursive: true });
      writeFileSync(join(shots, `tour-${theme}.png`), await page.screenshot());
    }
    await card.getByRole("button", { name: "Voltar" }).click();
    await card.getByText("3/20").waitFor();

    await page.getByTitle("Pular tour").click();
    await page.getByTestId("tour-overlay").waitFor({ state: "detached" });
    assert.equal(await page.evaluate(() => localStorage.getItem("quintavo-tour-done")), "1");
    await page.reload();
    await page.getByTestId("shell").waitFor({ timeout: 60000 });
    await page.waitForTimeout(800);
    assert.equal(await page.getByTestId("tour-overlay").count(), 0);
    await context.close();
  });

  for (const [width, height] of [[1366, 768], [1024, 600]]) {
    test(`at ${width} × ${height} every tour card and the release notes stay inside the window (dark theme)`, async () => {
      const { context, page } = await openPage(run.host, { "quintavo-theme": "dark" }, { width, height });
      const card = page.getByTestId("tour-card");
      const inside = async (locator, margin, what) => {
        const box = await locator.boundingBox();
        assert.ok(box, `${what}: not drawn`);
        const slack = 0.5;
        assert.ok(
          box.x >= margin - slack && box.y >= margin - slack && box.x + box.width <= width - margin + slack && box.y + box.height <= height - margin + slack,
          `${what} at ${JSON.stringify(box)} is not ${margin} px inside ${width} × ${height}`,
        );
        return box;
      };
      /** The element drawn at the centre of `locator` is it or inside it: visible, not merely present. */
      const onTop = (locator) =>
        locator.evaluate((el) => {
          const r = el.getBoundingClientRect();
          const hit = document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2);
          return hit !== null && el.contains(hit);
        });
      for (let step = 1; step <= 20; step++) {
        await card.getByText(`${step}/20`).waitFor();
        // The target is looked up 60 ms after the step shows; the card then takes its place.
        await page.waitForTimeout(250);
        await inside(card, 16, `card ${step}/20`);
        const next = card.getByRole("button", { name: step === 20 ? "Concluir" : "Próximo" });
        assert.ok(await onTop(next), `the button of step ${step} is covered`);
        if (step === 4) {
          const outline = await page.getByTestId("tour-highlight").evaluate((el) => getComputedStyle(el).borderTopColor);
          assert.equal(outline, "rgb(109, 139, 255)");
          mkdirSync(shots, { recursive: true });
          writeFileSync(join(shots, `tour-${width}x${height}-dark.png`), await page.screenshot());
        }
        if (step < 20) await next.click();
      }
      await card.getByRole("button", { name: "Concluir" }).click();
      await page.getByTestId("tour-overlay").waitFor({ state: "detached" });

      await openSettings(page);
      await section(page, "Atualizações").click();
      await page.getByRole("button", { name: /Ver novidades desta versão/ }).click();
      const notes = page.getByRole("dialog", { name: "Uma operação mais inteligente chegou." });
      await notes.getByText("NOVIDADES DO QUINTAVO · V1.1.72").waitFor();
      await page.waitForTimeout(700); // the dialog rises into place
      await inside(notes, 12, "the release notes");
      const close = notes.getByRole("button", { name: "Fechar novidades" });
      await inside(close, 0, "the close button");
      assert.ok(await onTop(close), "the close button is covered");
      writeFileSync(join(shots, `release-notes-${width}x${height}-dark.png`), await page.screenshot());
      // The footer's button is reached by scrolling inside the dialog.
      const start = notes.getByRole("button", { name: "Começar a usar" });
      await start.scrollIntoViewIfNeeded();
      await page.waitForTimeout(700); // the footer fades in
      await inside(start, 0, "Começar a usar");
      assert.ok(await onTop(start), "Começar a usar is covered");
      await page.evaluate(() => document.documentElement.setAttribute("data-theme", "light"));
      writeFileSync(join(shots, `release-notes-${width}x${height}-light.png`), await page.screenshot());
      await start.click();
      await notes.waitFor({ state: "detached" });
      await context.close();
    });
  }

  test("the settings screen replays the tour and opens the release notes, whose card opens its tab", async () => {
    const { context, page } = await openPage(run.host, { "quintavo-tour-done": "1" });
    await openSettings(page);
    await section(page, "Tour guiado").click();
    await page.getByRole("button", { name: /Ver tour novamente/ }).click();
    await page.getByTestId("tour-card").getByText("Bem-vindo ao Quintavo!").waitFor();
    await page.getByTitle("Pular tour").click();

    await section(page, "Atualizações").click();
    await page.getByRole("button", { name: /Ver novidades desta versão/ }).click();
    const notes = page.getByRole("dialog", { name: "Uma operação mais inteligente chegou." });
    await notes.getByText("NOVIDADES DO QUINTAVO · V1.1.72").waitFor();
    await notes.getByRole("button", { name: /Ver oportunidades/ }).click();
    await notes.waitFor({ state: "detached" });
    assert.equal(await page.getByTestId("shell").getAttribute("data-active-tab"), "oportunidades");
    assert.equal(await page.evaluate(() => localStorage.getItem("quintavo-release-notes-auto-open-1.1.72")), null);
    await context.close();
  });
});

describe("updates through the real host", () => {
  const run = {};
  const pkg = "#!/bin/sh\n" + "#".repeat(4000) + "\n";
  before(async () => {
    const { createServer } = await import("node:http");
    run.feed = createServer((req, res) => {
      if (req.url === "/updates/latest.json") {
        res.writeHead(200, { "Content-Type": "application/json" });
        res.end(JSON.stringify({
          version: "9.0.0",
          notes: "Correções no caixa",
          pub_date: "2026-12-01T12:00:00Z",
          platforms: { "linux-x86_64": { url: `${run.origin}/releases/9.0.0`, signature: "" } },
        }));
      } else {
        res.writeHead(200, { "Content-Type": "application/octet-stream" });
        res.end(pkg);
      }
    });
    await new Promise((ok) => run.feed.listen(0, "127.0.0.1", ok));
    run.origin = `http://127.0.0.1:${run.feed.address().port}`;
    run.host = await startHost({ QUINTAVO_TEST_UPDATER_ENDPOINT: run.origin });
  });
  after(async () => {
    await run.host?.stop();
    await new Promise((ok) => run.feed?.close(ok));
  });

  test("the manual check offers the feed's release, and a package without a valid signature is refused", async () => {
    const { context, page } = await openPage(run.host, { "quintavo-tour-done": "1" });
    await openSettings(page);
    await section(page, "Atualizações").click();
    const screen = page.locator("[data-screen=SettingsScreen]");
    // the start's silent check already found it; a manual check finds it again
    await screen.getByText("Nova versão disponível:").waitFor();
    await screen.getByText("Correções no caixa").waitFor();
    await screen.getByRole("button", { name: /Baixar e instalar/ }).click();
    await screen.getByText(/Pacote de atualização recusado: assinatura malformada/).waitFor();
    await screen.getByRole("button", { name: "Tentar de novo" }).click();
    await screen.getByText("Nova versão disponível:").waitFor();
    assert.equal(await screen.getByText("9.0.0", { exact: true }).count(), 1);
    await context.close();
  });
});
