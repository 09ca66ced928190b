// The point of sale in chromium against the real host: a shop of a few
// products with barcodes (a pack with its own, a combo, a spirit with its
// bottle volume and a mixer) inserted through the bridge; scans typed at
// scanner speed; the leave guard with a cash payment and with a Point order
// waiting at the fake provider; a confirmed sale read back from the database.
// The payment settings live in the session's credential store: run inside
// scripts/with-keyring.sh.
import assert from "node:assert/strict";
import { mkdirSync, writeFileSync } from "node:fs";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { after, before, describe, test } from "node:test";
import { pointOrder, providerRoutes as routes, startFakeProvider } from "../frontend/testing/fakeProvider.mjs";
import { invokeHost, launchBrowser, startHost } from "./support.mjs";

const shots = join(dirname(fileURLToPath(import.meta.url)), "test-results");

const beer = { id: "heineken", label: "Heineken Long Neck 330ml", barcode: "7896045506019" };
const pack = { label: "Heineken Long Neck 330ml · Pack 6", barcode: "17896045506016" };
const can = { id: "skol", label: "Skol Lata 350ml", barcode: "7891149102020" };
const spirit = { id: "vodka", label: "Smirnoff Vodka 998ml" };

let fake;
let host;
let chrome;
let db;
const sql = (query, values = []) => invokeHost(host.url, "shell:sql.execute", { db, query, values });
const select = (query, values = []) => invokeHost(host.url, "shell:sql.select", { db, query, values });
const saveSettings = (config) => invokeHost(host.url, "save_pix_integration", { config });

before(async () => {
  fake = await startFakeProvider();
  host = await startHost({ QUINTAVO_TEST_MP_API_BASE: fake.origin, QUINTAVO_TEST_HTTP_TIMEOUT_MS: "3000" });
  chrome = await launchBrowser();
  mkdirSync(shots, { recursive: true });
  db = await invokeHost(host.url, "shell:sql.load", { db: "sqlite:quintavo.db" });
  for (const [id, name, icon] of [
    ["cervejas", "Cervejas", "Beer"],
    ["vodka", "Vodka", "Martini"],
    ["energeticos", "Energéticos & Refrigerantes", "CupSoda"],
  ]) {
    await sql("INSERT INTO categories (id, name, icon, color) VALUES ($1, $2, $3, '#C9A15A')", [id, name, icon]);
  }
  const product = (id, brand, name, categoryId, cost, price, qty, barcode, volumeMl = null) =>
    sql(
      `INSERT INTO products (id, name, brand, category_id, cost, price, qty, unit, barcode, volume_ml)
       VALUES ($1, $2, $3, $4, $5, $6, $7, 'un', $8, $9)`,
      [id, name, brand, categoryId, cost, price, qty, barcode, volumeMl],
    );
  await product(beer.id, "Heineken", "Long Neck 330ml", "cervejas", 4, 7.5, 48, beer.barcode);
  await product(can.id, "Skol", "Lata 350ml", "cervejas", 2.5, 4.5, 60, can.barcode);
  await product(spirit.id, "Smirnoff", "Vodka 998ml", "vodka", 30, 59.9, 3, "7893218000016", 998);
  await product("redbull", "Red Bull", "Energético 250ml", "energeticos", 6, 12, 24, "9002490100070", 250);
  await sql(
    `INSERT INTO product_packages (id, product_id, name, units_per_pack, price, barcode, active)
     VALUES ('heineken-6', $1, 'Pack 6', 6, 39.9, $2, 1)`,
    [beer.id, pack.barcode],
  );
  await sql("INSERT INTO combos (id, name, price, created_at) VALUES ('kit-vodka', 'Kit Vodka com Energético', 79.9, $1)", [new Date().toISOString()]);
  await sql("INSERT INTO combo_items (id, combo_id, product_id, qty) VALUES ('kit-vodka-1', 'kit-vodka', $1, 1), ('kit-vodka-2', 'kit-vodka', 'redbull', 2)", [spirit.id]);
});

after(async () => {
  try {
    if (host) await saveSettings({ provider: "none" });
  } finally {
    await chrome?.close();
    await host?.stop();
    await fake?.close();
  }
});

