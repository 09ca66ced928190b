// The interface kit in chromium, on the gallery page (frontend/gallery).
import assert from "node:assert/strict";
import { mkdirSync, writeFileSync } from "node:fs";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { after, before, test } from "node:test";
import { launchBrowser, startGallery } from "./support.mjs";

const shots = join(dirname(fileURLToPath(import.meta.url)), "test-results");

let gallery;
let chrome;

before(async () => {
  gallery = await startGallery();
  chrome = await launchBrowser();
});

after(async () => {
  await chrome?.close();
  await gallery?.stop();
});

async function open(query = "", viewport = { width: 1280, height: 900 }) {
  const page = await chrome.browser.newPage({ viewport });
  await page.goto(gallery.url + query);
  await page.evaluate(() => document.fonts.ready);
  return page;
}

const setTheme = (page, theme) =>
  page.evaluate((t) => (t ? document.documentElement.setAttribute("data-theme", t) : document.documentElement.removeAttribute("data-theme")), theme);

test("the product picker: Enter takes the first row, focusing again clears the search but keeps the choice", async () => {
  const page = await open();
  const [small, large] = await page.getByPlaceholder("Buscar produto por nome ou marca...").all();
  await small.click();
  assert.equal(await page.getByRole("listbox").getByRole("option").count(), 8);
  await small.fill("  LATA ");
  assert.deepEqual((await page.getByRole("listbox").getByRole("option").allTextContents()).map((t) => t.replace(/\s/g, " ")), ["Skol Lata 350mlSem estoqueR$ 3,99", "Brahma Duplo Malte Lata120 un em estoqueR$ 4,49"]);
  await small.press("Enter");
  assert.equal(await page.getByTestId("picker-entered").textContent(), "skol-lata");
  assert.equal(await page.getByTestId("picker-value").textContent(), "skol-lata");
  assert.equal(await page.getByRole("listbox").count(), 0);
  assert.equal(await small.inputValue(), "Skol Lata 350ml");

  await page.getByTestId("picker").locator("h2").click();
  await small.click();
  assert.equal(await small.inputValue(), "");
  assert.equal(await page.getByTestId("picker-value").textContent(), "skol-lata");
  await small.fill("vinho do porto");
  assert.equal(await page.getByRole("listbox").textContent(), "Nenhum produto encontrado");
  await small.press("Enter");
  assert.equal(await page.getByTestId("picker-value").textContent(), "skol-lata");

  await large.click();
  assert.equal(await page.getByRole("listbox").getByRole("option").count(), 12);
  await page.getByRole("option", { name: /Casa Valduga/ }).click();
  assert.equal(await page.getByTestId("picker-value").textContent(), "valduga-brut");
  // A click chooses without calling onEnterItem.
  assert.equal(await page.getByTestId("picker-entered").textContent(), "skol-lata");
  assert.equal(await small.inputValue(), "Casa Valduga Espumante Brut");
  await page.close();
});

test("the product picker: a press outside closes its list without choosing", async () => {
  const page = await open();
  const box = page.getByPlaceholder("Buscar produto por nome ou marca...").first();
  await box.click();
  await box.fill("heineken");
  assert.equal(await page.getByRole("listbox").getByRole("option").count(), 1);
  await page.getByTestId("cards").click({ position: { x: 5, y: 5 } });
  assert.equal(await page.getByRole("listbox").count(), 0);
  assert.equal(await page.getByTestId("picker-value").textContent(), "");
  assert.equal(await box.inputValue(), "");
  await page.close();
});

test("Escape closes every open dialog at once", async () => {
  const page = await open();
  await page.getByRole("button", { name: "Abrir três" }).click();
  assert.equal(await page.getByRole("dialog").count(), 3);
  await page.keyboard.press("Escape");
  assert.equal(await page.getByRole("dialog").count(), 0);
  assert.equal(await page.getByTestId("modal-closes").textContent(), "3");
  await page.close();
});

