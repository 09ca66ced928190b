process.env.TZ = "America/Sao_Paulo";
import { describe, expect, it } from "vitest";
import { movement, product } from "../../../domain/derived/testing/records";
import type { Movement } from "../../../domain/records";
import { receiptContent, type ReceiptSource } from "./receiptContent";

const products = new Map([
  ["skol", product({ id: "skol", brand: "Skol", name: "Lata 350ml", unit: "un" })],
  ["gin", product({ id: "gin", brand: "Tanqueray", name: "London Dry", unit: "ml" })],
]);
const customers = new Map([["ana", { name: "Ana Souza" }]]);

function source(items: Partial<Movement>[], more: Partial<ReceiptSource> = {}): ReceiptSource {
  const lines = items.map((item, i) => movement({ id: `m${i}`, saleId: "venda-abc123xyz", date: "2026-12-16T21:05:00.000Z", ...item }));
  return {
    sale: { id: "venda-abc123xyz", date: "2026-12-16T21:05:00.000Z", items: lines, total: lines.reduce((s, l) => s + l.value, 0), payments: [] },
    productById: products,
    customerById: customers,
    combos: [{ id: "kit", name: "Kit churrasco" }],
    printerSettings: { paperWidth: "80", footerMessage: "Volte sempre!" },
    ...more,
  };
}
const line = (item: Partial<Movement>, more?: Partial<ReceiptSource>) => receiptContent(source([item], more)).lines[0];

describe("receipt lines", () => {
  it.each([
    ["a unit line", { productId: "skol", qty: 3, value: 11.97 }, "Skol Lata 350ml", "3 un × R$\u00a03,99", "3 un × R$\u00a03,99"],
    ["qty 0: no unit price", { productId: "skol", qty: 0, value: 5 }, "Skol Lata 350ml", "0 un × R$\u00a00,00", "0 un × R$\u00a00,00"],
    ["a dose, in the product's unit", { productId: "gin", qty: 0.05, value: 12 }, "Tanqueray London Dry", "0,05 ml × R$\u00a0240,00", "0,05 ml × R$\u00a0240,00"],
    [
      "2 packs of 12 for 90.00",
      { productId: "skol", qty: 24, value: 90, presentationName: "Fardo 12", presentationQty: 2, unitsPerPresentation: 12 },
      "Skol Lata 350ml · Fardo 12",
      "2 × Fardo 12 (12 un) × R$\u00a045,00",
      "2 × Fardo 12 (12 un) · R$\u00a090,00",
    ],
    [
      "a pack line without its pack count",
      { productId: "skol", qty: 12, value: 40, presentationName: "Fardo 6", presentationQty: null, unitsPerPresentation: 6 },
      "Skol Lata 350ml · Fardo 6",
      "2 × Fardo 6 (6 un) × R$\u00a040,00",
      "2 × Fardo 6 (6 un) · R$\u00a040,00",
    ],
    [
      "a combo line",
      { productId: "skol", qty: 2, value: 7, comboId: "kit" },
      "Skol Lata 350ml",
      "2 un × R$\u00a03,50 · combo Kit churrasco",
      "2 un × R$\u00a03,50 · combo Kit churrasco",
    ],
    ["a combo no longer known", { productId: "skol", qty: 1, value: 4, comboId: "apagado" }, "Skol Lata 350ml", "1 un × R$\u00a04,00", "1 un × R$\u00a04,00"],
    ["a removed product", { productId: "sumiu", qty: 1, value: 9 }, "Produto removido", "1 un × R$\u00a09,00", "1 un × R$\u00a09,00"],
  ])("%s", (_case, item, name, printDetail, screenDetail) => {
    expect(line(item)).toMatchObject({ name, printDetail, screenDetail });
  });
});

describe("the receipt's heading, payments and footer", () => {
  it.each([
    ["58", "58"],
    ["80", "80"],
    ["x", "80"],
    [undefined, "80"],
  ])("paperWidth %s prints on %s mm", (paperWidth, paper) => {
    expect(receiptContent(source([{ productId: "skol", qty: 1, value: 4 }], { printerSettings: { paperWidth } })).paper).toBe(paper);
  });

  it.each([
    ["   ", "Obrigado pela preferência!"],
    [undefined, "Obrigado pela preferência!"],
    ["  Volte sempre!  ", "Volte sempre!"],
  ])("footer %j prints %j", (footerMessage, footer) => {
    expect(receiptContent(source([{ productId: "skol", qty: 1, value: 4 }], { printerSettings: { footerMessage } })).footer).toBe(footer);
  });

  it("names the store, the sale, the local date, the customer, the operator and each payment", () => {
    const sold = source([{ productId: "skol", qty: 1, value: 4, customerId: "ana", operatorName: "Bruno" }], {
      storeName: "  Adega do Zé ",
      storeAddress: " Rua A, 10 ",
      storeCnpj: "12.345.678/0001-90",
      storePhone: " (11) 99999-0000 ",
    });
    sold.sale.payments = [
      { method: "pix", value: 3 },
      { method: "permuta", value: 1 },
    ];
    const receipt = receiptContent(sold);
    expect(receipt).toMatchObject({
      title: "Adega do Zé",
      address: "Rua A, 10",
      contact: "CNPJ 12.345.678/0001-90 · (11) 99999-0000",
      number: "123XYZ",
      date: "16/12/2026",
      time: "18:05",
      customer: "Ana Souza",
      operator: "Bruno",
      payments: [{ label: "PIX", value: 3 }, { label: "Outro", value: 1 }],
    });
  });

  it("falls back to “Quintavo”, leaves out what is blank and an unknown customer", () => {
    const receipt = receiptContent(source([{ productId: "skol", qty: 1, value: 4, customerId: "removido" }], { storeName: "  ", storePhone: "(11) 1234-5678" }));
    expect(receipt).toMatchObject({ title: "Quintavo", address: "", contact: "(11) 1234-5678", customer: null, operator: null });
  });
});
