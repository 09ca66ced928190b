// The product page in chromium against the real host, opened from the stock tab
// and from a customer's request: a quick new product, an edit adding a pack, the
// draft across a reload, and the page in both themes.
import assert from "node:assert/strict";
import { mkdirSync } from "node:fs";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { after, before, describe, test } from "node:test";
import { invokeHost, launchBrowser, openTab, startHost, typeInto } from "./support.mjs";

const shots = join(dirname(fileURLToPath(import.meta.url)), "test-results");

let chrome;
let host;
let db;
const sql = (query, values = []) => invokeHost(host.url, "shell:sql.execute", { db, query, values });
const select = (query, values = []) => invokeHost(host.url, "shell:sql.select", { db, query, values });

before(async () => {
  mkdirSync(shots, { recursive: true });
  chrome = await launchBrowser();
  host = await startHost();
  db = await invokeHost(host.url, "shell:sql.load", { db: "sqlite:quintavo.db" });
  await sql("INSERT INTO categories (id, name, icon, color) VALUES ('cervejas', 'Cervejas', 'Beer', '#d4a017')");
  await sql(
    `INSERT INTO products (id, name, brand, category_id, cost, price, qty, unit, barcode)
     VALUES ('skol', 'LATA 350ML', 'SKOL', 'cervejas', 2.5, 4.5, 30, 'un', '7891234567895')`,
  );
  await sql(
    `INSERT INTO products (id, name, brand, category_id, cost, price, qty, unit)
     VALUES ('gin', 'LONDON DRY 750ML', 'TANQUERAY', 'cervejas', 80, 139.9, 12, 'un')`,
  );
  await sql(
    `INSERT INTO products (id, name, brand, category_id, cost, price, qty, unit)
     VALUES ('pilsen', 'PILSEN LATA 269ML', 'BRAVA', 'cervejas', 2, 4.5, 24, 'un')`,
  );
  await sql(
    `INSERT INTO product_packages (id, product_id, name, units_per_pack, price, barcode, active)
     VALUES ('gin-3', 'gin', 'Caixa com 3', 3, 399, '7890000000301', 1), ('gin-6', 'gin', 'Caixa com 6', 6, 780, '7890000000602', 1)`,
  );
  await sql(
    `INSERT INTO requests (id, product_name, customer_name, phone, notes, status, created_at, priority)
     VALUES ('r1', 'Gin Rangpur', 'Ana', '', '', 'pendente', $1, 'alta')`,
    [new Date().toISOString()],
  );
});
after(async () => {
  await chrome?.close();
  await host?.stop();
});

async function openFrame(theme = "light", height = 900) {
  const context = await chrome.browser.newContext({ viewport: { width: 1280, height } });
  await context.addInitScript((t) => {
    if (sessionStorage.getItem("product-form-test-seeded")) return;
    sessionStorage.setItem("product-form-test-seeded", "1");
    // The shop above, without the sample catalogue.
    localStorage.setItem("quintavo-seed-version", "4");
    localStorage.setItem("quintavo-category-fix-version", "2");
    localStorage.setItem("quintavo-tour-done", "1");
    localStorage.setItem("quintavo-theme", t);
  }, theme);
  const page = await context.newPage();
  await page.goto(host.url);
  await page.getByTestId("shell").waitFor({ timeout: 60000 });
  return { context, page };
}

/** A new product's page, opened from a customer's request (its name prefilled). */
async function openNewProduct(page) {
  await openTab(page, "pedidos");
  await page.getByRole("button", { name: "Cadastrar no estoque" }).click();
  await page.getByTestId("product-form-page").waitFor();
}

/** A new product's page, opened from the stock tab's "Novo produto". */
async function openNewFromStock(page) {
  await openTab(page, "estoque");
  await page.getByTestId("stock-screen").getByRole("button", { name: "Novo produto" }).first().click();
  await page.getByTestId("product-form-page").waitFor();
}

/** The stock tab's products section. */
async function openStockProducts(page) {
  await openTab(page, "estoque");
  await page.getByRole("navigation", { name: "Menu do estoque" }).getByRole("button", { name: "Produtos" }).click();
}

const byName = (name) => select("SELECT * FROM products WHERE name = $1", [name]);

