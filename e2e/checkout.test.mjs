// The checkout dialogs and the receipt in chromium, on the gallery's checkout
// screens: the dialogs talk to a real host (through the gallery's /ipc proxy)
// that talks to the fake provider and to our stand-in for the terminal's
// library. Every view is shot in both themes. The payment settings live in the
// session's credential store: run inside scripts/with-keyring.sh.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { cpSync, mkdirSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { after, before, test } from "node:test";
import { infiniteLink, mpPixPayment, pointOrder, providerRoutes as routes, startFakeProvider } from "../frontend/testing/fakeProvider.mjs";
import { invokeHost, launchBrowser, startGallery, startHost } from "./support.mjs";

const here = dirname(fileURLToPath(import.meta.url));
const shots = join(here, "test-results");
const work = mkdtempSync(join(tmpdir(), "quintavo-e2e-checkout-"));
const terminal = join(work, "terminal");
const library = join(terminal, "PPPagSeguro.dll");

let fake;
let host;
let gallery;
let chrome;
let token;

before(async () => {
  cpSync(join(here, "..", "build", "src", "plugpag_payment", "test_terminal", "complete"), terminal, { recursive: true });
  // The host stores a PlugPag library only as picked in its own dialog.
  const dialogs = join(work, "dialogs.json");
  writeFileSync(dialogs, JSON.stringify([library]));
  fake = await startFakeProvider();
  host = await startHost({
    QUINTAVO_TEST_MP_API_BASE: fake.origin,
    QUINTAVO_TEST_INFINITEPAY_API_BASE: fake.origin,
    QUINTAVO_TEST_HTTP_TIMEOUT_MS: "3000",
    QUINTAVO_DIALOG_QUEUE: dialogs,
  });
  assert.equal(await invokeHost(host.url, "shell:dialog.open", { multiple: false, directory: false, filters: [{ name: "Biblioteca oficial PlugPag", extensions: ["dll"] }] }), library);
  token = new URL(host.url).searchParams.get("token");
  gallery = await startGallery({ ipc: new URL(host.url).origin });
  chrome = await launchBrowser();
  mkdirSync(shots, { recursive: true });
});

after(async () => {
  try {
    if (host) await saveSettings({ provider: "none" });
  } finally {
    await chrome?.close();
    await gallery?.stop();
    await host?.stop();
    await fake?.close();
    rmSync(work, { recursive: true, force: true });
  }
});

const saveSettings = (config) => invokeHost(host.url, "save_pix_integration", { config });
const mercadoPago = () => saveSettings({ provider: "mercadopago", mpAccessToken: "APP_USR-0000-e2e-checkout", mpTerminalId: "PAX_A910__1", mpPointEnabled: true });
const infinitePay = () => saveSettings({ provider: "infinitepay", infiniteHandle: "adega-centro" });

/** A promise the test settles itself: holds a host command until the view was shot. */
function gate() {
  let open;
  const promise = new Promise((ok) => (open = ok));
  return { promise, open };
}

/** A fresh page of one checkout screen; `hold` keeps the named host commands back until its gate opens. */
async function open(screen, params = {}, hold = {}) {
  const context = await chrome.browser.newContext({ viewport: { width: 1000, height: 760 }, permissions: ["clipboard-read", "clipboard-write"] });
  const page = await context.newPage();
  page.on("close", () => context.close());
  await page.route("**/ipc/invoke", async (route) => {
    await hold[route.request().postDataJSON()?.cmd]?.promise;
    await route.continue();
  });
  const query = new URLSearchParams({ screen, token, ...params });
  await page.goto(`${gallery.url}?${query}`);
  await page.evaluate(() => document.fonts.ready);
  return page;
}

const setTheme = (page, theme) => page.evaluate((t) => document.documentElement.setAttribute("data-theme", t), theme);