/** A page on the shop, the seeded catalogue left out; every browser question is counted and answered by `answer`. */
async function openApp({ theme = "light", answer = () => false } = {}) {
  const context = await chrome.browser.newContext({ viewport: { width: 1366, height: 900 } });
  await context.addInitScript((t) => {
    localStorage.setItem("quintavo-tour-done", "1");
    localStorage.setItem("quintavo-seed-version", "4");
    localStorage.setItem("quintavo-category-fix-version", "2");
    localStorage.setItem("quintavo-theme", t);
    localStorage.setItem("quintavo-sale-quick-access-open", "true");
  }, theme);
  const page = await context.newPage();
  const questions = [];
  page.on("dialog", async (dialog) => {
    questions.push(dialog.message());
    if (answer(dialog.message())) await dialog.accept();
    else await dialog.dismiss();
  });
  await page.goto(host.url);
  await page.getByTestId("shell").waitFor({ timeout: 60000 });
  return { context, page, questions };
}

const activeTab = (page) => page.getByTestId("shell").getAttribute("data-active-tab");
const register = (page) => page.getByRole("dialog", { name: "Registrar venda" });
const barcodeField = (page) => page.getByLabel("Código de barras (opcional)");
const cart = (page) => page.getByRole("region", { name: "Carrinho" });
const cartRows = (page) => page.getByTestId("cart-row");
/** Each cart row's first line: the product and pack, or the dose's label. */
const rowLabels = async (page) => (await cartRows(page).allInnerTexts()).map((row) => row.split("\n")[0].trim());
const rowCount = (page, n) => page.getByText(`${n} no carrinho`, { exact: true }).waitFor();
const confirmButton = (page) => page.getByRole("button", { name: /^(Registrando\.\.\.|Confirmar venda|Adicione produtos|Falta pagar .*)$/ });
const saleIds = async () => (await select("SELECT DISTINCT sale_id FROM movements")).map((m) => m.sale_id);
const receipt = (page) => page.getByRole("dialog", { name: "Recibo da venda" });
const moneyText = (value) => `R$\u00a0${value}`;

async function openSale(page) {
  await page.keyboard.press("n");
  await register(page).waitFor();
  await barcodeField(page).waitFor();
}

/** A scanner: the digits 2 ms apart, then Enter. */
async function scan(page, code) {
  await page.keyboard.type(code, { delay: 2 });
  await page.keyboard.press("Enter");
}

const barcodeFocused = (page) =>
  page.waitForFunction(() => document.activeElement?.labels?.[0]?.textContent === "Código de barras (opcional)", null, { timeout: 2000 });

/** Pays what remains in cash: F4 to the value field, which holds the remaining amount, and its Enter. */
async function payRemainingInCash(page) {
  await page.keyboard.press("F4");
  await page.keyboard.press("Enter");
  await page.getByText("Pagamento completo", { exact: true }).waitFor();
}

/** The view in both themes; `shown` is scrolled into view first. */
async function shoot(page, name, shown) {
  await shown?.scrollIntoViewIfNeeded();
  for (const theme of ["light", "dark"]) {
    await page.evaluate((t) => document.documentElement.setAttribute("data-theme", t), theme);
    await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
    writeFileSync(join(shots, `sale-${name}-${theme}.png`), await page.screenshot({ animations: "disabled" }));
  }
}