describe("the product page", () => {
  test("a quick new product is saved with SEM MARCA and its stock; the page closes", async () => {
    const { context, page } = await openFrame();
    await openNewFromStock(page);
    await page.getByRole("button", { name: "Cadastro rápido" }).click();
    const quick = page.getByTestId("quick-product-fields");
    await quick.getByLabel("Produto").fill("gin rangpur 700ml");
    await quick.getByLabel("Categoria").selectOption("cervejas");
    await quick.getByLabel("Preço de custo (R$)").fill("40");
    await quick.getByLabel("Preço de venda (R$)").fill("50");
    await quick.getByLabel("Quantidade em estoque").fill("4");
    assert.equal(await quick.getByTestId("quick-margin").innerText(), "Margem estimada: 20,0%.");
    await page.getByRole("button", { name: "Salvar produto" }).click();
    await page.getByTestId("product-form-page").waitFor({ state: "detached" });
    const [saved] = await byName("GIN RANGPUR 700ML");
    assert.equal(saved.brand, "SEM MARCA");
    assert.equal(saved.qty, 4);
    assert.equal(saved.category_id, "cervejas");
    assert.equal(await page.evaluate(() => localStorage.getItem("quintavo-product-draft")), null);
    await context.close();
  });

  test("an edit adding 12 un, confirmed, stores the pack; Ctrl+S saves and the stock stays", async () => {
    const { context, page } = await openFrame();
    const questions = [];
    page.on("dialog", (dialog) => {
      questions.push(dialog.message());
      void dialog.accept();
    });
    await openStockProducts(page);
    await page.locator("[data-product=skol]").getByRole("button", { name: "Editar" }).first().click();
    await page.getByRole("heading", { name: "Editar produto" }).waitFor();
    assert.equal(await page.getByRole("button", { name: "Cadastro rápido" }).count(), 0);
    await page.getByRole("button", { name: "12 un" }).click();
    assert.deepEqual(await page.getByTestId("sale-lines").locator("li").allInnerTexts(), ["UNIDADE · R$\u00a04,50", "FARDO COM 12 · R$\u00a054,00"]);
    await page.keyboard.press("Control+s");
    await page.getByTestId("product-form-page").waitFor({ state: "detached" });
    assert.deepEqual(questions, ["Confirmar apresentações: Fardo com 12 = 12 unidades?"]);
    const packs = await select("SELECT name, units_per_pack, price, barcode FROM product_packages WHERE product_id = 'skol'");
    assert.deepEqual(packs, [{ name: "Fardo com 12", units_per_pack: 12, price: null, barcode: null }]);
    const [skol] = await select("SELECT qty, min_stock, volume_ml, promo_price FROM products WHERE id = 'skol'");
    assert.deepEqual(skol, { qty: 30, min_stock: null, volume_ml: null, promo_price: null });
    // Editing a stored product never touches the draft.
    assert.equal(await page.evaluate(() => localStorage.getItem("quintavo-product-draft")), null);
    await context.close();
  });

  test("the pack editor's header, advice and preview read the prices as they are typed", async () => {
    const { context, page } = await openFrame();
    page.on("dialog", (dialog) => void dialog.accept());
    await openStockProducts(page);
    await page.locator("[data-product=pilsen]").getByRole("button", { name: "Editar" }).first().click();
    await page.getByRole("heading", { name: "Editar produto" }).waitFor();
    await typeInto(page.getByLabel("Preço de venda (R$)"), "4,99");
    await page.getByRole("button", { name: "6 un", exact: true }).click();
    const pack = page.locator("[data-pack='1']");
    await typeInto(pack.getByLabel("Nome"), "Pack 6 latas");
    await typeInto(pack.getByLabel(/^Preço total do fardo/), "27,90");
    await pack.getByText("Preço total do fardo (R$\u00a027,90)").waitFor();
    assert.equal(
      await pack.getByTestId("pack-advice").textContent(),
      "Venda avulsa: R$\u00a029,94 · economia no pack: R$\u00a02,04 (6,8%)",
    );
    assert.deepEqual(await page.getByTestId("sale-lines").locator("li").allInnerTexts(), ["UNIDADE · R$\u00a04,99", "PACK 6 LATAS · R$\u00a027,90"]);
    await page.getByRole("button", { name: "Cancelar" }).click();
    await page.getByTestId("product-form-page").waitFor({ state: "detached" });
    await context.close();
  });

  test("a typed new product survives a reload as its draft", async () => {
    const { context, page } = await openFrame();
    await openNewProduct(page);
    assert.equal(await page.getByLabel("Produto", { exact: true }).inputValue(), "Gin Rangpur");
    await page.getByLabel("Marca").fill("tanqueray");
    await page.getByLabel("Produto", { exact: true }).fill("london dry 750ml");
    await page.getByRole("button", { name: /^Mostrar opções avançadas/ }).click();
    await page.getByRole("button", { name: "6 un", exact: true }).click();
    await page.waitForFunction(() => (localStorage.getItem("quintavo-product-draft") ?? "").includes("Fardo com 6"));
    await page.reload();
    await page.getByTestId("shell").waitFor({ timeout: 60000 });
    await openNewProduct(page);
    assert.equal(await page.getByLabel("Marca").inputValue(), "TANQUERAY");
    assert.equal(await page.getByLabel("Produto", { exact: true }).inputValue(), "LONDON DRY 750ML");
    assert.equal(await page.locator("[data-pack='1']").getByLabel("Nome").inputValue(), "Fardo com 6");
    await page.getByRole("button", { name: "Limpar rascunho" }).click();
    assert.equal(await page.evaluate(() => localStorage.getItem("quintavo-product-draft")), null);
    await context.close();
  });

  test("the page in both themes", async () => {
    for (const theme of ["light", "dark"]) {
      // Tall enough for the whole page: it scrolls inside its own frame.
      const { context, page } = await openFrame(theme, 2300);
      await openNewFromStock(page);
      await page.getByLabel("Marca").fill("tanqueray");
      await page.getByLabel("Produto", { exact: true }).fill("london dry 750ml");
      await page.getByLabel("Preço de custo (R$)").fill("80");
      await page.getByRole("button", { name: /^50%/ }).click();
      await page.getByLabel("Quantidade em estoque").fill("2");
      await page.getByRole("radio", { name: "Estou digitando caixas com 24 unidades" }).check();
      await page.getByRole("button", { name: /^Mostrar opções avançadas/ }).click();
      await page.getByRole("button", { name: "12 un" }).click();
      await page.getByRole("button", { name: "10%" }).click();
      assert.equal(await page.locator("[data-pack='1']").getByLabel(/^Preço total do fardo/).inputValue(), "1728,00");
      await page.screenshot({ path: join(shots, `product-page-${theme}.png`) });
      // The page is drawn light whatever the shop's theme.
      const painted = await page.getByTestId("product-page").evaluate((el) => {
        const style = getComputedStyle(el);
        return { background: style.backgroundColor, text: style.color };
      });
      assert.deepEqual(painted, { background: "rgb(245, 247, 251)", text: "rgb(5, 5, 5)" });
      await page.getByRole("button", { name: "Limpar rascunho" }).click();
      await context.close();
    }
  });

  test("Escape in the camera dialog closes it alone and keeps the edit; the next Escape closes the page", async () => {
    const { context, page } = await openFrame();
    await openStockProducts(page);
    await page.locator("[data-product=skol]").getByRole("button", { name: "Editar" }).first().click();
    const name = page.getByLabel("Produto", { exact: true });
    await name.click();
    await page.keyboard.press("End");
    await name.pressSequentially(" gelada");
    await page.getByRole("button", { name: "Ler pela câmera" }).click();
    const camera = page.getByRole("dialog", { name: "Ler código pela câmera" });
    await camera.waitFor();
    await page.keyboard.press("Escape");
    await camera.waitFor({ state: "detached" });
    assert.equal(await page.getByTestId("product-form-page").count(), 1);
    assert.equal(await name.inputValue(), "LATA 350ML GELADA");
    await page.keyboard.press("Escape");
    await page.getByTestId("product-form-page").waitFor({ state: "detached" });
    await page.getByTestId("stock-screen").waitFor();
    assert.deepEqual(await select("SELECT name FROM products WHERE id = 'skol'"), [{ name: "LATA 350ML" }]);
    await context.close();
  });

  test("Duplicar produto shows the copy without pack barcodes and stores it as a new product with new packs", async () => {
    const { context, page } = await openFrame();
    page.on("dialog", (dialog) => void dialog.accept());
    await openStockProducts(page);
    await page.locator("[data-product=gin]").getByRole("button", { name: "Editar" }).first().click();
    const name = page.getByLabel("Produto", { exact: true });
    assert.equal(await name.inputValue(), "LONDON DRY 750ML");
    await page.getByRole("button", { name: "Duplicar produto" }).click();
    await page.getByRole("button", { name: "Duplicar produto" }).waitFor({ state: "detached" });
    assert.equal(await name.inputValue(), "LONDON DRY 750ML CÓPIA");
    await page.getByRole("heading", { name: "Editar produto" }).waitFor();
    for (const position of ["1", "2"]) {
      assert.equal(await page.locator(`[data-pack='${position}']`).getByLabel("Código de barras").inputValue(), "");
    }
    await page.getByRole("button", { name: "Salvar produto" }).click();
    await page.getByTestId("product-form-page").waitFor({ state: "detached" });

    const [copy, ...others] = await byName("LONDON DRY 750ML CÓPIA");
    assert.equal(others.length, 0);
    assert.notEqual(copy.id, "gin");
    // The copy starts with no stock: no quantity, no lot.
    assert.deepEqual([copy.brand, copy.price, copy.qty], ["TANQUERAY", 139.9, 0]);
    assert.deepEqual(await select("SELECT id FROM product_lots WHERE product_id = $1", [copy.id]), []);
    const packs = await select("SELECT id, name, units_per_pack, price, barcode FROM product_packages WHERE product_id = $1 ORDER BY units_per_pack", [copy.id]);
    assert.deepEqual(packs.map(({ name, units_per_pack, price, barcode }) => [name, units_per_pack, price, barcode]), [
      ["Caixa com 3", 3, 399, null],
      ["Caixa com 6", 6, 780, null],
    ]);
    assert.ok(packs.every((p) => !["gin-3", "gin-6"].includes(p.id)));
    assert.deepEqual(await select("SELECT id, barcode FROM product_packages WHERE product_id = 'gin' ORDER BY id"), [
      { id: "gin-3", barcode: "7890000000301" },
      { id: "gin-6", barcode: "7890000000602" },
    ]);
    await context.close();
  });
});