async function shoot(page, name) {
  for (const theme of ["light", "dark"]) {
    await setTheme(page, theme);
    await page.waitForTimeout(300);
    writeFileSync(join(shots, `checkout-${name}-${theme}.png`), await page.screenshot());
  }
}

const dialogTitle = (page) => page.locator(".app-modal-title").textContent();
const footerButton = (page, name) => page.locator(".app-modal-footer").getByRole("button", { name });
const waitText = (page, text, timeout = 9000) => page.getByText(text, { exact: true }).waitFor({ timeout });
/** The bench shows the leave guard's state every 100 ms: wait for it to read `state`. */
const guardReads = (page, state) =>
  page.waitForFunction((s) => document.querySelector("[data-testid=guard]")?.textContent === s, state, { timeout: 2000 });
const approvals = async (page) => JSON.parse(await page.getByTestId("approvals").textContent());

test("PIX: every view, and the copy-and-paste code on the clipboard", async () => {
  await saveSettings({ provider: "none" });
  const loading = gate();
  let page = await open("pix-charge", {}, { get_pix_integration: loading });
  await waitText(page, "Carregando...");
  await shoot(page, "pix-loading");
  loading.open();
  await waitText(page, "Nenhuma integração Pix configurada");
  assert.equal(await dialogTitle(page), "Pix não configurado");
  await shoot(page, "pix-unconfigured");
  await page.close();

  fake.reset();
  await infinitePay();
  let paid = false;
  fake.script(routes.infiniteLink, { body: infiniteLink("pix-abc") });
  fake.script(routes.infiniteCheck, () => ({ body: { success: true, paid } }));
  const creating = gate();
  page = await open("pix-charge", { value: "25.5" }, { create_pix_charge: creating });
  await waitText(page, "Gerando cobrança...");
  await shoot(page, "pix-generating");
  creating.open();
  await waitText(page, "Aguardando confirmação automática...");
  await guardReads(page, "charging");
  const qr = page.getByRole("img", { name: "QR Code Pix" });
  assert.deepEqual(await qr.evaluate((img) => [img.complete, img.naturalWidth > 0, img.width, img.height]), [true, true, 220, 220]);
  await footerButton(page, "Copiar código Pix").click();
  assert.equal(await page.evaluate(() => navigator.clipboard.readText()), "https://checkout.example.test/pix-abc");
  await shoot(page, "pix-pending");
  paid = true;
  await waitText(page, "Pix recebido", 12000);
  assert.equal(await dialogTitle(page), "Pagamento confirmado");
  await shoot(page, "pix-approved");
  await footerButton(page, "Fechar").click();
  assert.equal(await page.getByTestId("closes").textContent(), "1");
  await page.close();

  fake.reset();
  fake.script(routes.infiniteLink, { status: 422, body: { success: false, message: "Handle não encontrado" } });
  page = await open("pix-charge");
  await waitText(page, "Não foi possível gerar a cobrança: Handle não encontrado");
  await shoot(page, "pix-failed");
  await page.close();

  await mercadoPago();
  for (const [status, text, name] of [
    ["rejected", "O Mercado Pago reportou esse pagamento como recusado. Feche e tente gerar um novo QR Code.", "pix-rejected"],
    ["authorized", "O Mercado Pago não informou se este Pix foi pago. Confira no aplicativo do Mercado Pago antes de adicionar o pagamento.", "pix-unconfirmed"],
  ]) {
    fake.reset();
    fake.script(routes.pixCreate, { status: 201, body: mpPixPayment(901) });
    fake.script(routes.pixCheck, { body: mpPixPayment(901, status) });
    page = await open("pix-charge");
    await waitText(page, text, 12000);
    await shoot(page, name);
    await page.close();
  }
});

