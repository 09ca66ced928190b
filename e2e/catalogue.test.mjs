// The catalogue tabs and the opportunities page against the real host, with
// products, lots, sales, a supplier and a request inserted through the bridge.
import assert from "node:assert/strict";
import { existsSync, mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { after, before, describe, test } from "node:test";
import { launchBrowser, openTab, runSql, startHost } from "./support.mjs";

const shots = join(dirname(fileURLToPath(import.meta.url)), "test-results");
const logDir = mkdtempSync(join(tmpdir(), "quintavo-opener-"));
const openerLog = join(logDir, "opened.log");
let chrome;
let host;

const sql = (query, values) => runSql(host.url, query, values);

const dayAgo = (days) => new Date(Date.now() - days * 86400000).toISOString();

before(async () => {
  chrome = await launchBrowser();
  host = await startHost({ QUINTAVO_OPENER_LOG: openerLog });
  await sql("INSERT INTO categories (id, name, icon, color) VALUES ('cervejas', 'Cervejas', 'Beer', '#C9A15A'), ('outros', 'Outros', 'Package', '#8A2B3D')");
  const product = "INSERT INTO products (id, name, brand, category_id, cost, price, qty, unit, supplier) VALUES ($1, $2, $3, $4, $5, $6, $7, 'un', $8)";
  await sql(product, ["beer", "Cerveja Lata", "Brava", "cervejas", 3, 5, 2, "Distribuidora Central"]);
  await sql(product, ["coal", "Carvão 3kg", "Fogo", "outros", 10, 20, 1, ""]);
  const sale = "INSERT INTO movements (id, type, product_id, qty, value, date, sale_id) VALUES ($1, 'saida', $2, $3, $4, $5, $6)";
  for (let day = 1; day <= 14; day++) {
    await sql(sale, [`b${day}`, "beer", 2, 10, dayAgo(day), `s${day}`]);
    await sql(sale, [`c${day}`, "coal", 1, 20, dayAgo(day), `s${day}`]);
  }
  await sql(
    `INSERT INTO suppliers (id, name, normalized_name, contact_name, phone, email, document, address, payment_terms, notes, active, created_at, updated_at)
     VALUES ('sup1', 'Distribuidora Central', 'distribuidora central', 'Marcos', '(11) 98765-4321', '', '', '', '', '', 1, $1, $1)`,
    [dayAgo(30)],
  );
  await sql(
    "INSERT INTO requests (id, product_name, customer_name, phone, notes, status, created_at, priority) VALUES ('r1', 'Gin Rangpur', 'Ana', '(11) 91234-5678', '', 'pendente', $1, 'alta')",
    [dayAgo(1)],
  );
});
after(async () => {
  await host?.stop();
  await chrome?.close();
  rmSync(logDir, { recursive: true, force: true });
});

async function openFrame(storage = {}, refuseClipboard = false) {
  const context = await chrome.browser.newContext({ viewport: { width: 1280, height: 900 } });
  if (refuseClipboard) {
    await context.addInitScript(() => {
      Object.defineProperty(navigator, "clipboard", { value: { writeText: () => Promise.reject(new Error("recusado")) } });
    });
  }
  await context.addInitScript((entries) => {
    if (sessionStorage.getItem("catalogue-test-seeded")) return;
    sessionStorage.setItem("catalogue-test-seeded", "1");
    for (const [key, value] of Object.entries(entries)) localStorage.setItem(key, value);
  }, { "quintavo-tour-done": "1", ...storage });
  const page = await context.newPage();
  await page.goto(host.url);
  await page.getByTestId("shell").waitFor({ timeout: 60000 });
  return { context, page };
}

/** The `text` of each URL appended to the opener log since `from` lines. */
function openedTexts(from) {
  const lines = existsSync(openerLog) ? readFileSync(openerLog, "utf8").split("\n").filter(Boolean) : [];
  return lines.slice(from).map((line) => ({ url: line, text: new URL(line).searchParams.get("text") }));
}
const logLength = () => openedTexts(0).length;

async function screenshots(page, name) {
  for (const theme of ["light", "dark"]) {
    await page.evaluate((t) => document.documentElement.setAttribute("data-theme", t), theme);
    await page.screenshot({ path: join(shots, `${name}-${theme}.png`), fullPage: true });
  }
}

describe("catalogue tabs", () => {
  test("a combo made through the picker shows its card's figures", async () => {
    const { context, page } = await openFrame();
    await openTab(page, "combos");
    await page.getByTestId("combos-screen").getByText("Nenhum combo criado ainda").waitFor();
    await page.getByRole("button", { name: "Novo combo" }).first().click();
    await page.getByPlaceholder("Ex: Kit Churrasco").fill("Kit Churrasco");
    const picker = page.getByPlaceholder("Buscar produto por nome ou marca...");
    await picker.click();
    await picker.fill("Cerveja");
    await page.getByRole("listbox").getByText("Cerveja Lata").click();
    await page.getByLabel("Quantidade", { exact: true }).fill("4");
    await page.getByRole("button", { name: "Adicionar" }).click();
    await picker.click();
    await picker.fill("Carvão");
    await page.getByRole("listbox").getByText("Carvão 3kg").click();
    await page.getByRole("button", { name: "Adicionar" }).click();
    // 4 × 5 + 1 × 20 = 40; beer stock 2 of 4 is short
    assert.equal(await page.getByTestId("combo-regular").textContent(), "R$\u00a040,00");
    await page.getByText("Estoque insuficiente para Brava Cerveja Lata.").waitFor();
    await page.getByLabel("Preço do combo (R$)").fill("36");
    await page.getByText("Desconto de 10,0% sobre o preço normal").waitFor();
    await page.getByRole("button", { name: "Salvar combo" }).click();

    const card = page.getByTestId("combo-card").locator("..");
    await card.getByText("Kit Churrasco").waitFor();
    const text = await card.innerText();
    for (const part of ["4x Brava Cerveja Lata", "1x Fogo Carvão 3kg", "R$\u00a040,00", "R$\u00a036,00", "10% de desconto", "custo R$\u00a022,00", "margem 39%", "Estoque insuficiente pra montar", "Sem vendas ainda"]) {
      assert.ok(text.includes(part), `card holds ${part}: ${text}`);
    }
    await page.getByText("Combos ativos").waitFor();
    await screenshots(page, "combos");
    await context.close();
  });

  test("the categories view survives a reload", async () => {
    const { context, page } = await openFrame();
    await openTab(page, "categorias");
    await page.getByTestId("categories-cards").waitFor();
    await page.getByRole("button", { name: "Ver em lista" }).click();
    await page.getByTestId("categories-list").waitFor();
    await page.reload();
    await page.getByTestId("shell").waitFor({ timeout: 60000 });
    await openTab(page, "categorias");
    await page.getByTestId("categories-list").waitFor();
    assert.equal(await page.evaluate(() => localStorage.getItem("quintavo-categorias-view")), "lista");
    await context.close();
  });

  test("a request's notice opens one WhatsApp link", async () => {
    const { context, page } = await openFrame();
    await openTab(page, "pedidos");
    const before = logLength();
    await page.getByRole("button", { name: "Avisar cliente" }).click();
    await assert.doesNotReject(async () => {
      for (let i = 0; i < 50 && logLength() === before; i++) await new Promise((ok) => setTimeout(ok, 100));
    });
    const opened = openedTexts(before);
    assert.equal(opened.length, 1);
    assert.ok(opened[0].url.startsWith("https://wa.me/5511912345678?text="), opened[0].url);
    assert.equal(opened[0].text, 'Oi Ana! O produto "Gin Rangpur" que você pediu já chegou na loja 🙂');
    await context.close();
  });
});

describe("opportunities", () => {
  test("purchase orders: WhatsApp to the register's phone, Copiar falls back to the prompt", async () => {
    const { context, page } = await openFrame({}, true);
    await openTab(page, "oportunidades");
    const orders = page.getByTestId("purchase-order");
    await orders.first().waitFor();
    assert.equal(await orders.count(), 2);

    const central = orders.filter({ hasText: "Distribuidora Central" });
    const before = logLength();
    await central.getByRole("button", { name: "WhatsApp" }).click();
    for (let i = 0; i < 50 && logLength() === before; i++) await new Promise((ok) => setTimeout(ok, 100));
    const opened = openedTexts(before);
    assert.equal(opened.length, 1);
    assert.ok(opened[0].url.startsWith("https://wa.me/5511987654321?text="), opened[0].url);
    assert.equal(
      opened[0].text,
      "*PEDIDO DE COMPRA — QUINTAVO*\n\nFornecedor: Distribuidora Central\n\n" +
        "• Brava Cerveja Lata — 12 un · custo estimado R$\u00a036,00\n\n" +
        "*Custo estimado: R$\u00a036,00*\n\nPor favor, confirme disponibilidade e prazo de entrega.",
    );

    const prompted = new Promise((ok) =>
      page.once("dialog", async (dialog) => {
        ok({ type: dialog.type(), message: dialog.message(), value: dialog.defaultValue() });
        await dialog.dismiss();
      }),
    );
    await orders.filter({ hasText: "Sem fornecedor definido" }).getByRole("button", { name: "Copiar" }).click();
    const dialog = await prompted;
    assert.deepEqual(dialog, {
      type: "prompt",
      message: "Copie o pedido:",
      value:
        "*PEDIDO DE COMPRA — QUINTAVO*\n\nFornecedor: Sem fornecedor definido\n\n" +
        "• Fogo Carvão 3kg — 6 un · custo estimado R$\u00a060,00\n\n" +
        "*Custo estimado: R$\u00a060,00*\n\nPor favor, confirme disponibilidade e prazo de entrega.",
    });
    assert.equal(await page.getByTestId("toast").count(), 0);
    await screenshots(page, "opportunities");
    await context.close();
  });
});
