// The delivery page and the iFood orders panel against the real host: iFood
// orders from the fake merchant service on 127.0.0.1, the delivery board's
// stock and lots read back through the SQL bridge, the new-order sound heard
// by a recording audio service. The iFood settings keep their secret in the
// credential store: run inside scripts/with-keyring.sh.
import assert from "node:assert/strict";
import { pbkdf2Sync } from "node:crypto";
import { existsSync, mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { after, before, describe, test } from "node:test";
import { startFakeIfood } from "../frontend/testing/fakeIfood.mjs";
import { invokeHost, launchBrowser, openTab, runSql, startHost } from "./support.mjs";

const shots = join(dirname(fileURLToPath(import.meta.url)), "test-results");

let chrome;
before(async () => {
  chrome = await launchBrowser();
});
after(async () => {
  await chrome?.close();
});

const sql = (host, query, values, command) => runSql(host.url, query, values, command);
const rows = (host, query, values = []) => sql(host, query, values, "select");

/**
 * A page on the host. Each new AudioContext is recorded in window.__tones as
 * {frequencies, starts (seconds after its creation), closed}. `beforeLoad(page)`
 * runs before the page loads; its answer comes back as `prepared`.
 */
async function openApp(host, theme = "light", beforeLoad = async () => undefined) {
  const context = await chrome.browser.newContext({ viewport: { width: 1440, height: 900 } });
  await context.addInitScript((t) => {
    localStorage.setItem("quintavo-tour-done", "1");
    localStorage.setItem("quintavo-seed-version", "4");
    if (!sessionStorage.getItem("delivery-test-theme")) {
      sessionStorage.setItem("delivery-test-theme", "1");
      localStorage.setItem("quintavo-theme", t);
    }
    const tones = [];
    window.__tones = tones;
    const param = () => ({ value: 0, setValueAtTime() {}, exponentialRampToValueAtTime() {}, linearRampToValueAtTime() {} });
    class RecordingAudioContext {
      constructor() {
        this.currentTime = 5;
        this.destination = {};
        this.record = { frequencies: [], starts: [], closed: false };
        tones.push(this.record);
      }
      createOscillator() {
        const record = this.record;
        const base = this.currentTime;
        const frequency = param();
        return {
          frequency,
          connect() {},
          start(at) {
            record.frequencies.push(frequency.value);
            record.starts.push(Math.round((at - base) * 100) / 100);
          },
          stop() {},
        };
      }
      createGain() {
        return { gain: param(), connect() {} };
      }
      close() {
        this.record.closed = true;
        return Promise.resolve();
      }
    }
    window.AudioContext = RecordingAudioContext;
    window.webkitAudioContext = RecordingAudioContext;
  }, theme);
  const page = await context.newPage();
  const prepared = await beforeLoad(page);
  await page.goto(host.url);
  await page.getByTestId("shell").waitFor({ timeout: 60000 });
  return { context, page, prepared };
}

/**
 * Holds the page's first host call whose query holds `text` until `release(answer)`:
 * with an answer the call gets it in place of the host's, without one it goes on.
 */
async function holdFirstCall(page, text) {
  let release;
  const held = new Promise((ok) => (release = ok));
  let first = true;
  await page.route("**/ipc/invoke", async (route) => {
    if (first && (route.request().postData() ?? "").includes(text)) {
      first = false;
      const answer = await held;
      if (answer) return route.fulfill({ status: 200, contentType: "application/json", body: JSON.stringify(answer) });
    }
    await route.continue();
  });
  return release;
}

const tonesHeard = (page) => page.evaluate(() => window.__tones.map((t) => t.frequencies));

/** Lets the page finish the render and the effects of what it just drew. */
const settle = (page) => page.evaluate(() => new Promise((ok) => requestAnimationFrame(() => setTimeout(ok, 0))));

async function toast(page, text) {
  await page.getByTestId("toast").getByText(text, { exact: true }).waitFor();
}

async function screenshots(page, name) {
  for (const theme of ["light", "dark"]) {
    await page.evaluate((t) => document.documentElement.setAttribute("data-theme", t), theme);
    await settle(page);
    await page.screenshot({ path: join(shots, `${name}-${theme}.png`), fullPage: true });
  }
}

describe("the iFood orders panel", () => {
  let fake;
  let host;
  const delivered = {
    id: "ifd-7f3a9c21",
    displayId: "4821",
    customer: { name: "Marina Souza" },
    items: [
      { quantity: 2, name: "Cerveja Lata 350ml" },
      { quantity: 1, name: "Gelo 5kg" },
    ],
    total: { orderAmount: 42.5 },
  };
  const refused = { id: "ifd-b05e77aa", items: [{ quantity: 1, name: "Vinho Tinto" }], total: { orderAmount: 59.9 } };

  before(async () => {
    fake = await startFakeIfood();
    host = await startHost({ QUINTAVO_TEST_IFOOD_API_BASE: fake.origin, QUINTAVO_TEST_HTTP_TIMEOUT_MS: "5000" });
    await invokeHost(host.url, "save_ifood_integration", {
      config: { enabled: true, merchantId: "loja-e2e", clientId: "cliente-e2e", clientSecret: "segredo-e2e" },
    });
    fake.orders = { [delivered.id]: delivered, [refused.id]: refused };
    fake.events = [
      { id: "ev-1", code: "PLC", orderId: delivered.id },
      { id: "ev-2", code: "PLC", metadata: { orderId: refused.id } },
    ];
  });
  after(async () => {
    await host?.stop();
    await fake?.close();
  });

  const panelRow = (page, code) => page.getByTestId("requests-screen").locator("[data-ifood-order]").filter({ hasText: `#${code}` });

  test("a polled order is confirmed at iFood and stays confirmed after a reload; a refusal shows the host's text", async () => {
    const { context, page } = await openApp(host);
    await openTab(page, "pedidos");
    const first = panelRow(page, "4821");
    const second = panelRow(page, "5E77AA");
    await first.waitFor({ timeout: 30000 });
    await page.getByTestId("requests-screen").getByText("Pedidos do iFood", { exact: true }).waitFor();
    await second.waitFor();
    assert.deepEqual(fake.acknowledgments().flat().sort(), ["ev-1", "ev-2"]);
    const text = await first.innerText();
    for (const part of ["Marina Souza", "2x Cerveja Lata 350ml · 1x Gelo 5kg", "R$\u00a042,50", "pendente"]) {
      assert.ok(text.includes(part), `the row holds ${part}: ${text}`);
    }
    assert.ok((await second.innerText()).includes("Cliente iFood"));

    await first.getByRole("button", { name: "Confirmar no iFood" }).click();
    await toast(page, "Pedido do iFood confirmado!");
    assert.deepEqual(fake.confirmed, [delivered.id]);
    await first.getByText("confirmado", { exact: true }).waitFor();
    assert.equal(await first.getByRole("button", { name: "Confirmar no iFood" }).count(), 0);

    fake.confirmAnswers[refused.id] = { status: 409, body: { message: "pedido cancelado pelo cliente" } };
    await second.getByRole("button", { name: "Confirmar no iFood" }).click();
    await toast(page, "iFood recusou a confirmação do pedido (status 409 Conflict)");
    assert.ok(fake.requests.some((r) => r.method === "POST" && r.path === `/order/v1.0/orders/${refused.id}/confirm`));
    assert.deepEqual(fake.confirmed, [delivered.id]);
    await second.getByText("pendente", { exact: true }).waitFor();
    assert.equal(await second.getByRole("button", { name: "Confirmar no iFood" }).isEnabled(), true);

    await page.reload();
    await page.getByTestId("shell").waitFor({ timeout: 60000 });
    await openTab(page, "pedidos");
    await panelRow(page, "4821").getByText("confirmado", { exact: true }).waitFor();
    await panelRow(page, "5E77AA").getByText("pendente", { exact: true }).waitFor();
    assert.deepEqual(await rows(host, "SELECT ifood_order_id, status FROM ifood_orders ORDER BY ifood_order_id"), [
      { ifood_order_id: delivered.id, status: "confirmado" },
      { ifood_order_id: refused.id, status: "pendente" },
    ]);
    await context.close();
  });
});

describe("the delivery page", () => {
  let host;
  let scratch;
  let openerLog;
  before(async () => {
    scratch = mkdtempSync(join(tmpdir(), "quintavo-delivery-e2e-"));
    openerLog = join(scratch, "opened.log");
    host = await startHost({ QUINTAVO_OPENER_LOG: openerLog });
    await sql(host, "INSERT INTO categories (id, name, icon, color) VALUES ('destilados', 'Destilados', 'Wine', '#8A2B3D')");
    await sql(
      host,
      "INSERT INTO products (id, name, brand, category_id, cost, price, qty, unit, min_stock) VALUES ('gin', 'Gin London Dry 750ml', 'Tanqueray', 'destilados', 80, 129.9, 3, 'un', 1)",
    );
    const lot = "INSERT INTO product_lots (id, product_id, qty_received, qty_remaining, cost, expiry_date, received_at, created_at) VALUES ($1, 'gin', $2, $2, 80, $3, $4, $4)";
    await sql(host, lot, ["lot-late", 2, "2028-06-30", "2026-01-05T12:00:00.000Z"]);
    await sql(host, lot, ["lot-soon", 1, "2027-03-31", "2026-02-10T12:00:00.000Z"]);
  });
  after(async () => {
    await host?.stop();
    if (scratch) rmSync(scratch, { recursive: true, force: true });
  });

  const opened = () => (existsSync(openerLog) ? readFileSync(openerLog, "utf8").split("\n").filter(Boolean) : []);
  const order = async () => (await rows(host, "SELECT * FROM delivery_orders"))[0];

  test("a demo order rings 660/880/660, is sent on WhatsApp and goes through the easy board, taking its stock from the lots", async () => {
    const { context, page } = await openApp(host);
    await openTab(page, "delivery");
    const screen = page.locator("[data-screen=DeliveryScreen]");
    await screen.getByText("Nenhum pedido recebido").waitFor();
    assert.deepEqual(await tonesHeard(page), []);

    await screen.getByRole("button", { name: "Simular pedido" }).click();
    await toast(page, "Novo pedido recebido no Orvane!");
    await page.waitForFunction(() => window.__tones.length === 1 && window.__tones[0].closed);
    assert.deepEqual(await page.evaluate(() => window.__tones), [{ frequencies: [660, 880, 660], starts: [0, 0.18, 0.36], closed: true }]);

    const stored = await order();
    assert.match(stored.public_code, /^\d{6}$/);
    assert.deepEqual([stored.status, stored.stock_reserved, stored.customer_name, stored.total], ["novo", 0, "Cliente demonstração", 129.9]);

    const sections = screen.getByRole("navigation", { name: "Delivery" });
    await sections.getByRole("button", { name: /^Pedidos/ }).click();
    const card = screen.locator(`[data-delivery-order="${stored.id}"]`).locator("..");
    await card.getByText("1x Tanqueray Gin London Dry 750ml").waitFor();
    const handedOver = page.waitForResponse((r) => r.url().includes("/ipc/invoke") && (r.request().postData() ?? "").includes("shell:opener.open"));
    await card.getByRole("button", { name: "WhatsApp" }).click();
    await handedOver;
    const links = opened();
    assert.equal(links.length, 1);
    const link = new URL(links[0]);
    assert.equal(link.origin + link.pathname, "https://wa.me/5511999999999");
    assert.equal(
      link.searchParams.get("text"),
      [
        `🛵 NOVO PEDIDO #${stored.public_code}`,
        "Cliente: Cliente demonstração",
        "Telefone: 11999999999",
        "Rua Exemplo, 123, Centro",
        "",
        "1x Tanqueray Gin London Dry 750ml — R$ 129.90",
        "",
        "Subtotal: R$ 129.90",
        "Entrega: R$ 0.00",
        "Total: R$ 129.90",
        "Pagamento: Pix",
      ].join("\n"),
    );

    await screen.getByRole("button", { name: "Modo fácil" }).click();
    const board = page.getByTestId("delivery-easy-board");
    const column = (title) => board.getByLabel(title, { exact: true });
    await column("Novos pedidos").getByText(`#${stored.public_code}`).waitFor();
    await screenshots(page, "delivery-easy-board");

    await column("Novos pedidos").getByRole("button", { name: "CONFIRMAR PEDIDO" }).click();
    await column("Confirmados").getByText(`#${stored.public_code}`).waitFor();
    await toast(page, "Pedido atualizado");
    // The earliest expiry goes first: the lot of 2027 is emptied, the later one untouched.
    assert.deepEqual(await rows(host, "SELECT qty FROM products WHERE id = 'gin'"), [{ qty: 2 }]);
    assert.deepEqual(await rows(host, "SELECT id, qty_remaining FROM product_lots WHERE product_id = 'gin' ORDER BY id"), [
      { id: "lot-late", qty_remaining: 2 },
      { id: "lot-soon", qty_remaining: 0 },
    ]);
    const confirmed = await order();
    assert.deepEqual([confirmed.status, confirmed.stock_reserved], ["confirmado", 1]);
    assert.deepEqual(
      JSON.parse(confirmed.items_json).map((item) => item.lotAllocations.map(({ lotId, qty }) => ({ lotId, qty }))),
      [[{ lotId: "lot-soon", qty: 1 }]],
    );

    const steps = [
      ["Confirmados", "COMEÇAR SEPARAÇÃO", "Separando"],
      ["Separando", "MARCAR COMO PRONTO", "Prontos"],
      ["Prontos", "SAIU PARA ENTREGA", "Em entrega"],
    ];
    for (const [from, button, to] of steps) {
      await column(from).getByRole("button", { name: button }).click();
      await column(to).getByText(`#${stored.public_code}`).waitFor();
    }
    await column("Em entrega").getByRole("button", { name: "FINALIZAR ENTREGA" }).click();
    await column("Em entrega").getByText("Nenhum pedido aqui").waitFor();
    const finished = await order();
    assert.deepEqual([finished.status, finished.stock_reserved], ["entregue", 1]);
    // Forward steps after the confirmation move no stock; each change is one history row.
    assert.deepEqual(await rows(host, "SELECT qty FROM products WHERE id = 'gin'"), [{ qty: 2 }]);
    assert.deepEqual(
      (await rows(host, "SELECT status FROM delivery_status_history WHERE order_id = $1 ORDER BY created_at, rowid", [stored.id])).map((r) => r.status),
      ["confirmado", "separando", "pronto", "em_entrega", "entregue"],
    );
    assert.equal(await tonesHeard(page).then((t) => t.length), 1);

    await screen.getByRole("button", { name: "Ver gestão completa" }).click();
    await sections.getByRole("button", { name: "Início" }).click();
    await screen.getByText("Pedidos recentes").waitFor();
    await screenshots(page, "delivery-overview");
    await context.close();
  });

  const storedSettings = async () => (await rows(host, "SELECT * FROM delivery_settings WHERE id = 'main'"))[0];
  /** Whether `stored` is "pbkdf2-sha256$<rounds>$<salt>$<hash>" of `pin`. */
  function hashes(stored, pin) {
    const [scheme, rounds, salt, hash] = String(stored).split("$");
    if (scheme !== "pbkdf2-sha256") return false;
    const expected = Buffer.from(hash, "base64");
    return pbkdf2Sync(pin, Buffer.from(salt, "base64"), Number(rounds), expected.length, "sha256").equals(expected);
  }
  const pin = "4821";

  test("with the sound switched off and saved, the next demo order is silent; the financial PIN is stored as its hash", async () => {
    const { context, page } = await openApp(host);
    await openTab(page, "delivery");
    const screen = page.locator("[data-screen=DeliveryScreen]");
    const sections = screen.getByRole("navigation", { name: "Delivery" });
    await sections.getByRole("button", { name: "Minha loja" }).click();
    const sound = screen.getByRole("switch", { name: "Som quando chegar pedido novo" });
    // Nothing saved yet: the sound alone shows on.
    assert.equal(await sound.getAttribute("aria-checked"), "true");
    assert.deepEqual(await screen.getByRole("switch", { checked: true }).allInnerTexts(), ["Som quando chegar pedido novo"]);
    await sound.click();
    assert.equal(await sound.getAttribute("aria-checked"), "false");
    const pinInput = screen.getByLabel("Senha do financeiro");
    await pinInput.fill(pin);
    await screen.getByRole("button", { name: "Salvar operação" }).click();
    await toast(page, "Configurações do delivery salvas");
    const saved = await storedSettings();
    const operation = JSON.parse(saved.operation_json);
    assert.equal(operation.soundAlert, false);
    assert.ok(hashes(operation.financialPin, pin), operation.financialPin);
    assert.ok(!Object.values(saved).includes(pin) && !Object.values(operation).includes(pin));
    assert.equal(await pinInput.inputValue(), "");

    await screen.getByRole("button", { name: "Simular pedido" }).click();
    await toast(page, "Novo pedido recebido no Orvane!");
    await sections.getByRole("button", { name: "Pedidos 1" }).waitFor();
    await settle(page);
    assert.deepEqual(await tonesHeard(page), []);

    await page.reload();
    await page.getByTestId("shell").waitFor({ timeout: 60000 });
    await openTab(page, "delivery");
    await sections.getByRole("button", { name: "Minha loja" }).click();
    assert.equal(await sound.getAttribute("aria-checked"), "false");
    assert.equal(await pinInput.inputValue(), "");
    await context.close();
  });

  test("the storefront settings take a 3 MB logo, refuse a larger file and a text file, and are read back after a reload", async () => {
    const { context, page } = await openApp(host);
    const alerts = [];
    page.on("dialog", (dialog) => {
      alerts.push([dialog.type(), dialog.message()]);
      void dialog.accept();
    });
    await openTab(page, "delivery");
    const screen = page.locator("[data-screen=DeliveryScreen]");
    const sections = screen.getByRole("navigation", { name: "Delivery" });
    await sections.getByRole("button", { name: "Ajustes" }).click();
    const settings = page.getByTestId("delivery-store-settings");
    const slug = settings.getByLabel("Link personalizado");
    await slug.fill("Minha Loja!");
    assert.equal(await slug.inputValue(), "minha-loja-");
    assert.match(await settings.getByTestId("store-link").innerText(), /^https:\/\/.+\/minha-loja-$/);

    const png = (size) => {
      const bytes = Buffer.alloc(size);
      Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]).copy(bytes);
      return bytes;
    };
    const logoInput = settings.getByLabel("Escolher logo");
    const largest = png(3 * 1024 * 1024);
    await logoInput.setInputFiles({ name: "logo.png", mimeType: "image/png", buffer: largest });
    const logo = settings.getByRole("img", { name: "Logo da loja" });
    await logo.waitFor();
    const accepted = await logo.getAttribute("src");
    assert.equal(accepted, `data:image/png;base64,${largest.toString("base64")}`);

    const refusals = [
      [{ name: "grande.png", mimeType: "image/png", buffer: png(3 * 1024 * 1024 + 1) }, "A imagem deve ter no máximo 3 MB."],
      [{ name: "notas.txt", mimeType: "text/plain", buffer: Buffer.from("não é imagem") }, "Escolha uma imagem válida."],
    ];
    for (const [file, message] of refusals) {
      const shown = page.waitForEvent("dialog");
      await logoInput.setInputFiles(file);
      assert.equal((await shown).message(), message);
    }
    assert.deepEqual(alerts, refusals.map(([, message]) => ["alert", message]));
    assert.equal(await logo.getAttribute("src"), accepted);

    await settings.getByRole("button", { name: "Salvar configurações" }).click();
    await toast(page, "Configurações do delivery salvas");
    const saved = await storedSettings();
    assert.equal(saved.store_slug, "minha-loja-");
    assert.equal(saved.logo_data_url, accepted);
    assert.equal(saved.cover_data_url, null);
    // The storefront's save keeps the PIN's hash stored from the operation page.
    const operation = JSON.parse(saved.operation_json);
    assert.ok(hashes(operation.financialPin, pin), operation.financialPin);
    assert.equal(operation.soundAlert, false);

    await page.reload();
    await page.getByTestId("shell").waitFor({ timeout: 60000 });
    await openTab(page, "delivery");
    await sections.getByRole("button", { name: "Ajustes" }).click();
    assert.equal(await slug.inputValue(), "minha-loja-");
    assert.equal(await logo.getAttribute("src"), accepted);
    assert.equal(alerts.length, 2);
    await context.close();
  });

  test("the settings pages stay read-only until the stored settings load, and a failed load is tried again", async () => {
    const before = await storedSettings();
    const { context, page, prepared: release } = await openApp(host, "light", (page) => holdFirstCall(page, "FROM delivery_settings"));
    await openTab(page, "delivery");
    const screen = page.locator("[data-screen=DeliveryScreen]");
    const sections = screen.getByRole("navigation", { name: "Delivery" });
    for (const [section, save] of [["Minha loja", "Salvar operação"], ["Ajustes", "Salvar configurações"]]) {
      await sections.getByRole("button", { name: section }).click();
      await screen.getByText("Carregando as configurações do delivery…").waitFor();
      assert.equal(await screen.getByRole("button", { name: save }).count(), 0);
    }
    release({ ok: false, error: "disco indisponível" });
    await screen.getByText("Não foi possível carregar as configurações do delivery.").waitFor();
    assert.equal(await screen.getByRole("button", { name: "Salvar configurações" }).count(), 0);
    await screen.getByRole("button", { name: "Tentar novamente" }).click();
    // The field is drawn before the second read has filled it.
    const link = page.getByTestId("delivery-store-settings").getByLabel("Link personalizado");
    await page.waitForFunction((field) => field.value !== "", await link.elementHandle());
    assert.equal(await link.inputValue(), "minha-loja-");
    assert.deepEqual(await storedSettings(), before);
    await context.close();
  });

  test("orders loaded at start never ring, on a page opened before they arrived", async () => {
    const { context, page, prepared: release } = await openApp(host, "light", (page) => holdFirstCall(page, "FROM delivery_orders ORDER BY"));
    await openTab(page, "delivery");
    const screen = page.locator("[data-screen=DeliveryScreen]");
    await screen.getByText("Nenhum pedido recebido").waitFor();
    release();
    for (const { public_code: code } of await rows(host, "SELECT public_code FROM delivery_orders")) {
      await screen.getByText(`#${code} · Cliente demonstração`).waitFor();
    }
    await settle(page);
    assert.deepEqual(await tonesHeard(page), []);
    await context.close();
  });
});
