import { describe, expect, it } from "vitest";
import type { Movement, Product } from "./records";
import { buildReportCsv } from "./reportCsv";

const productById = new Map<string, Product>([
  ["p1", { id: "p1", brand: "Skol", name: "Lata" } as Product],
  ["p2", { id: "p2", brand: "", name: "Gelo" } as Product],
]);
const line = (fields: Partial<Movement>): Movement =>
  ({ id: "m", type: "saida", productId: "p1", qty: 1, value: 5, date: "2026-03-10T15:30:00.000Z", saleId: "s1",
    unitsPerPresentation: 1, presentationName: null, presentationQty: null, customerId: null, ...fields }) as Movement;

describe("buildReportCsv", () => {
  it("writes the six sections", () => {
    const text = buildReportCsv({
      periodLabel: "Últimos 7 dias",
      stats: { receita: 1234.565, cmv: 600, totalDespesas: 100.1, lucroLiquido: 534.465, margem: 43.25 },
      paymentTotals: new Map([["pix", 100], ["dinheiro", 0], ["credito", 20.5], ["outro", 3]]),
      paymentLabels: { dinheiro: "Dinheiro", credito: "Crédito", pix: "PIX" },
      topProducts: [{ productId: "p2", qty: 7, value: 14 }, { productId: "gone", qty: 1, value: 2 }],
      productById,
      salesDetail: [
        line({ id: "a", qty: 24, value: 60, presentationName: "Fardo 12", presentationQty: 2, unitsPerPresentation: 12, customerId: "c1" }),
        line({ id: "b", qty: 12, value: 30, presentationName: "Fardo 12", presentationQty: 1, unitsPerPresentation: 12, saleId: "s2" }),
        line({ id: "c", productId: "p2", qty: 6, value: 91, presentationName: "Caixa", presentationQty: null, unitsPerPresentation: 6, saleId: null }),
        line({ id: "d", qty: 3, value: 9, saleId: "s3" }),
      ],
      customerById: new Map([["c1", { name: "Maria" }]]),
      paymentsBySale: { s1: [{ method: "pix" }, { method: "cheque" }], c: [{ method: "credito" }] },
    });
    const rows = text.split("\r\n");
    expect(rows.slice(0, 26)).toEqual([
      "Relatório Quintavo;Últimos 7 dias",
      "",
      "Vendas por apresentação",
      "Produto-base;Apresentação;Fardos/packs vendidos;Unidades físicas;Faturamento",
      " Gelo;Caixa;0;6;91.00",
      "Skol Lata;Fardo 12;3;36;90.00",
      "",
      "Resumo",
      "Faturamento;1234.57",
      "CMV;600.00",
      "Despesas;100.10",
      "Lucro líquido;534.47",
      "Margem (%);43.3",
      "",
      "Vendas por forma de pagamento",
      "Crédito;20.50",
      "PIX;100.00",
      "",
      "Produtos mais vendidos",
      "Produto;Quantidade;Valor",
      " Gelo;7;14.00",
      "Produto removido;1;2.00",
      "",
      "Detalhamento das vendas",
      "Data;Produto;Apresentação;Apresentações vendidas;Unidades físicas;Valor;Forma de pagamento;Cliente",
      expect.stringMatching(/^"10\/03\/2026, \d\d:30:00";Skol Lata;Fardo 12;2;24;60\.00;PIX \+ outro;Maria$/),
    ]);
    expect(rows.slice(26).map((r) => r.replace(/^"[^"]*";/, ""))).toEqual([
      "Skol Lata;Fardo 12;1;12;30.00;Não informado;",
      " Gelo;Caixa;6;6;91.00;Crédito;",
      "Skol Lata;Unidade;3;3;9.00;Não informado;",
      "",
    ]);
  });
});