test("Point: every view, a debit approval handed on once", async () => {
  await mercadoPago();
  fake.reset();
  let paid = false;
  fake.script(routes.pointCreate, { status: 201, body: pointOrder("ORDE2E", "created") });
  fake.script(routes.pointCheck, () => ({ body: paid ? pointOrder("ORDE2E", "processed", "debit_card") : pointOrder("ORDE2E", "at_terminal") }));
  const creating = gate();
  let page = await open("point-charge", { value: "80" }, { create_mp_point_order: creating });
  await waitText(page, "Enviando valor para a maquininha...");
  await guardReads(page, "charging");
  await shoot(page, "point-creating");
  creating.open();
  await waitText(page, "Aguardando o cliente pagar na Point...");
  await shoot(page, "point-waiting");
  paid = true;
  await waitText(page, "Cartão registrado na venda", 12000);
  assert.equal(await dialogTitle(page), "Pagamento aprovado");
  await shoot(page, "point-approved");
  assert.deepEqual(await approvals(page), [{ method: "debito", provider: "mercadopago_point", transactionCode: "ORDE2E", amount: 80 }]);
  await page.close();

  for (const [answer, text, name] of [
    [{ status: 201, body: pointOrder("ORDF", "failed") }, "A maquininha não aprovou esta cobrança.", "point-failed"],
    [{ status: 201, body: pointOrder("ORDX", "expired") }, "A cobrança expirou. Gere uma nova tentativa.", "point-expired"],
  ]) {
    fake.reset();
    fake.script(routes.pointCreate, answer);
    page = await open("point-charge");
    await waitText(page, text);
    assert.equal(await dialogTitle(page), "Cobrança não concluída");
    await shoot(page, name);
    await page.close();
  }

  fake.reset();
  fake.script(routes.pointCreate, { status: 201, body: pointOrder("ORDC", "created") });
  fake.script(routes.pointCheck, { body: pointOrder("ORDC", "at_terminal") });
  fake.script(routes.pointCancel, [
    { status: 409, body: { errors: [{ code: "order_in_process", message: "O pedido está em processamento na maquininha" }] } },
    { body: pointOrder("ORDC", "canceled") },
  ]);
  page = await open("point-charge");
  await waitText(page, "Aguardando o cliente pagar na Point...");
  await page.keyboard.press("Escape");
  // Refused: the dialog stays, with the provider's text and a retry, and the order is still watched.
  await waitText(page, "A cobrança não foi cancelada: Mercado Pago: O pedido está em processamento na maquininha (409 Conflict)");
  const checks = fake.calls(routes.pointCheck).length;
  await page.keyboard.press("Escape");
  await page.mouse.click(8, 8);
  await fake.waitFor(routes.pointCheck, checks + 1);
  assert.equal(await page.getByTestId("closes").textContent(), "0");
  assert.equal(await dialogTitle(page), "Cobrança na Point");
  await guardReads(page, "charging");
  await shoot(page, "point-cancel-refused");
  const [refusal] = fake.calls(routes.pointCancel);
  assert.equal(refusal.headers["x-allow-cancelable-status"], "at_terminal");
  assert.match(refusal.idempotencyKey, /^quintavo-cancel-[0-9a-f]{32}$/);
  await footerButton(page, "Tentar cancelar de novo").click();
  await page.waitForFunction(() => document.querySelector("[data-testid=closes]")?.textContent === "1", null, { timeout: 9000 });
  const cancels = fake.calls(routes.pointCancel);
  assert.equal(cancels.length, 2);
  assert.notEqual(cancels[1].idempotencyKey, cancels[0].idempotencyKey);
  await page.close();
});

