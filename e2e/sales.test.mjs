// Quotes and the sales history against the real host, in São Paulo time on a fixed day:
// a quote made in the form, its PDF handed to WhatsApp, converted once into a sale,
// and that sale listed, exported and cancelled with its stock returned.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { after, before, describe, test } from "node:test";
import { launchBrowser, runSql, seeRefusal, startHost, typeInto } from "./support.mjs";

const shots = join(dirname(fileURLToPath(import.meta.url)), "test-results");
// Tuesday 11 March 2025, 15:00 in São Paulo.
const NOW = new Date("2025-03-11T15:00:00-03:00");
const PRODUCT = "sz_51_cachaca_51_garrafa_965ml";

let chrome;
let host;
let scratch;
before(async () => {
  scratch = mkdtempSync(join(tmpdir(), "quintavo-sales-e2e-"));
  host = await startHost({ QUINTAVO_DIALOG_QUEUE: join(scratch, "dialogs.json"), QUINTAVO_OPENER_LOG: join(scratch, "opened.txt") });
  chrome = await launchBrowser();
});
after(async () => {
  await chrome?.close();
  await host?.stop();
  if (scratch) rmSync(scratch, { recursive: true, force: true });
});

async function openApp(theme = "light") {
  const context = await chrome.browser.newContext({ viewport: { width: 1280, height: 900 }, timezoneId: "America/Sao_Paulo" });
  await context.addInitScript((t) => {
    localStorage.setItem("quintavo-tour-done", "1");
    localStorage.setItem("quintavo-theme", t);
  }, theme);
  const page = await context.newPage();
  page.on("dialog", (dialog) => dialog.accept());
  await page.clock.setFixedTime(NOW);
  await page.goto(host.url);
  await page.getByTestId("shell").waitFor({ timeout: 60000 });
  return { context, page };
}

async function openTab(page, id) {
  await page.keyboard.press("4");
  const button = page.locator(`[data-testid=sidebar] [data-tour=tab-${id}]`);
  if ((await button.count()) === 0) await page.getByTestId("more-button").click();
  await button.click();
  assert.equal(await page.getByTestId("shell").getAttribute("data-active-tab"), id);
}

const sql = (query, values, command) => runSql(host.url, query, values, command);
const select = (query, values) => sql(query, values, "select");

/** The next save dialog answers this path; resolves once the file is written. */
async function saveTo(page, name, click) {
  const path = join(scratch, name);
  writeFileSync(join(scratch, "dialogs.json"), JSON.stringify([path]));
  await click();
  for (let i = 0; i < 100 && !existsSync(path); i++) await page.waitForTimeout(100);
  assert.ok(existsSync(path), `${name} was not written`);
  return path;
}

const shot = async (page, name) => {
  mkdirSync(shots, { recursive: true });
  writeFileSync(join(shots, name), await page.screenshot({ fullPage: true }));
};

describe("the quote's product picker", () => {
  for (const [width, height] of [[1024, 600], [1366, 768]]) {
    test(`at ${width} × ${height} lists the matches at least 320 px wide, inside the window, long names cut with an ellipsis`, async () => {
      for (const theme of ["light", "dark"]) {
        const { context, page } = await openApp(theme);
        await page.setViewportSize({ width, height });
        await openTab(page, "orcamentos");
        await page.locator("[data-screen=QuotesScreen]").getByRole("button", { name: "Novo orçamento" }).first().click();
        const form = page.getByRole("dialog");
        await form.getByPlaceholder("Buscar produto por nome ou marca...").pressSequentially("long neck 330ml");
        const list = form.getByRole("listbox");
        await list.getByRole("option").first().waitFor();
        const box = await list.boundingBox();
        assert.ok(box.width >= 320, `the list is ${box.width} px wide`);
        assert.ok(box.x >= 0 && box.x + box.width <= width, `the list at ${box.x}..${box.x + box.width} leaves the window`);
        const names = await list.getByRole("option").evaluateAll((rows) =>
          rows.map((row) => {
            const name = row.querySelector(".truncate");
            const r = name.getBoundingClientRect();
            return { text: name.textContent, width: r.width, right: r.right, overflow: getComputedStyle(name).textOverflow };
          }),
        );
        assert.ok(names.length > 1);
        for (const name of names) {
          assert.equal(name.overflow, "ellipsis");
          assert.ok(name.width >= 150, `"${name.text}" gets only ${name.width} px`);
          assert.ok(name.right <= box.x + box.width);
        }
        await shot(page, `quote-picker-${width}x${height}-${theme}.png`);
        await context.close();
      }
    });
  }
});

