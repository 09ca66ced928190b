// The stock dialogs against the real host, opened from the stock screen's
// buttons: an entry in packs, a double press, a loss, the NF-e review from a
// file, the label sheet in print media and a price spreadsheet as a
// spreadsheet program saves it.
import assert from "node:assert/strict";
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { after, before, describe, test } from "node:test";
import { invokeHost, launchBrowser, seeRefusal, seeToast, startHost, typeInto } from "./support.mjs";

const shots = join(dirname(fileURLToPath(import.meta.url)), "test-results");
const scratch = mkdtempSync(join(tmpdir(), "quintavo-e2e-stock-"));
const queue = join(scratch, "dialogs.json");
const dialogsAnswer = (...answers) => writeFileSync(queue, JSON.stringify(answers));

let chrome;
let host;
let db;
const sql = (query, values = []) => invokeHost(host.url, "shell:sql.execute", { db, query, values });
const select = (query, values = []) => invokeHost(host.url, "shell:sql.select", { db, query, values });

before(async () => {
  chrome = await launchBrowser();
  host = await startHost({ QUINTAVO_DIALOG_QUEUE: queue });
  db = await invokeHost(host.url, "shell:sql.load", { db: "sqlite:quintavo.db" });
  await sql("INSERT INTO categories (id, name, icon, color) VALUES ('cervejas', 'Cervejas', 'Beer', '#d4a017')");
  const product = (id, name, cost, qty, barcode) =>
    sql(
      `INSERT INTO products (id, name, brand, category_id, cost, price, qty, unit, barcode)
       VALUES ($1, $2, $3, 'cervejas', $4, $5, $6, 'un', $7)`,
      [id, name, "Quintal", cost, cost * 2, qty, barcode],
    );
  await product("skol", "Lata Teste", 2.5, 10, "7891234567895");
  await product("gelo", "Gelo Teste", 4, 5, null);
  await product("agua", "Água Teste", 1, 0, "7890000000017");
  await sql(
    `INSERT INTO product_packages (id, product_id, name, units_per_pack, price, barcode, active)
     VALUES ('skol-12', 'skol', 'Fardo 12', 12, 50, '7891234500012', 1)`,
  );
});
after(async () => {
  await chrome?.close();
  await host?.stop();
  rmSync(scratch, { recursive: true, force: true });
});

async function openStock(theme = "light") {
  const context = await chrome.browser.newContext({ viewport: { width: 1280, height: 860 } });
  await context.addInitScript((t) => {
    localStorage.setItem("quintavo-tour-done", "1");
    localStorage.setItem("quintavo-theme", t);
    window.__prints = 0;
    window.print = () => void (window.__prints += 1);
  }, theme);
  const page = await context.newPage();
  await page.goto(host.url);
  await page.getByTestId("shell").waitFor({ timeout: 60000 });
  await page.keyboard.press("4");
  await page.getByTestId("stock-screen").waitFor();
  await page.getByRole("navigation", { name: "Menu do estoque" }).getByRole("button", { name: "Produtos" }).click();
  await page.getByTestId("stock-cards").waitFor();
  return { context, page };
}

async function moreAction(page, label) {
  await page.getByRole("button", { name: "Mais ações" }).click();
  await page.getByRole("menuitem", { name: label }).click();
}

const qtyOf = async (id) => (await select("SELECT qty FROM products WHERE id = $1", [id]))[0].qty;
const entries = (id) => select("SELECT qty, description, presentation_qty FROM movements WHERE type = 'entrada' AND product_id = $1", [id]);

