// The barcode lookup against a fake product database on 127.0.0.1, its base
// address served by the real host (shell:app.lookup_base).
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import type { Category } from "../../domain/records";
import { invoke } from "../../host/invoke";
import { useHost } from "../../host/transport";
import { startFakeProductLookup, type FakeProductLookup } from "../../testing/fakeProductLookup.mjs";
import { startHost, type RunningHost } from "../../testing/host";
import {
  cleanBarcode,
  lookupBarcode,
  lookupAnswerLimitBytes,
  lookupFailedText,
  lookupFoundText,
  lookupMissingText,
  lookupPhotoLimitBytes,
  matchCategory,
} from "./barcodeLookup";

const categories: Category[] = [
  { id: "destilados", name: "Destilados", icon: "", color: "" },
  { id: "cervejas", name: "Cervejas", icon: "", color: "" },
  { id: "refri", name: "Refrigerantes e sucos", icon: "", color: "" },
];

let fake: FakeProductLookup;
let host: RunningHost;
const jpeg = Buffer.from([0xff, 0xd8, 0xff, 0xe0, 1, 2, 3, 0xff, 0xd9]);

/** Stands in for the canvas downscaler (none in node): the image's bytes as a data URL. */
const downscaled: Blob[] = [];
async function downscale(image: Blob): Promise<string> {
  downscaled.push(image);
  return `data:image/jpeg;base64,${Buffer.from(await image.arrayBuffer()).toString("base64")}`;
}
const lookup = (code: string, timeLimitMs?: number) => lookupBarcode(code, categories, { downscale, timeLimitMs });

beforeAll(async () => {
  fake = await startFakeProductLookup();
  host = await startHost({ QUINTAVO_TEST_PRODUCT_LOOKUP_BASE: fake.origin });
  useHost(host.url);
});
afterAll(async () => {
  useHost(null);
  await host?.stop();
  await fake?.close();
});

const product = (fields: Record<string, unknown>) => ({ status: 200, body: { code: "x", status: 1, product: fields } });