test("PlugPag: every view; the terminal's work cannot be closed", async () => {
  await saveSettings({ provider: "none", pbPlugpagEnabled: true, pbTerminalModel: "Moderninha Pro", pbComPort: "COM7", pbDllPath: library });
  const control = (value) => writeFileSync(join(terminal, "control.json"), JSON.stringify(value));

  control({ transactionCode: "TX-E2E", hostNsu: "004512", cardBrand: "MASTERCARD", delayMs: 6000 });
  let page = await open("plugpag-charge", { value: "29.99" });
  const choices = await page.getByRole("combobox").locator("option").allTextContents();
  assert.deepEqual(choices.map((c) => c.replace(/\s/g, " ")), ["À vista", "2x de R$ 15,00", "3x de R$ 10,00", "4x de R$ 7,50", "5x de R$ 6,00"]);
  await page.getByRole("combobox").selectOption("2");
  await shoot(page, "plugpag-ready");
  await page.getByRole("button", { name: "Enviar para a maquininha" }).click();
  await waitText(page, "Acompanhe as instruções na maquininha...");
  await page.keyboard.press("Escape");
  await page.mouse.click(8, 8);
  assert.equal(await page.getByTestId("closes").textContent(), "0");
  await guardReads(page, "charging");
  await shoot(page, "plugpag-processing");
  await waitText(page, "MASTERCARD · venda confirmada");
  await shoot(page, "plugpag-approved");
  assert.deepEqual(await approvals(page), [
    { method: "credito", provider: "pagbank_plugpag", cardBrand: "MASTERCARD", nsu: "004512", transactionCode: "TX-E2E", installments: 2, amount: 29.99 },
  ]);
  await page.close();

  control({ payment: -1, message: "CARTAO RECUSADO" });
  page = await open("plugpag-charge", { value: "15", method: "debit" });
  await page.getByRole("button", { name: "Enviar para a maquininha" }).click();
  await page.getByRole("alert").waitFor();
  assert.match(await page.getByRole("alert").textContent(), /CARTAO RECUSADO/);
  await shoot(page, "plugpag-declined");
  await page.close();
});

/** The page size of a PDF in millimetres, its page count and its text. */
function pdfFacts(file) {
  const info = execFileSync("pdfinfo", [file], { encoding: "utf8" });
  const [, w, h] = info.match(/Page size:\s+([\d.]+) x ([\d.]+) pts/);
  const pages = Number(info.match(/Pages:\s+(\d+)/)[1]);
  const text = execFileSync("pdftotext", ["-layout", file, "-"], { encoding: "utf8" });
  return { widthMm: (Number(w) * 25.4) / 72, heightMm: (Number(h) * 25.4) / 72, pages, text };
}

test("the receipt prints alone, 80 and 58 mm wide", async () => {
  for (const paper of ["80", "58"]) {
    const page = await open("receipt", { paper });
    await page.getByRole("button", { name: "Imprimir / Salvar como PDF" }).waitFor();
    await shoot(page, `receipt-${paper}`);
    const file = join(work, `recibo-${paper}.pdf`);
    await page.pdf({ path: file, preferCSSPageSize: true, printBackground: true });
    const { widthMm, heightMm, pages, text } = pdfFacts(file);
    assert.ok(Math.abs(widthMm - Number(paper)) < 0.5, `${paper} mm: ${widthMm} mm wide`);
    assert.equal(pages, 1, `${paper} mm: one page of ${heightMm} mm`);
    assert.ok(heightMm > 60 && heightMm < 200, `${paper} mm: ${heightMm} mm long`);
    const words = text.replace(/\s+/g, " ").trim();
    for (const expected of [
      "Adega do Zé",
      "CNPJ 12.345.678/0001-90 · (11) 99999-0000",
      "Comprovante de venda — não é documento fiscal",
      "Venda #ABC9ZZ",
      "Cliente: Ana Souza",
      "Operador: Bruno",
      "2 × Fardo 12 (12 un) × R$ 45,00",
      "· combo Kit Gin Tônica",
      "Produto removido",
      "Volte sempre!",
    ]) {
      assert.ok(words.includes(expected), `${paper} mm: "${expected}" in ${words}`);
    }
    for (const absent of ["Recibo da venda", "Imprimir", "Perfil"]) assert.ok(!words.includes(absent), `${paper} mm: no "${absent}"`);
    await page.close();
  }
});
