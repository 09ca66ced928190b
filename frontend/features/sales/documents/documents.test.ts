import { readFileSync } from "node:fs";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import type { Movement, Product } from "../../../domain/records";
import { setLogoFetch } from "../../../ui/documents/logo";
import { readPdf } from "../../../testing/readPdf";
import {
  docCustomerLabel,
  docPaymentsLabel,
  docProductLabel,
  docQuantityLabel,
  docSaleNumber,
  type DocSale,
} from "../../../domain/labels";
import { buildSaleReceiptPdf } from "./saleReceiptPdf";
import { buildSalesDetailCsv } from "./salesDetailCsv";
import { buildSalesReportPdf } from "./salesReportPdf";

const logoBytes = readFileSync(new URL("../../../ui/assets/logo.png", import.meta.url));
beforeAll(() => setLogoFetch(async () => new Response(logoBytes, { headers: { "content-type": "image/png" } })));
afterAll(() => setLogoFetch(null));

const product = (id: string, brand: string, name: string, unit = "un") => ({ id, brand, name, unit }) as Product;
const productById = new Map<string, Product>([
  ["p1", product("p1", "Skol", "Lata 350ml")],
  ["p2", product("p2", "", "CERVEJA – “PREMIUM” 🍺")],
  ["p3", product("p3", "Casa", "Queijo", "kg")],
]);
const customerById = new Map([["c1", { name: "Maria Souza" }], ["c2", { name: "" }]]);

const line = (fields: Partial<Movement>): Movement =>
  ({ id: "m", type: "saida", productId: "p1", qty: 1, value: 5, date: "2026-03-10T15:30:00.000Z", unitsPerPresentation: 1,
    presentationName: null, presentationQty: null, customerId: null, operatorName: null, comboId: null, ...fields }) as Movement;

const packSale: DocSale = {
  id: "venda-abc123",
  date: "2026-03-10T15:30:00.000Z",
  total: 65,
  items: [
    line({ qty: 24, value: 60, presentationName: "Fardo 12", presentationQty: 2, unitsPerPresentation: 12, operatorName: "Ana", customerId: "c1" }),
    line({ productId: "p2", qty: 1, value: 5 }),
  ],
  payments: [{ method: "pix", value: 40 }, { method: "dinheiro", value: 25 }],
};

describe("the labels of the sales documents", () => {
  it.each([
    [productById.get("p1"), "Skol Lata 350ml"],
    [{ brand: "", name: " Água " } as Product, "Água"],
    [undefined, "Produto removido"],
  ])("product %#", (p, expected) => expect(docProductLabel(p)).toBe(expected));

  it.each([
    ["c1", "Maria Souza"],
    ["c2", "Cliente removido"],
    ["gone", "Cliente removido"],
    [null, "Consumidor final"],
  ])("customer %j", (customerId, expected) =>
    expect(docCustomerLabel({ ...packSale, items: [line({ customerId })] }, customerById)).toBe(expected));

  it.each([
    [[{ method: "pix", value: 1 }, { method: "credito", value: 2 }, { method: "cheque", value: 3 }], "PIX + Crédito + Outro"],
    [[], "Não informado"],
    [undefined, "Não informado"],
  ])("payments %#", (payments, expected) => expect(docPaymentsLabel({ ...packSale, payments })).toBe(expected));

  it.each([
    [line({ qty: 24, presentationName: "Fardo 12", presentationQty: 2 }), productById.get("p1"), "2 Fardo 12"],
    [line({ qty: 12, presentationName: "Fardo 12", presentationQty: null }), productById.get("p1"), "12 Fardo 12"],
    [line({ qty: 1.5 }), productById.get("p3"), "1,5 kg"],
    [line({ qty: 2 }), undefined, "2 un"],
  ])("quantity %#", (item, p, expected) => expect(docQuantityLabel(item, p)).toBe(expected));

  it.each([
    [{ id: "venda-abc123" }, "ABC123"],
    [{ id: "x1" }, "X1"],
    [{ id: "" }, "------"],
    [{}, "------"],
  ])("sale number of %j", (sale, expected) => expect(docSaleNumber(sale)).toBe(expected));
});

const receipt = (sale: DocSale, customer: { name: string; phone: string | null } | null) =>
  buildSaleReceiptPdf({ sale, productById, customer, storeName: "Adega Central", storeAddress: "Rua A, 10", storeCnpj: "12.345", storePhone: "(11) 4000" });