describe("the lookup's base address", () => {
  it("is the test origin when one is set", async () => {
    expect(await invoke("shell:app.lookup_base")).toBe(fake.origin);
  });

  it("is the build's https address without a test origin, and with one that is not 127.0.0.1", async () => {
    const envs: Record<string, string>[] = [{}, { QUINTAVO_TEST_PRODUCT_LOOKUP_BASE: "http://example.com:8080" }];
    for (const env of envs) {
      const plain = await startHost(env);
      try {
        useHost(plain.url);
        expect(await invoke("shell:app.lookup_base")).toMatch(/^https:\/\//);
      } finally {
        useHost(host.url);
        await plain.stop();
      }
    }
  });
});

describe("lookupBarcode", () => {
  it("takes a hit's name, first brand, category and its CORS image, stored as a data URL", async () => {
    fake.images["front.jpg"] = { type: "image/jpeg", body: jpeg };
    fake.products["7891234567895"] = product({
      product_name_pt: "  Cachaça Ouro 700ml ",
      product_name: "Gold",
      brands: "Ypióca, Diageo",
      categories: "Bebidas, Bebidas alcoólicas",
      categories_tags: ["en:beverages", "pt:destilados"],
      image_front_small_url: `${fake.origin}/img/front.jpg`,
      image_url: "https://example.invalid/never.jpg",
    });
    downscaled.length = 0;
    const answer = await lookup(" 789-1234 567895 ");
    expect(answer).toEqual({
      code: "7891234567895",
      message: lookupFoundText("Cachaça Ouro 700ml"),
      error: false,
      found: { name: "Cachaça Ouro 700ml", brand: "Ypióca", photo: `data:image/jpeg;base64,${jpeg.toString("base64")}`, categoryId: "destilados" },
    });
    expect(downscaled).toHaveLength(1);
    expect(fake.paths).toContain("/api/v2/product/7891234567895.json");
  });

  it.each([
    ["status 0 (the connection cut)", "drop" as const],
    ["500", { status: 500, body: { status: 1, product: { product_name: "Erro" } } }],
    ["a broken body", { status: 200, body: '{"status": 1, "product": {' }],
  ])("answers the failure text on %s", async (_case, script) => {
    fake.products["111"] = script;
    expect(await lookup("111")).toEqual({ code: "111", message: lookupFailedText, error: true, found: null });
  });

  it("answers the failure text when the service stays silent past the time limit", async () => {
    fake.products["222"] = "silent";
    expect(await lookup("222", 200)).toEqual({ code: "222", message: lookupFailedText, error: true, found: null });
  }, 3000); // far below the default 10 s limit: the limit passed in is the one applied

  it.each([
    ["an unknown code (404 saying so)", undefined],
    ["status not 1", { status: 200, body: { status: 0, product: { product_name: "Antigo" } } }],
    ["no product", { status: 200, body: { status: 1 } }],
  ])("answers 'nothing found', not an error, on %s", async (_case, script) => {
    if (script) fake.products["333"] = script;
    else delete fake.products["333"];
    expect(await lookup("333")).toEqual({ code: "333", message: lookupMissingText, error: false, found: null });
  });

  it.each([
    ["an image answered 404", { image_small_url: "IMG/missing.jpg" }],
    ["an image the downscaler cannot read", { image_url: "IMG/broken.jpg" }],
    ["an image over plain http elsewhere", { image_url: "http://example.invalid/foto.jpg" }],
    ["an image address that is no URL", { image_url: "foto.jpg" }],
  ])("keeps the hit and its message without a photo on %s", async (_case, image) => {
    fake.images["broken.jpg"] = { type: "image/jpeg", body: Buffer.from("não é imagem") };
    const fields = Object.fromEntries(Object.entries(image).map(([k, v]) => [k, v.replace("IMG", `${fake.origin}/img`)]));
    fake.products["444"] = product({ product_name: "Guaraná 2L", ...fields });
    const failing = (blob: Blob) => (blob.size === jpeg.length ? downscale(blob) : Promise.reject(new Error("Não foi possível ler a imagem")));
    const answer = await lookupBarcode("444", categories, { downscale: failing });
    expect(answer).toEqual({
      code: "444",
      message: lookupFoundText("Guaraná 2L"),
      error: false,
      found: { name: "Guaraná 2L", brand: "", photo: null, categoryId: null },
    });
  });

  // A product answer, and a photo, of `size` bytes in all (blanks after the
  // content, so a whole read would parse), or declaring `size` bytes.
  const sized = (size: number, declared: boolean) => {
    const text = JSON.stringify({ code: "x", status: 1, product: { product_name: "Vodka 1L", image_url: `${fake.origin}/img/big.jpg` } });
    return declared ? { status: 200, body: text, declare: size } : { status: 200, body: text, padding: size - Buffer.byteLength(text) };
  };
  const photo = (size: number, declared: boolean) =>
    declared ? { type: "image/jpeg", body: jpeg, declare: size } : { type: "image/jpeg", body: jpeg, padding: size - jpeg.length };

  it.each([
    ["exactly the limit", lookupAnswerLimitBytes, false, true],
    ["one byte past the limit", lookupAnswerLimitBytes + 1, false, false],
    ["300 MB declared", 300_000_000, true, false],
  ])("reads an answer of %s only up to the limit", async (_case, size, declared, found) => {
    fake.images["big.jpg"] = photo(16, false);
    fake.products["666"] = sized(size, declared);
    const answer = await lookup("666");
    if (found) expect(answer).toMatchObject({ message: lookupFoundText("Vodka 1L"), error: false, found: { name: "Vodka 1L" } });
    else expect(answer).toEqual({ code: "666", message: lookupFailedText, error: true, found: null });
  });

  it.each([
    ["exactly the limit", lookupPhotoLimitBytes, false, true],
    ["one byte past the limit", lookupPhotoLimitBytes + 1, false, false],
    ["300 MB declared", 300_000_000, true, false],
  ])("keeps a photo of %s only within the limit", async (_case, size, declared, kept) => {
    fake.images["big.jpg"] = photo(size, declared);
    fake.products["667"] = sized(1000, false);
    downscaled.length = 0;
    const answer = await lookup("667");
    expect(answer).toMatchObject({ message: lookupFoundText("Vodka 1L"), error: false, found: { name: "Vodka 1L" } });
    if (kept) {
      expect(answer.found?.photo).toMatch(/^data:image\/jpeg;base64,/);
      expect(downscaled.map((image) => image.size)).toEqual([size]);
    } else {
      expect(answer.found?.photo).toBeNull();
      expect(downscaled).toHaveLength(0);
    }
  });

  it("falls back through the name fields and says so without a name", async () => {
    fake.products["555"] = product({ product_name_pt: " ", abbreviated_product_name: "Skol Lt" });
    expect((await lookup("555")).found?.name).toBe("Skol Lt");
    fake.products["556"] = product({ brands: "Skol" });
    expect(await lookup("556")).toMatchObject({ message: "Dados encontrados. Revise antes de salvar.", found: { name: "", brand: "Skol" } });
  });

  it("does nothing for a code with no letter or digit", async () => {
    const before = fake.paths.length;
    expect(await lookup(" -- ")).toEqual({ code: "", message: "", error: false, found: null });
    expect(fake.paths.length).toBe(before);
  });
});

describe("the lookup's pure parts", () => {
  it.each([
    ["789 1234-5", "78912345"],
    ["  ABC-123/x ", "ABC123x"],
    ["ç7á8", "78"],
  ])("cleans %j to %j", (typed, code) => expect(cleanBarcode(typed)).toBe(code));

  it.each([
    [{ categories: "Cervejas artesanais" }, "cervejas"],
    [{ categories_tags: ["en:beers", "pt:cervejas"] }, "cervejas"],
    // "e" is too short to count; "sucos" is a word of the third category.
    [{ categories: "e", categories_tags: ["pt:sucos-de-uva"] }, "refri"],
    // The first category in the shop's order wins.
    [{ categories: "Destilados, Cervejas" }, "destilados"],
    [{ categories: "Snacks" }, null],
    [{}, null],
  ])("matches %j to %j", (fields, id) => expect(matchCategory(categories, fields)).toBe(id));
});