describe("the point of sale", () => {
  test('"n" opens the register; a scan while a cart button has the focus adds its item and switches no tab', async () => {
    const { context, page } = await openApp();
    assert.equal(await activeTab(page), "vendas");
    await openSale(page);
    await page.getByRole("button", { name: new RegExp(`^${beer.label}\\s*R\\$`) }).click();
    await rowCount(page, 1);
    await cartRows(page).getByRole("button", { name: "Aumentar" }).focus();
    // The code's digits are tab keys, and its Enter would press the focused button.
    await scan(page, pack.barcode);
    await rowCount(page, 2);
    assert.deepEqual(await rowLabels(page), [beer.label, pack.label]);
    await cart(page).getByText(moneyText("47,40"), { exact: true }).waitFor();
    assert.equal(await cartRows(page).first().getByText(moneyText("15,00"), { exact: true }).count(), 0);
    assert.equal(await activeTab(page), "vendas");
    assert.equal(await barcodeField(page).inputValue(), "");
    await context.close();
  });

  test("a scan's Enter on a paid sale adds its item and confirms nothing", async () => {
    const known = await saleIds();
    const { context, page } = await openApp();
    await openSale(page);
    await barcodeField(page).focus();
    await scan(page, beer.barcode);
    await rowCount(page, 1);
    await payRemainingInCash(page);
    await page.evaluate(() => document.activeElement?.blur());
    await scan(page, can.barcode);
    await rowCount(page, 2);
    // A confirmation would have set the busy text at once.
    assert.equal((await confirmButton(page).textContent()).trim(), `Falta pagar ${moneyText("4,50")}`);
    await page.getByText(`Falta ${moneyText("4,50")}`, { exact: true }).waitFor();
    await payRemainingInCash(page);
    await confirmButton(page).click();
    await receipt(page).waitFor();
    const sales = (await saleIds()).filter((id) => !known.includes(id));
    assert.equal(sales.length, 1);
    assert.deepEqual(await select("SELECT product_id, qty FROM movements WHERE sale_id = $1 ORDER BY product_id", sales), [
      { product_id: beer.id, qty: 1 },
      { product_id: can.id, qty: 1 },
    ]);
    assert.deepEqual(await select("SELECT method, value FROM sale_payments WHERE sale_id = $1 ORDER BY value", sales), [
      { method: "dinheiro", value: 4.5 },
      { method: "dinheiro", value: 7.5 },
    ]);
    await context.close();
  });

  test("Escape with a cash payment listed asks once; declined, the sale stays; accepted, the register closes", async () => {
    let accept = false;
    const { context, page, questions } = await openApp({ answer: () => accept });
    await openSale(page);
    await barcodeField(page).focus();
    await scan(page, can.barcode);
    await rowCount(page, 1);
    await payRemainingInCash(page);
    await page.keyboard.press("Escape");
    assert.deepEqual(questions, ["Há pagamentos aprovados que ainda não foram registrados. Descartar esta venda?"]);
    await register(page).waitFor();
    await rowCount(page, 1);
    await page.getByText("Pagamento completo", { exact: true }).waitFor();
    accept = true;
    await page.keyboard.press("Escape");
    await register(page).waitFor({ state: "detached" });
    assert.equal(questions.length, 2);
    await context.close();
  });

  test("Escape closes the dose builder, then the open product list, keeping the cart; then the register", async () => {
    const { context, page, questions } = await openApp();
    await openSale(page);
    await barcodeField(page).focus();
    await scan(page, can.barcode);
    await rowCount(page, 1);

    await page.getByRole("button", { name: "Montar dose (ml)" }).click();
    await page.getByTestId("dose-builder-page").waitFor();
    await page.keyboard.press("Escape");
    await page.getByTestId("dose-builder-page").waitFor({ state: "detached" });
    await register(page).waitFor();
    await rowCount(page, 1);

    const search = register(page).getByPlaceholder("Buscar produto por nome ou marca...");
    await search.click();
    await search.pressSequentially("heine");
    await page.getByRole("listbox").getByRole("option").first().waitFor();
    await page.keyboard.press("Escape");
    await page.getByRole("listbox").waitFor({ state: "detached" });
    await register(page).waitFor();
    await rowCount(page, 1);

    // Nothing over the register: Escape closes it and the tab stays.
    await page.keyboard.press("Escape");
    await register(page).waitFor({ state: "detached" });
    assert.equal(await activeTab(page), "vendas");
    assert.deepEqual(questions, []);
    await context.close();
  });

  test('with a Point order waiting, "4" and Escape leave the register open', async () => {
    await saveSettings({ provider: "mercadopago", mpAccessToken: "APP_USR-0000-e2e-sale", mpTerminalId: "PAX_A910__1", mpPointEnabled: true });
    fake.reset();
    fake.script(routes.pointCreate, { status: 201, body: pointOrder("ORDSALE", "created") });
    fake.script(routes.pointCheck, { body: pointOrder("ORDSALE", "at_terminal") });
    fake.script(routes.pointCancel, { body: pointOrder("ORDSALE", "canceled") });
    try {
      const { context, page, questions } = await openApp();
      await openSale(page);
      await barcodeField(page).focus();
      await scan(page, beer.barcode);
      await rowCount(page, 1);
      await page.getByRole("group", { name: "Forma de pagamento" }).getByRole("button", { name: "Crédito", exact: true }).click();
      await page.getByRole("button", { name: /Cobrar na Point/ }).click();
      await page.getByText("Aguardando o cliente pagar na Point...", { exact: true }).waitFor({ timeout: 9000 });
      await page.keyboard.press("4");
      assert.equal(await activeTab(page), "vendas");
      await page.getByText("Aguardando o cliente pagar na Point...", { exact: true }).waitFor();
      assert.equal(await page.getByRole("dialog", { name: "Cobrança na Point" }).count(), 1);
      await page.keyboard.press("Escape");
      // The dialog shows the withdrawal under way, then closes once the provider withdrew the order.
      await page.getByRole("dialog", { name: "Cobrança na Point" }).waitFor({ state: "detached" });
      assert.equal(fake.calls(routes.pointCancel).length, 1);
      assert.equal(await activeTab(page), "vendas");
      // The register still takes a scan.
      await page.keyboard.press("F2");
      await scan(page, can.barcode);
      await rowCount(page, 2);
      assert.deepEqual(questions, []);
      await context.close();
    } finally {
      await saveSettings({ provider: "none" });
    }
  });

  test("a confirmed sale opens its receipt, empties the cart and gives the barcode field the focus", async () => {
    const stock = async () => Object.fromEntries((await select("SELECT id, qty FROM products")).map((p) => [p.id, p.qty]));
    const before = await stock();
    const known = await saleIds();
    const { context, page } = await openApp();
    await openSale(page);
    await barcodeField(page).focus();
    await scan(page, beer.barcode);
    await scan(page, pack.barcode);
    await page.getByRole("button", { name: /^Kit Vodka com Energético/ }).click();
    await rowCount(page, 4);
    await cart(page).getByText(moneyText("127,30"), { exact: true }).waitFor();
    await page.keyboard.press("F4");
    await page.getByLabel("Valor do pagamento").fill("150");
    await page.getByTestId("sale-change").getByText(moneyText("22,70")).waitFor();
    // This Enter adds the payment, which completes the sale, and does nothing else.
    await page.keyboard.press("Enter");
    await page.getByText("Pagamento completo", { exact: true }).waitFor();
    assert.equal((await confirmButton(page).textContent()).trim(), "Confirmar venda");
    await shoot(page, "cart", cart(page));
    await page.keyboard.press("F2");
    await page.keyboard.press("Enter");
    await receipt(page).waitFor();
    await receipt(page).getByText(moneyText("127,30")).first().waitFor();
    await page.getByText("Nenhum item adicionado ainda", { exact: true }).waitFor();
    await barcodeFocused(page);

    const sales = (await saleIds()).filter((id) => !known.includes(id));
    assert.equal(sales.length, 1);
    assert.deepEqual(await select("SELECT method, value FROM sale_payments WHERE sale_id = $1", sales), [{ method: "dinheiro", value: 127.3 }]);
    const after = await stock();
    assert.deepEqual(
      Object.fromEntries(Object.keys(before).map((id) => [id, before[id] - after[id]])),
      { [beer.id]: 7, [can.id]: 0, [spirit.id]: 1, redbull: 2 },
    );
    await context.close();
  });

  test("the dose builder over the register adds its dose as one row", async () => {
    const { context, page } = await openApp();
    await openSale(page);
    await page.getByRole("button", { name: /Montar dose \(ml\)/ }).click();
    const builder = page.getByTestId("dose-builder-page");
    await builder.getByText("Monte a dose e volte ao carrinho para finalizar a venda.", { exact: true }).waitFor();
    await builder.getByPlaceholder("0,00").fill("25");
    assert.equal(await builder.getByTestId("dose-summary-text").textContent(), `${spirit.label} · 50ml · gelo de coco`);
    await shoot(page, "dose");
    await builder.getByRole("button", { name: "Adicionar ao carrinho" }).click();
    await builder.waitFor({ state: "detached" });
    await rowCount(page, 1);
    assert.deepEqual(await rowLabels(page), [`Dose: ${spirit.label} 50ml + gelo de coco`]);
    await cart(page).getByText(moneyText("25,00"), { exact: true }).first().waitFor();
    await context.close();
  });
});