test("the dimmed area closes a standard dialog, not a full-page one", async () => {
  const page = await open();
  await page.getByRole("button", { name: "Abrir diálogo" }).click();
  const dialog = page.getByRole("dialog", { name: "Diálogo padrão" });
  await dialog.waitFor();
  assert.equal(await dialog.getAttribute("aria-modal"), "true");
  // wide and xwide together: the xwide limit (the layout width, not the entry animation's scaled box).
  assert.equal(await dialog.evaluate((el) => el.offsetWidth), 1152);
  await page.getByTestId("standard-body").click();
  assert.equal(await page.getByRole("dialog").count(), 1);
  // A press that starts inside the panel and ends on the dimmed area is a text selection, not a close.
  const body = await page.getByTestId("standard-body").boundingBox();
  await page.mouse.move(body.x + 5, body.y + 5);
  await page.mouse.down();
  await page.mouse.move(8, 8);
  await page.mouse.up();
  assert.equal(await page.getByRole("dialog").count(), 1);
  await page.mouse.click(8, 8);
  assert.equal(await page.getByRole("dialog").count(), 0);

  await page.getByRole("button", { name: "Abrir página de cadastro" }).click();
  const form = page.getByRole("dialog", { name: "Novo produto" });
  await form.waitFor();
  await page.getByText("RESUMO DO CADASTRO").waitFor();
  assert.equal(Math.round((await page.locator(".app-inline-page-overlay").boundingBox()).x), 288);
  await page.mouse.click(700, 8);
  await page.mouse.click(1270, 890);
  assert.equal(await page.getByRole("dialog").count(), 1);
  // The caption focuses its field.
  await form.getByText("Marca", { exact: true }).click();
  assert.equal(await page.evaluate(() => document.activeElement?.closest("label")?.textContent), "Marca");

  // Below 1100 px the page covers the whole width and drops the summary.
  await page.setViewportSize({ width: 1000, height: 800 });
  assert.equal(Math.round((await page.locator(".app-inline-page-overlay").boundingBox()).x), 0);
  assert.equal(await page.getByText("RESUMO DO CADASTRO").isVisible(), false);
  await page.getByTitle("Voltar").click();
  assert.equal(await page.getByRole("dialog").count(), 0);
  await page.close();
});

test("an animated value going 100 → 300 → 100 turns round and ends on 100", async () => {
  const page = await open();
  const value = async () => Number(await page.getByTestId("animated-value").textContent());
  assert.equal(await value(), 100);
  const section = page.getByTestId("animated");
  await section.getByRole("button", { name: "300", exact: true }).click();
  await page.waitForTimeout(300);
  const midway = await value();
  assert.ok(midway > 100 && midway <= 300, `midway ${midway}`);
  await section.getByRole("button", { name: "100", exact: true }).click();
  // It turns round from where it stood instead of jumping (on a loaded machine the first leg may already be over).
  const turned = await value();
  assert.ok(turned > 100 && turned <= 300, `turned ${turned}`);
  await page.waitForFunction(() => document.querySelector("[data-testid=animated-value]")?.textContent === "100", null, { timeout: 3000 });
  await page.waitForTimeout(800);
  assert.equal(await value(), 100);
  await page.close();
});

test("the primary button follows the palette, dark without an attribute", async () => {
  const page = await open();
  const colours = () =>
    page.getByTestId("primary-button").evaluate((b) => [getComputedStyle(b).backgroundColor, getComputedStyle(b).color]);
  const cases = [
    [null, ["rgb(109, 139, 255)", "rgb(11, 16, 32)"]],
    ["light", ["rgb(42, 69, 207)", "rgb(255, 255, 255)"]],
    ["dark", ["rgb(109, 139, 255)", "rgb(11, 16, 32)"]],
  ];
  for (const [theme, expected] of cases) {
    await setTheme(page, theme);
    assert.deepEqual(await colours(), expected, `theme ${theme}`);
  }
  for (const theme of ["light", "dark"]) {
    await setTheme(page, theme);
    mkdirSync(shots, { recursive: true });
    writeFileSync(join(shots, `gallery-${theme}.png`), await page.screenshot({ fullPage: true }));
  }
  await page.close();
});

