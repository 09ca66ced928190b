import { describe, expect, it } from "vitest";
import { nfeAlreadyEntered } from "../../store/actions/nfeDuplicate";
import type { Category, Movement, Product, ProductPackage } from "../../domain/records";
import { labelPrice } from "./labelPrices";
import { parseCsvLine, readProductPrices } from "../../host/priceImport";
import { buildProductCsv } from "../../store/actions/productCsv";
import { stockImportText } from "../../store/actions/stockFileActions";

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
  const row = (id: string, cost: number, price: number) => ({ id, cost, price, line: 2 });
  const ignored = (reason: string) => [{ line: 2, reason }];
  it.each([
    ["the Part's line", "abc;Marca;Nome;;10;;12,5;19,90;37.2", [row("abc", 12.5, 19.9)], []],
    ["thousands marks", "a;;;;;;1.234,56;2.000,00;", [row("a", 1234.56, 2000)], []],
    ["points only", "a;;;;;;19.90;25;", [row("a", 19.9, 25)], []],
    ["a negative cost", "a;;;;;;-1,00;5;", [], ignored("custo inválido")],
    ["a cost that is not a number", "a;;;;;;x;5;", [], ignored("custo inválido")],
    ["a price followed by text", "a;;;;;;5;4,2x;", [], ignored("preço inválido")],
    ["seven cells", "a;;;;;;5", [], ignored("colunas faltando")],
    ["an empty id", ";;;;;;5;6;", [], ignored("sem id")],
    ["only empty cells", ";;;;;;;;", [], []],
    ["a quoted ';' in the name", 'a;M;"Vodka; 1L";;1;;5;6;1', [row("a", 5, 6)], []],
    ["the id's formula guard", "'-x;;;;;;5;6;", [row("-x", 5, 6)], []],
  ])("%s", (_name, line, rows, lines) => {
    expect(readProductPrices(`${header}\r\n${line}\r\n`)).toEqual({ rows, ignored: lines });
  });

  it("drops the byte-order mark, blank lines and the header, in LF or CR LF files, and numbers lines as the file does", () => {
    const text = `\uFEFF${header}\n  \nb;;;;;;1;2;\r\n\r\nc;;;;;;3;4;\nd;;;;;;y;4;`;
    expect(readProductPrices(text)).toEqual({
      rows: [{ id: "b", cost: 1, price: 2, line: 3 }, { id: "c", cost: 3, price: 4, line: 5 }],
      ignored: [{ line: 6, reason: "custo inválido" }],
    });
    expect(readProductPrices("")).toEqual({ rows: [], ignored: [] });
  });

  it.each([
    ["\";\" as written", header, "a;M;Nome;;1;;5;6;1"],
    ["\",\" with quoted decimals", header.replace(/;/g, ","), 'a,M,"Nome, 1L",,1,,"5,00","6",1'],
    ["quoted header cells", `"ID";"marca";"nome";"categoria";"estoque_unidades";"apresentacoes";"Custo_Unitario";"venda_unidade"`, "a;;;;;;5;6"],
  ])("takes the separator that fits the header: %s", (_name, head, line) => {
    expect(readProductPrices(`${head}\r\n${line}\r\n`).rows).toEqual([{ id: "a", cost: 5, price: 6, line: 2 }]);
  });

  it("reads a \",\" file whose header fits neither as \";\", naming every line", () => {
    expect(readProductPrices("codigo,custo,preco\r\na,5,6\r\n").ignored).toEqual([{ line: 2, reason: "colunas faltando" }]);
  });

  it.each([
    ['a;"b;c";d', ";", ["a", "b;c", "d"]],
    ['"x""y";z', ";", ['x"y', "z"]],
    ['ab"c;d"e;f', ";", ["abc;de", "f"]],
    ["a;;", ";", ["a", "", ""]],
    ['a,"1,5",b', ",", ["a", "1,5", "b"]],
    ["a;b,c", ",", ["a;b", "c"]],
  ] as const)("splits %j at %j", (line, separator, cells) => expect(parseCsvLine(line, separator)).toEqual(cells));
});

describe("stockImportText", () => {
  const lines = (n: number) => Array.from({ length: n }, (_, i) => ({ line: i + 2, reason: "id desconhecido" }));
  it.each([
    [3, 0, "3 produtos atualizados a partir da planilha"],
    [1, 1, "1 produto atualizado a partir da planilha · 1 linha ignorada (linha 2: id desconhecido)"],
    [0, 5, "0 produtos atualizados a partir da planilha · 5 linhas ignoradas (linha 2: id desconhecido; linha 3: id desconhecido; linha 4: id desconhecido; linha 5: id desconhecido; linha 6: id desconhecido)"],
    [0, 7, "0 produtos atualizados a partir da planilha · 7 linhas ignoradas (linha 2: id desconhecido; linha 3: id desconhecido; linha 4: id desconhecido; linha 5: id desconhecido; linha 6: id desconhecido; e mais 2)"],
  ])("%i updated, %i ignored", (updated, ignoredCount, text) => expect(stockImportText(updated, lines(ignoredCount))).toBe(text));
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
