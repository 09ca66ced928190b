import { describe, expect, it } from "vitest";
import { nfeAlreadyEntered } from "../../store/actions/nfeDuplicate";
import type { Category, Movement, Product, ProductPackage } from "../../domain/records";
import { labelPrice } from "./labelPrices";
import { parseCsvLine, readProductPrices } from "../../host/priceImport";
import { buildProductCsv } from "../../store/actions/productCsv";

const pack = (fields: Partial<ProductPackage>) =>
  ({ id: "k", productId: "p", name: "Fardo", unitsPerPresentation: 12, price: null, barcode: null, active: true,
    promoPrice: null, promoStartsAt: null, promoEndsAt: null, ...fields }) as ProductPackage;
const product = (fields: Partial<Product>) =>
  ({ id: "p1", brand: "Skol", name: "Lata", categoryId: "c1", cost: 2.5, price: 4, qty: 10, unit: "un", packages: [],
    promoPrice: null, promoStartsAt: null, promoEndsAt: null, ...fields }) as Product;

describe("buildProductCsv", () => {
  it("writes the header and one quoted-where-needed line per product", () => {
    const categories = new Map<string, Category>([["c1", { id: "c1", name: "Cervejas" } as Category]]);
    const text = buildProductCsv(
      [
        product({ packages: [pack({ name: "Fardo com 12" }), pack({ name: "Velho", active: false }), pack({ name: "Caixa", unitsPerPresentation: 24, price: 55 })] }),
        product({ id: "p2", brand: "", name: "Vodka; 1L", categoryId: "gone", cost: 10, price: 0, qty: 1.5 }),
        product({ id: "-p3", brand: "@marca", name: 'Gin "Seco"', cost: 8.575, price: 20.125 }),
      ],
      categories,
    );
    expect(text.split("\r\n")).toEqual([
      "id;marca;nome;categoria;estoque_unidades;apresentacoes;custo_unitario;venda_unidade;margem_%",
      "p1;Skol;Lata;Cervejas;10;Fardo com 12:12un@auto | Caixa:24un@55.00;2.50;4.00;37.5",
      'p2;;"Vodka; 1L";;1.5;;10.00;0.00;0',
      `'-p3;'@marca;"Gin ""Seco""";Cervejas;10;;8.58;20.13;57.4`,
      "",
    ]);
  });
});

describe("the price import's lines", () => {
  const header = "id;marca;nome;categoria;estoque_unidades;apresentacoes;custo_unitario;venda_unidade;margem_%";
  it.each([
    ["the Part's line", "abc;Marca;Nome;;10;;12,5;19,90;37.2", [{ id: "abc", cost: 12.5, price: 19.9 }], 0],
    ["thousands marks", "a;;;;;;1.234,56;2.000,00;", [{ id: "a", cost: 1234.56, price: 2000 }], 0],
    ["points only", "a;;;;;;19.90;25;", [{ id: "a", cost: 19.9, price: 25 }], 0],
    ["a negative cost", "a;;;;;;-1,00;5;", [], 1],
    ["a cost that is not a number", "a;;;;;;x;5;", [], 1],
    ["a price followed by text", "a;;;;;;5;4,2x;", [], 1],
    ["seven cells", "a;;;;;;5", [], 0],
    ["an empty id", ";;;;;;5;6;", [], 0],
    ["a quoted ';' in the name", 'a;M;"Vodka; 1L";;1;;5;6;1', [{ id: "a", cost: 5, price: 6 }], 0],
    ["the id's formula guard", "'-x;;;;;;5;6;", [{ id: "-x", cost: 5, price: 6 }], 0],
  ])("%s", (_name, line, rows, skipped) => {
    expect(readProductPrices(`${header}\r\n${line}\r\n`)).toEqual({ rows, skipped });
  });

  it("drops the byte-order mark, blank lines and the header, in LF or CR LF files", () => {
    const text = `\uFEFF${header}\n  \nb;;;;;;1;2;\r\n\r\nc;;;;;;3;4;`;
    expect(readProductPrices(text).rows.map((r) => r.id)).toEqual(["b", "c"]);
    expect(readProductPrices("").rows).toEqual([]);
  });

  it.each([
    ['a;"b;c";d', ["a", "b;c", "d"]],
    ['"x""y";z', ['x"y', "z"]],
    ['ab"c;d"e;f', ["abc;de", "f"]],
    ["a;;", ["a", "", ""]],
  ])("splits %j", (line, cells) => expect(parseCsvLine(line)).toEqual(cells));
});

const entry = (description: string, type = "entrada") => ({ type, description }) as Movement;
const KEY_A = "1".repeat(44);
const KEY_B = "2".repeat(44);

describe("nfeAlreadyEntered", () => {
  it.each([
    ["#12 after #123", [entry("Entrada por NF-e #123")], "12", "", false],
    ["#123 again, keyless", [entry("Entrada por NF-e #123")], "123", "", true],
    ["#123 again before a pack", [entry("Entrada por NF-e #123 · 2 × Fardo")], "123", "", true],
    ["#123 in a loss", [entry("Entrada por NF-e #123", "perda")], "123", "", false],
    ["no number", [entry("Entrada por NF-e")], "", "", false],
    ["a keyless old entry blocks a keyed one", [entry("Entrada por NF-e #123")], "123", KEY_A, true],
    ["another key, same number", [entry(`Entrada por NF-e #123 · chave ${KEY_B}`)], "123", KEY_A, false],
    ["the same key", [entry(`Entrada por NF-e #123 · 2 × Fardo · chave ${KEY_A}`)], "123", KEY_A, true],
    ["the same key, another number", [entry(`Entrada por NF-e #9 · chave ${KEY_A}`)], "123", KEY_A, true],
    ["a keyed old entry and a keyless new one", [entry(`Entrada por NF-e #123 · chave ${KEY_B}`)], "123", "", true],
    ["a regex character in the number", [entry("Entrada por NF-e #1.3")], "1x3", "", false],
  ])("%s", (_name, movements, number, key, expected) =>
    expect(nfeAlreadyEntered(movements, number, key)).toBe(expected));
});

describe("labelPrice", () => {
  const now = Date.parse("2026-03-10T12:00:00-03:00");
  const promo = product({ price: 5, promoPrice: 4, promoStartsAt: "2026-03-01", promoEndsAt: "2026-03-31" });
  it.each([
    ["a unit label at list price", product({ price: 5 }), null, "preco", { price: 5, struck: null }],
    ["a unit label on promotion", promo, null, "preco", { price: 4, struck: null }],
    ["an offer unit label on promotion", promo, null, "oferta", { price: 4, struck: 5 }],
    ["an offer unit label at list price", product({ price: 5 }), null, "oferta", { price: 5, struck: null }],
    ["a priced pack", product({ price: 5 }), pack({ price: 50 }), "preco", { price: 50, struck: null }],
    ["an offer priced pack", product({ price: 5 }), pack({ price: 50 }), "oferta", { price: 50, struck: 60 }],
    ["an offer pack dearer than loose", product({ price: 5 }), pack({ price: 70 }), "oferta", { price: 70, struck: null }],
    ["an unpriced offer pack", product({ price: 5 }), pack({}), "oferta", { price: 60, struck: null }],
  ] as const)("%s", (_name, p, k, model, expected) => {
    const result = labelPrice(p, k, model, now);
    expect(result).toEqual(expected);
  });
});