describe("buildSaleReceiptPdf", () => {
  it("prints the pack line, the customer with phone and the payments", async () => {
    const [page, ...more] = await readPdf(await receipt(packSale, { name: "Maria Souza", phone: "(11) 98888-7777" }));
    expect(more).toHaveLength(0);
    expect(page.images).toBe(1);
    for (const text of ["COMPROVANTE", "VENDA CONCLUÍDA", "VENDA #ABC123", "Operador: Ana", "CLIENTE", "Maria Souza",
      "(11) 98888-7777", "Skol Lata 350ml", "2 x 12 un", "R$ 30,00", "R$ 60,00", "PAGAMENTO", "PIX", "R$ 40,00",
      "Dinheiro", "TOTAL PAGO", "R$ 65,00", 'CERVEJA - "PREMIUM"', "Obrigado pela preferência. Guarde este comprovante.",
      "Venda #ABC123", "CNPJ 12.345 | (11) 4000", "Rua A, 10"]) {
      expect(page.text).toContain(text);
    }
  });

  it("leaves out the customer box, the phone and the payments when there are none", async () => {
    const [withoutCustomer] = await readPdf(await receipt({ ...packSale, id: undefined, payments: [] }, null));
    expect(withoutCustomer.text).toContain("VENDA #------");
    expect(withoutCustomer.text).toContain("Venda #------");
    expect(withoutCustomer.text).not.toContain("CLIENTE");
    expect(withoutCustomer.text).not.toContain("PAGAMENTO");
    const [noPhone] = await readPdf(await receipt(packSale, { name: "João", phone: "  " }));
    expect(noPhone.text).toContain("João");
    expect(noPhone.text).not.toContain("98888");
  });
});

const manySales = (count: number): DocSale[] =>
  Array.from({ length: count }, (_, i) => ({
    id: `venda-${String(i).padStart(6, "0")}`,
    date: "2026-03-10T15:30:00.000Z",
    total: 10,
    items: [line({ value: 10, qty: 2, operatorName: i % 2 ? "Ana" : null, customerId: "c1" })],
    payments: [{ method: "debito", value: 10 }],
  }));

const report = (sales: DocSale[]) =>
  buildSalesReportPdf({ sales, productById, customerById, periodLabel: "Últimos 7 dias", filtersLabel: "", storeName: "Adega Central" });

describe("buildSalesReportPdf", () => {
  it("runs over three pages, each with its label, the later ones with the store-name line", async () => {
    const pages = await readPdf(await report(manySales(58)));
    expect(pages).toHaveLength(3);
    pages.forEach((page, i) => {
      expect(page.text).toContain(`Página ${i + 1}`);
      expect(page.text).toContain("RELATÓRIO DE VENDAS");
      expect(page.images).toBe(1);
      if (i > 0) expect(page.text).toContain("Adega Central · Relatório detalhado");
      else expect(page.text).not.toContain("Relatório detalhado");
    });
    expect(pages[0].text).toContain("Últimos 7 dias");
    expect(pages[0].text).toContain("Filtros: Nenhum");
    expect(pages[0].text).toContain("Últimos 7 dias 58 116 R$ 580,00");
    expect(pages[2].text).toMatch(/10\/03\/2026\n#000057/);
  });

  it("keeps one row for an empty selection", async () => {
    const pages = await readPdf(await report([]));
    expect(pages).toHaveLength(1);
    expect(pages[0].text).toContain("Nenhuma venda encontrada para os filtros selecionados.");
    expect(pages[0].text).toContain("Página 1");
  });
});

describe("buildSalesDetailCsv", () => {
  it("writes the heading block and one row per item", () => {
    const text = buildSalesDetailCsv({ sales: [packSale], productById, customerById, periodLabel: "Hoje", filtersLabel: null });
    const rows = text.split("\r\n");
    expect(rows.slice(0, 6)).toEqual([
      "Relatório detalhado de vendas;Hoje",
      "Filtros aplicados;Nenhum",
      "Quantidade de vendas;1",
      "Faturamento;65.00",
      "",
      "Data;Venda;Cliente;Vendedor;Produto;Apresentação/quantidade;Valor do item;Total da venda;Pagamento",
    ]);
    expect(rows[6]).toMatch(/^"10\/03\/2026, \d\d:30:00";#ABC123;Maria Souza;Ana;Skol Lata 350ml;2 Fardo 12;60\.00;65\.00;PIX \+ Dinheiro$/);
    expect(rows[7]).toContain(";CERVEJA – “PREMIUM” 🍺;1 un;5.00;");
    expect(rows[8]).toBe("");
    expect(rows).toHaveLength(9);
  });
});