describe("quotes and the sales history", () => {
  test("a quote made, shared, converted once; the sale listed, exported and cancelled", async () => {
    // The seeded catalogue starts without stock: give one product a price and 5 units, lots made at the next start.
    const first = await openApp();
    await first.context.close();
    // The first start's writes (seed, backup) may still hold the database for a moment.
    for (let attempt = 0; ; attempt++) {
      try {
        await sql(`UPDATE products SET price = 12.5, cost = 6, qty = 5 WHERE id = $1`, [PRODUCT]);
        break;
      } catch (e) {
        if (attempt > 50 || !/Outra janela do Quintavo está gravando/.test(String(e))) throw e;
        await new Promise((ok) => setTimeout(ok, 200));
      }
    }

    const { context, page } = await openApp();
    await openTab(page, "orcamentos");
    const quotes = page.locator("[data-screen=QuotesScreen]");
    await quotes.getByText("Nenhum orçamento encontrado").waitFor();
    await quotes.getByRole("button", { name: "Novo orçamento" }).first().click();

    const form = page.getByRole("dialog");
    await form.getByText("Seu orçamento começa aqui").waitFor();
    await form.getByPlaceholder("Buscar produto por nome ou marca...").fill("Cachaça 51 Garrafa");
    await form.getByRole("option").first().click();
    // 5 in stock: 7 cannot be added, 2 can, and then at most 3 more.
    await form.getByLabel("Quantidade").fill("7");
    assert.equal(await form.getByRole("button", { name: "Adicionar" }).isDisabled(), true);
    await form.getByLabel("Quantidade").fill("2");
    await form.getByRole("button", { name: "Adicionar" }).click();
    await form.getByText("2 un × R$ 12,50").waitFor();
    await form.getByLabel("Nome do futuro cliente (opcional)").fill("João");
    await form.getByLabel("Telefone (opcional)").fill("(11) 91234-5678");
    await form.getByText("R$ 25,00").first().waitFor();
    await form.getByRole("button", { name: "Salvar orçamento" }).click();
    await form.waitFor({ state: "detached" });

    const [stored] = await select(`SELECT id, status FROM quotes`);
    const number = stored.id.slice(-6).toUpperCase();
    await quotes.getByText(`Orçamento #${number} · 1 item · João`).waitFor();
    await quotes.getByText("vence em 7d").waitFor();
    await shot(page, "quotes-light.png");

    const pdf = await saveTo(page, "orcamento.pdf", () => quotes.getByRole("button", { name: "WhatsApp" }).click());
    await page.getByText("PDF salvo — anexe o arquivo na conversa do WhatsApp que abriu").waitFor();
    const info = execFileSync("pdfinfo", [pdf], { encoding: "utf8" });
    assert.match(info, /^Pages:\s+1$/m);
    assert.match(info, /^Page size:\s+595\.\d+ x 841\.\d+ pts \(A4\)$/m);
    const opened = readFileSync(join(scratch, "opened.txt"), "utf8").trim().split("\n");
    assert.deepEqual(opened, [`https://wa.me/5511912345678?text=${encodeURIComponent(`Segue o orçamento #${number} em anexo 📎`)}`]);

    await quotes.getByRole("button", { name: "Converter em venda" }).click();
    const conversion = page.getByRole("dialog", { name: "Converter orçamento em venda" });
    await conversion.getByText("Forma de pagamento — falta pagar R$ 25,00").waitFor();
    // João is a prospect, not a customer: store credit is refused, the dialog keeps its payment and the quote stays open.
    await conversion.getByRole("button", { name: "Fiado" }).click();
    await conversion.getByRole("button", { name: "Adicionar" }).click();
    await conversion.getByText("falta pagar R$ 0,00").waitFor();
    await conversion.getByRole("button", { name: "Confirmar conversão" }).click();
    await page.getByText("Selecione o cliente antes de registrar uma venda no fiado.").waitFor();
    assert.equal(await conversion.getByRole("list", { name: "Pagamentos" }).getByRole("listitem").count(), 1);
    assert.deepEqual(await select(`SELECT status FROM quotes`), [{ status: "aberto" }]);
    assert.deepEqual(await select(`SELECT COUNT(*) AS n FROM movements WHERE type = 'saida'`), [{ n: 0 }]);
    await conversion.getByRole("button", { name: "Remover pagamento" }).click();
    await conversion.getByText("Forma de pagamento — falta pagar R$ 25,00").waitFor();
    await conversion.getByRole("button", { name: "PIX" }).click();
    // Unreadable, the value is named under the field and adds no payment.
    const value = conversion.getByLabel("Valor do pagamento");
    await typeInto(value, "25,0x");
    await seeRefusal(page, value, "Valor inválido. Digite, por exemplo, 4,20 ou 1.234,56.");
    await conversion.getByRole("button", { name: "Adicionar" }).click();
    assert.equal(await conversion.getByRole("list", { name: "Pagamentos" }).count(), 0);
    await conversion.getByText("Forma de pagamento — falta pagar R$ 25,00").waitFor();
    await typeInto(value, "25,00");
    assert.equal(await conversion.getByRole("alert").count(), 0);
    await conversion.getByRole("button", { name: "Adicionar" }).click();
    await conversion.getByText("falta pagar R$ 0,00").waitFor();
    await conversion.getByRole("button", { name: "Confirmar conversão" }).dblclick();
    await conversion.waitFor({ state: "detached" });
    // The sale's receipt opens after the conversion.
    const receipt = page.getByRole("dialog", { name: "Recibo da venda" });
    await receipt.waitFor();
    await page.keyboard.press("Escape");
    await receipt.waitFor({ state: "detached" });

    const sales = await select(`SELECT DISTINCT sale_id FROM movements WHERE type = 'saida'`);
    assert.equal(sales.length, 1);
    const [{ qty: after }] = await select(`SELECT qty FROM products WHERE id = $1`, [PRODUCT]);
    assert.equal(after, 3);
    assert.deepEqual(await select(`SELECT status FROM quotes`), [{ status: "convertido" }]);
    await quotes.getByText("Convertido em venda").waitFor();

    await openTab(page, "vendas");
    const history = page.locator("[data-screen=SalesHistoryScreen]");
    await history.getByText("1 vendas registradas · R$ 25,00 em histórico").waitFor();
    await history.getByText("1 de 1 venda selecionada").waitFor();
    const saleNumber = sales[0].sale_id.slice(-6).toUpperCase();
    const card = history.locator(`[data-sale="${saleNumber}"]`);
    await card.getByText("51 Cachaça 51 Garrafa 965ml").waitFor();
    await shot(page, "sales-light.png");

    const csvPath = await saveTo(page, "vendas.csv", () => history.getByRole("button", { name: "CSV" }).click());
    await page.getByText("Relatório detalhado em CSV exportado").waitFor();
    const csv = readFileSync(csvPath, "utf8");
    assert.equal(csv.charCodeAt(0), 0xfeff);
    const rows = csv.slice(1).split("\r\n");
    assert.deepEqual(rows.slice(0, 4), ["Relatório detalhado de vendas;30 dias", "Filtros aplicados;Nenhum", "Quantidade de vendas;1", "Faturamento;25.00"]);
    assert.equal(rows[6], `"11/03/2025, 15:00:00";#${saleNumber};Consumidor final;Sem operador;51 Cachaça 51 Garrafa 965ml;2 un;25.00;25.00;PIX`);

    await card.getByRole("button", { name: "Cancelar" }).click();
    const cancel = page.getByRole("dialog", { name: "Cancelar venda" });
    await cancel.getByLabel("Motivo do cancelamento").selectOption("Outro");
    assert.equal(await cancel.getByRole("button", { name: "Confirmar cancelamento" }).isDisabled(), true);
    await cancel.getByLabel("Descreva o motivo").fill("  Cliente pediu outra marca  ");
    await cancel.getByRole("button", { name: "Confirmar cancelamento" }).click();
    await cancel.waitFor({ state: "detached" });
    await history.getByText("Nenhuma venda registrada ainda").waitFor();
    const [{ qty: restored }] = await select(`SELECT qty FROM products WHERE id = $1`, [PRODUCT]);
    assert.equal(restored, 5);
    assert.deepEqual(await select(`SELECT reason, total FROM cancelled_sales`), [{ reason: "Cliente pediu outra marca", total: 25 }]);
    await history.getByText("1 cancelamento").waitFor();
    await context.close();

    const dark = await openApp("dark");
    await openTab(dark.page, "vendas");
    await dark.page.locator("[data-screen=SalesHistoryScreen]").getByText("Cliente pediu outra marca").waitFor();
    await shot(dark.page, "sales-dark.png");
    await openTab(dark.page, "orcamentos");
    await dark.page.locator("[data-screen=QuotesScreen]").getByText("Convertido em venda").waitFor();
    await shot(dark.page, "quotes-dark.png");
    await dark.context.close();
  });
});