test("the other kit pieces: settings section, barcode, brand header", async () => {
  const page = await open();
  const toggle = page.locator(".config-section-toggle");
  assert.equal(await toggle.getAttribute("aria-expanded"), "false");
  assert.equal(await page.getByTestId("section-content").count(), 0);
  await toggle.click();
  assert.equal(await toggle.getAttribute("aria-expanded"), "true");
  await page.getByTestId("section-content").waitFor();
  await toggle.click();
  assert.equal(await page.getByTestId("section-content").count(), 0);
  assert.ok(await page.locator("#secao-teste").count());

  const [drawn, empty] = await page.getByTestId("barcode").locator("svg").all();
  assert.ok((await drawn.locator("rect").count()) > 20);
  assert.equal(await drawn.locator("text").textContent(), "7891234567895");
  assert.equal(await empty.evaluate((svg) => svg.childNodes.length), 0);

  const logo = page.locator(".logo-badge");
  assert.match(await logo.getAttribute("src"), /^\/assets\/logo-[\w-]+\.png$/);
  assert.ok(await logo.evaluate((img) => img.complete && img.naturalWidth > 0));
  await page.getByText("Sua adega sob controle").waitFor();
  await page.close();
});

test("the database-failure screen looks the same in both themes", async () => {
  const page = await open("?screen=database-error", { width: 1100, height: 760 });
  await page.getByRole("button", { name: "Tentar novamente" }).waitFor();
  const images = {};
  for (const theme of ["light", "dark"]) {
    await setTheme(page, theme);
    images[theme] = await page.screenshot();
    mkdirSync(shots, { recursive: true });
    writeFileSync(join(shots, `database-error-${theme}.png`), images[theme]);
  }
  assert.ok(images.light.equals(images.dark), "the screenshots differ between themes");
  await page.close();

  const empty = await open("?screen=database-error-empty");
  await empty.getByText("Falha desconhecida ao iniciar o banco de dados.").waitFor();
  await empty.getByText("Não foi possível abrir os dados").waitFor();
  await empty.close();
});

/** Whether the element is what the window shows at its centre, not hidden under another layer. */
const onTop = (locator) =>
  locator.evaluate((el) => {
    const box = el.getBoundingClientRect();
    const shown = document.elementFromPoint(box.left + box.width / 2, box.top + box.height / 2);
    return shown !== null && (el === shown || el.contains(shown));
  });

test("a dialog that fails while drawing shows the boundary, and Voltar leaves a working frame", async () => {
  const page = await open("?screen=failing-dialog", { width: 1100, height: 760 });
  const failures = [];
  page.on("console", (message) => message.type() === "error" && failures.push(message.text()));
  const failedText = "Algo deu errado nesta tela. Seus dados não foram alterados.";

  await page.getByRole("button", { name: "Abrir diálogo com falha" }).click();
  const message = page.getByRole("dialog").getByText(failedText);
  await message.waitFor();
  assert.ok(await onTop(message), "the boundary's message lies under another layer");
  for (const theme of ["light", "dark"]) {
    await setTheme(page, theme);
    mkdirSync(shots, { recursive: true });
    writeFileSync(join(shots, `failing-dialog-${theme}.png`), await page.screenshot());
  }
  assert.ok(failures.some((text) => text.includes("falha de desenho para o teste")), "the failure's detail is not on the console");

  // Trying again draws the dialog again, which fails again.
  await page.getByRole("button", { name: "Tentar de novo" }).click();
  await message.waitFor();
  await page.getByRole("button", { name: "Voltar" }).click();
  await page.getByRole("dialog").waitFor({ state: "detached" });
  await page.getByRole("button", { name: "Contar" }).click();
  assert.equal(await page.getByTestId("frame-count").textContent(), "1");

  // A screen: its place shows the message, the rest of the frame answers, Voltar shows the start screen.
  await page.getByRole("button", { name: "Abrir tela com falha" }).click();
  await page.getByRole("alert").getByText(failedText).waitFor();
  await page.getByRole("button", { name: "Contar" }).click();
  assert.equal(await page.getByTestId("frame-count").textContent(), "2");
  await page.getByRole("button", { name: "Voltar" }).click();
  await page.getByTestId("start-screen").waitFor();
  assert.equal(await page.getByText(failedText).count(), 0);

  // Opened again, the dialog starts from its own drawing, not from the last failure's message.
  await page.getByRole("button", { name: "Abrir diálogo com falha" }).click();
  await message.waitFor();
  await page.close();
});