describe("the stock dialogs", () => {
  test("2 packs of 12 store 24 units at the cost of 24; a double press stores one movement", async () => {
    const { context, page } = await openStock();
    await page.getByPlaceholder("Buscar produto ou marca...").fill("lata teste");
    await page.locator("[data-product=skol]").getByRole("button", { name: "Entrada" }).click();
    const dialog = page.getByRole("dialog");
    await dialog.getByRole("combobox").first().selectOption({ label: "Fardo 12 · 12 un" });
    await dialog.getByLabel("Quantidade recebida").fill("2");
    assert.match(await dialog.getByTestId("entry-summary").innerText(), /^24 unidades físicas · custo da reposição R\$\s60,00$/);
    await dialog.getByRole("button", { name: "Confirmar entrada" }).dblclick();
    await dialog.waitFor({ state: "detached" });
    assert.equal(await qtyOf("skol"), 34);
    const written = await entries("skol");
    assert.equal(written.length, 1);
    assert.equal(written[0].qty, 24);
    await context.close();
  });

  test("a loss equal to the stock is accepted, one above it is not", async () => {
    const { context, page } = await openStock();
    await moreAction(page, "Registrar perda");
    const dialog = page.getByRole("dialog");
    await dialog.getByRole("combobox").first().selectOption({ value: "gelo" });
    const confirm = dialog.getByRole("button", { name: "Confirmar perda" });
    const qty = dialog.getByLabel("Quantidade", { exact: true });
    await qty.fill("6");
    assert.equal(await confirm.isDisabled(), true);
    await qty.fill("5");
    assert.equal(await confirm.isDisabled(), false);
    await qty.press("Enter");
    await dialog.waitFor({ state: "detached" });
    assert.equal(await qtyOf("gelo"), 0);
    assert.equal((await select("SELECT COUNT(*) AS n FROM movements WHERE type = 'perda' AND product_id = 'gelo'"))[0].n, 1);
    await context.close();
  });

  test("the NF-e review from a file: a nameless new row holds the warning; a matched row enters in a pack, a barcode-less one as the product of its name", async () => {
    const nfe = join(scratch, "nota.xml");
    // 43 digits and their check digit.
    const key = `${"3".repeat(43)}6`;
    writeFileSync(
      nfe,
      `<?xml version="1.0" encoding="UTF-8"?><nfeProc xmlns="http://www.portalfiscal.inf.br/nfe"><NFe><infNFe Id="NFe${key}">
        <ide><nNF>4321</nNF></ide><emit><xNome>Distribuidora Boa Sede</xNome></emit>
        <det nItem="1"><prod><cProd>1</cProd><cEAN>7891234567895</cEAN><xProd>SKOL LATA 350ML</xProd><uCom>CX</uCom><qCom>2.0000</qCom><vUnCom>36.00</vUnCom></prod></det>
        <det nItem="2"><prod><cProd>2</cProd><cEAN>SEM GTIN</cEAN><xProd></xProd><uCom>UN</uCom><qCom>3</qCom><vUnCom>1.50</vUnCom></prod></det>
        <det nItem="3"><prod><cProd>3</cProd><cEAN>SEM GTIN</cEAN><xProd>BRINDE</xProd><uCom>UN</uCom><qCom>0</qCom><vUnCom>0</vUnCom></prod></det>
        <det nItem="4"><prod><cProd>4</cProd><cEAN>SEM GTIN</cEAN><xProd>GELO TESTE</xProd><uCom>UN</uCom><qCom>1</qCom><vUnCom>4.00</vUnCom></prod></det>
      </infNFe></NFe></nfeProc>`,
    );
    mkdirSync(shots, { recursive: true });
    for (const theme of ["light", "dark"]) {
      const { context, page } = await openStock(theme);
      dialogsAnswer(nfe);
      await moreAction(page, "Importar NF-e");
      const dialog = page.getByRole("dialog");
      await dialog.getByText("Distribuidora Boa Sede · NF 4321").waitFor();
      await dialog.getByRole("alert").filter({ hasText: "Produtos novos precisam de categoria antes de confirmar." }).waitFor();
      await dialog.getByRole("note").filter({ hasText: "NF-e sem protocolo de autorização (ou de homologação): confira antes de dar entrada." }).waitFor();
      assert.equal(await dialog.locator("[data-nfe-row='2']").getByText("bonificação").count(), 1);
      const confirm = dialog.getByRole("button", { name: "Dar entrada em 3 produtos" });
      assert.equal(await confirm.isDisabled(), true);
      assert.equal(await dialog.getByRole("checkbox", { name: "Incluir BRINDE" }).isChecked(), false);
      assert.equal(await dialog.getByRole("checkbox", { name: "Incluir BRINDE" }).isDisabled(), true);
      assert.equal(await dialog.getByTestId("nfe-counts").innerText(), "2 produtos existentes · 1 novo cadastro");
      writeFileSync(join(shots, `nfe-review-${theme}.png`), await page.screenshot());
      if (theme === "dark") {
        await dialog.locator("[data-nfe-row='0']").getByRole("combobox", { name: "Entrada" }).selectOption({ label: "Fardo 12 (12 un)" });
        await dialog.locator("[data-nfe-row='1']").getByRole("checkbox").uncheck();
        assert.equal(await dialog.getByRole("alert").count(), 0);
        // The barcode-less row offers the shop's product of its name, and a new product instead.
        const byName = dialog.getByRole("combobox", { name: "Produto do estoque para GELO TESTE" });
        assert.equal(await byName.inputValue(), "gelo");
        await byName.selectOption({ label: "Cadastro novo" });
        assert.equal(await dialog.getByTestId("nfe-counts").innerText(), "1 produto existente · 1 novo cadastro");
        await byName.selectOption({ label: "Quintal Gelo Teste" });
        assert.equal(await dialog.getByTestId("nfe-counts").innerText(), "2 produtos existentes · 0 novos cadastros");
        await dialog.getByRole("button", { name: "Dar entrada em 2 produtos" }).click();
        await dialog.waitFor({ state: "detached" });
      }
      await context.close();
    }
    assert.equal(await qtyOf("skol"), 34 + 24);
    const nfeEntry = (await entries("skol")).find((m) => m.description.startsWith("Entrada por NF-e"));
    assert.equal(nfeEntry.description, `Entrada por NF-e #4321 · 2 × Fardo 12 · chave ${key}`);
    assert.equal(nfeEntry.qty, 24);
    // The loss before took the stock to 0.
    assert.equal(await qtyOf("gelo"), 1);
  });

  test("labels: search, select the results, a fraction refused, 25 typed key by key, printed in ticking order three per row", async () => {
    const { context, page } = await openStock();
    await page.getByRole("button", { name: "Etiquetas", exact: true }).click();
    const dialog = page.getByRole("dialog");
    await dialog.getByRole("checkbox", { name: "Selecionar Quintal Água Teste", exact: true }).check();
    await dialog.getByPlaceholder("Buscar produto, marca, código ou apresentação...").fill("lata teste");
    // Refused, the quantity per product selects nothing; read again, it does.
    const bulk = dialog.getByLabel("Quantidade por produto:");
    await typeInto(bulk, "1,5");
    await seeRefusal(page, bulk, "Digite um número inteiro.");
    await dialog.getByRole("button", { name: "Selecionar resultados da busca" }).click();
    assert.equal(await dialog.getByTestId("label-total").innerText(), "1 etiqueta selecionada");
    await typeInto(bulk, "1");
    await dialog.getByRole("button", { name: "Selecionar resultados da busca" }).click();
    const count = dialog.getByLabel("Etiquetas de Quintal Lata Teste · Fardo 12", { exact: true });
    await count.click();
    await page.keyboard.press("Control+a");
    // A fraction is no count: it asks for no labels, and once left it is named under the field.
    await count.pressSequentially("2,5");
    assert.equal(await dialog.getByTestId("label-total").innerText(), "2 etiquetas selecionadas");
    await seeRefusal(page, count, "Digite um número inteiro.");
    await count.click();
    await page.keyboard.press("Control+a");
    // "5" is a tab key: typed in the field it stays a digit.
    await count.pressSequentially("25");
    assert.equal(await count.inputValue(), "25");
    assert.ok(await count.evaluate((el) => el === document.activeElement));
    assert.equal(await page.getByTestId("shell").getAttribute("data-active-tab"), "estoque");
    assert.equal(await dialog.getByTestId("label-total").innerText(), "27 etiquetas selecionadas");
    await typeInto(bulk, "3x");
    await dialog.getByRole("button", { name: "Aplicar aos selecionados" }).click();
    await dialog.getByText("Valor inválido. Digite, por exemplo, 4,20 ou 1.234,56.").waitFor();
    assert.equal(await dialog.getByTestId("label-total").innerText(), "27 etiquetas selecionadas");
    await dialog.getByRole("button", { name: "Limpar resultados" }).waitFor();
    await dialog.getByRole("button", { name: "Imprimir etiquetas" }).click();
    assert.equal(await page.evaluate(() => window.__prints), 1);

    await page.emulateMedia({ media: "print" });
    const sheet = page.getByTestId("label-sheet");
    assert.equal(await dialog.isVisible(), false);
    assert.deepEqual(await sheet.locator("[data-label-key]").evaluateAll((els) => els.map((e) => e.dataset.labelKey)), [
      "agua",
      "skol",
      ...Array(25).fill("skol::skol-12"),
    ]);
    const tops = await sheet.locator("[data-label-key]").evaluateAll((els) => els.map((e) => Math.round(e.getBoundingClientRect().top)));
    assert.equal(tops[0], tops[1]);
    assert.equal(tops[1], tops[2]);
    assert.ok(tops[3] > tops[0]);
    assert.match(await sheet.innerText(), /R\$\s50,00/);
    writeFileSync(join(shots, "label-sheet.png"), await page.screenshot());
    await context.close();
  });
  test("the price import reads a Windows-1252 file with \",\" between cells and names the line it ignored", async () => {
    const csv = join(scratch, "precos.csv");
    const lines = [
      "id,marca,nome,categoria,estoque_unidades,apresentacoes,custo_unitario,venda_unidade,margem_%",
      'gelo,Quintal,Gelo Teste,Cervejas,5,,"4,10","8,90",53.9',
      'agua,Quintal,Água Teste com Gás,Cervejas,0,,"1,25","3,49",64.2',
      'sumiu,Quintal,Pão de Açúcar,,0,,"1,00","2,00",50',
    ];
    writeFileSync(csv, Buffer.from(lines.join("\r\n") + "\r\n", "latin1"));
    const { context, page } = await openStock();
    dialogsAnswer(csv);
    await moreAction(page, "Importar CSV");
    await seeToast(page, "2 produtos atualizados a partir da planilha · 1 linha ignorada (linha 4: id desconhecido)");
    assert.deepEqual(await select("SELECT id, cost, price FROM products WHERE id IN ('gelo', 'agua') ORDER BY id"), [
      { id: "agua", cost: 1.25, price: 3.49 },
      { id: "gelo", cost: 4.1, price: 8.9 },
    ]);
    await page.locator("[data-product=gelo]").filter({ hasText: /R\$\s8,90/ }).waitFor();
    await context.close();
  });
});
