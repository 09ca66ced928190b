// The camera scanner on chromium's fake camera, the image downscaler, and the
// barcode lookup's photo across origins, on the gallery's device screens.
import assert from "node:assert/strict";
import { after, before, test } from "node:test";
import { startFakeProductLookup } from "../frontend/testing/fakeProductLookup.mjs";
import { launchBrowser, startGallery } from "./support.mjs";

let gallery;
let chrome;
let fake;

before(async () => {
  gallery = await startGallery();
  chrome = await launchBrowser(["--use-fake-device-for-media-stream", "--use-fake-ui-for-media-stream"]);
  fake = await startFakeProductLookup();
});

after(async () => {
  await chrome?.close();
  await gallery?.stop();
  await fake?.close();
});

/**
 * Keeps every stream the page opens in window.streams; `detector` "none"
 * removes BarcodeDetector, else a stub answers nothing for two frames, then
 * the code. `delayMs` holds getUserMedia back that long.
 */
async function cameraPage({ detector = "stub", delayMs = 0 } = {}) {
  const page = await chrome.browser.newPage();
  await page.addInitScript(
    ({ detector, delayMs }) => {
      window.streams = [];
      const open = navigator.mediaDevices.getUserMedia.bind(navigator.mediaDevices);
      navigator.mediaDevices.getUserMedia = async (constraints) => {
        window.asked = constraints;
        await new Promise((ok) => setTimeout(ok, delayMs));
        const stream = await open(constraints);
        window.streams.push(stream);
        return stream;
      };
      if (detector === "none") {
        delete window.BarcodeDetector;
        return;
      }
      window.BarcodeDetector = class {
        constructor(options) {
          window.detectorFormats = options.formats;
          this.calls = 0;
        }
        async detect(video) {
          this.calls += 1;
          if (!(video instanceof HTMLVideoElement)) throw new Error("not the video");
          if (this.calls === 1) throw new Error("unreadable frame");
          return this.calls < 3 ? [] : [{ rawValue: "" }, { rawValue: "7891234567895" }];
        }
      };
    },
    { detector, delayMs },
  );
  await page.goto(gallery.url + "?screen=camera");
  return page;
}

const streamsEnded = (page) =>
  page.evaluate(() => window.streams.length > 0 && window.streams.every((s) => s.getTracks().every((t) => t.readyState === "ended")));

test("the camera scanner fills the field with the first code read, closes and releases the camera", async () => {
  const page = await cameraPage();
  await page.getByRole("button", { name: "Ler pela câmera" }).click();
  await page.getByRole("dialog", { name: "Ler código pela câmera" }).waitFor();
  await page.waitForFunction(() => document.querySelector("input[aria-label='Código de barras']").value !== "");
  assert.equal(await page.getByLabel("Código de barras").inputValue(), "7891234567895");
  assert.equal(await page.getByRole("dialog").count(), 0);
  assert.equal(await page.getByTestId("camera-closes").textContent(), "1");
  assert.ok(await streamsEnded(page));
  assert.deepEqual(await page.evaluate(() => window.asked), { video: { facingMode: { ideal: "environment" } }, audio: false });
  assert.deepEqual(await page.evaluate(() => window.detectorFormats), ["ean_13", "ean_8", "code_128", "code_39", "upc_a", "upc_e", "qr_code"]);
  await page.close();
});

test("without a detector the camera stays open with the notice, and closing releases it", async () => {
  const page = await cameraPage({ detector: "none" });
  await page.getByRole("button", { name: "Ler pela câmera" }).click();
  await page.getByText("A câmera está aberta, mas a leitura automática não é compatível neste computador.", { exact: false }).waitFor();
  assert.equal(await streamsEnded(page), false);
  await page.keyboard.press("Escape");
  assert.equal(await page.getByRole("dialog").count(), 0);
  assert.ok(await streamsEnded(page));
  assert.equal(await page.getByLabel("Código de barras").inputValue(), "");
  await page.close();
});

test("a dialog closed while the camera is still opening releases it once it opens", async () => {
  const page = await cameraPage({ delayMs: 400 });
  await page.getByRole("button", { name: "Ler pela câmera" }).click();
  await page.getByText("Abrindo a câmera...").waitFor();
  await page.keyboard.press("Escape");
  await page.waitForFunction(() => window.streams.length === 1);
  await page.waitForFunction(() => window.streams[0].getTracks().every((t) => t.readyState === "ended"));
  assert.equal(await page.getByLabel("Código de barras").inputValue(), "");
  await page.close();
});

/** A PNG of the given size, drawn by the browser itself. */
const png = (page, width, height) =>
  page.evaluate(
    ([w, h]) => {
      const canvas = document.createElement("canvas");
      canvas.width = w;
      canvas.height = h;
      const context = canvas.getContext("2d");
      context.fillStyle = "#c8102e";
      context.fillRect(0, 0, w, h);
      return canvas.toDataURL("image/png").split(",")[1];
    },
    [width, height],
  ).then((base64) => Buffer.from(base64, "base64"));

test("downscaleImage: 4000 × 3000 gives 400 × 300, a small picture keeps its size, both as JPEG; a non-image fails", async () => {
  const page = await chrome.browser.newPage();
  await page.goto(gallery.url + "?screen=photo");
  const cases = [
    [await png(page, 4000, 3000), "image/png", "400 × 300 data:image/jpeg"],
    [await png(page, 3000, 4000), "image/png", "300 × 400 data:image/jpeg"],
    [await png(page, 300, 200), "image/png", "300 × 200 data:image/jpeg"],
    [Buffer.from("não sou uma imagem"), "image/png", "Não foi possível ler a imagem"],
  ];
  for (const [buffer, mimeType, expected] of cases) {
    await page.getByTestId("picked").evaluate((el) => (el.textContent = ""));
    await page.getByLabel("Foto").setInputFiles({ name: "foto.png", mimeType, buffer });
    await page.waitForFunction(() => document.querySelector("[data-testid=picked]").textContent !== "");
    assert.equal(await page.getByTestId("picked").textContent(), expected);
  }
  await page.close();
});

test("a looked-up photo served with CORS is kept downscaled; one without CORS leaves no photo", async () => {
  const page = await chrome.browser.newPage();
  await page.goto(gallery.url + `?screen=photo&base=${encodeURIComponent(fake.origin)}`);
  const body = await png(page, 800, 600);
  fake.images["aberta.png"] = { type: "image/png", body };
  fake.images["fechada.png"] = { type: "image/png", body, cors: false };
  const hit = (image) => ({ status: 200, body: { status: 1, product: { product_name: "Água 500ml", image_url: `${fake.origin}/img/${image}` } } });
  fake.products["1001"] = hit("aberta.png");
  fake.products["1002"] = hit("fechada.png");
  for (const [code, expected] of [
    ["1001", "Dados encontrados: Água 500ml. Revise antes de salvar. | 400 × 300 data:image/jpeg"],
    ["1002", "Dados encontrados: Água 500ml. Revise antes de salvar. | sem foto"],
  ]) {
    await page.getByTestId("looked").evaluate((el) => (el.textContent = ""));
    await page.getByLabel("Consultar").fill(code);
    await page.getByLabel("Consultar").press("Enter");
    await page.waitForFunction(() => document.querySelector("[data-testid=looked]").textContent !== "");
    assert.equal(await page.getByTestId("looked").textContent(), expected);
  }
  await page.close();
});
