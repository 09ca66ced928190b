process.env.TZ = "America/Sao_Paulo";
import { describe, expect, it } from "vitest";
import type { Product } from "../../domain/records";
import { catalogStats, filterCatalog } from "./catalogFilters";
import { deliveryFigures, deliveryInsights, matchesOrderSearch, operationScore } from "./deliveryFigures";
import { deliveryOrderText } from "./deliveryOrderText";
import { nextDeliveryStatus } from "./deliveryStatus";
import { unitsByProduct } from "../../domain/orderUnits";
import { freePublicCode } from "../../domain/publicCode";
import { clockCases } from "./testing/clockCases";
import { deliveryOrder as order } from "./testing/deliveryOrder";

clockCases("America/Sao_Paulo");

const product = (id: string, qty: number, fields: Partial<Product> = {}) => ({ id, brand: "Marca", name: id, qty, minStock: null, packages: [], ...fields }) as Product;

describe("deliveryOrderText", () => {
  it("writes a delivery order line by line", () => {
    expect(deliveryOrderText(order({ notes: "Sem gelo extra" }))).toBe(
      "🛵 NOVO PEDIDO #004321\nCliente: Ana\nTelefone: 11988887777\nRua das Flores, 12, Campinas\n\n" +
        "2x Fardo 12 — R$ 39.90\n1x Gelo 5kg — R$ 5.00\n\nSubtotal: R$ 44.90\nEntrega: R$ 5.00\nTotal: R$ 49.90\n" +
        "Pagamento: Pix\nObservação: Sem gelo extra",
    );
  });

  it("writes a pickup without notes, a missing item total as 0", () => {
    const pickup = order({ fulfillment: "pickup", deliveryFee: 0, items: [{ productId: "x", name: "Vinho", quantity: 1, unitPrice: 30 } as never] });
    expect(deliveryOrderText(pickup)).toBe(
      "🛵 NOVO PEDIDO #004321\nCliente: Ana\nTelefone: 11988887777\nRetirada no local\n\n1x Vinho — R$ 0.00\n\n" +
        "Subtotal: R$ 44.90\nEntrega: R$ 0.00\nTotal: R$ 49.90\nPagamento: Pix",
    );
  });
});

describe("order units and the status flow", () => {
  it("sums an order's units per product: 2 + 3 of one product, 2 packs of 6", () => {
    const units = unitsByProduct(
      order({
        items: [
          { productId: "a", name: "A", quantity: 2, unitPrice: 1, total: 2 },
          { productId: "b", name: "B", quantity: 2, unitsPerPresentation: 6, unitPrice: 6, total: 12 },
          { productId: "a", name: "A", quantity: 3, unitPrice: 1, total: 3 },
        ],
      }),
    );
    expect([...units]).toEqual([["a", 5], ["b", 12]]);
  });

  it.each([
    ["novo", "confirmado"],
    ["confirmado", "separando"],
    ["separando", "pronto"],
    ["pronto", "em_entrega"],
    ["em_entrega", "entregue"],
    ["entregue", null],
    ["cancelado", null],
  ])("%s moves to %s", (status, next) => expect(nextDeliveryStatus(status)).toBe(next));
});

describe("public codes", () => {
  it.each([
    [[], 1_765_000_000_042, "000042"],
    [["000042"], 1_765_000_000_042, "000043"],
    [["999999", "000000"], 1_765_000_999_999, "000001"],
  ])("taken %j at %d → %s", (taken, now, code) => expect(freePublicCode(taken, now)).toBe(code));
});

describe("the module's figures", () => {
  it("counts delivered and active orders, revenue and ticket, and the three insights", () => {
    const orders = [
      order({ id: "1", status: "entregue", total: 40 }),
      order({ id: "2", status: "entregue", total: 60 }),
      order({ id: "3", status: "cancelado", total: 99 }),
      order({ id: "4", status: "novo" }),
    ];
    const f = deliveryFigures(orders);
    expect([f.delivered.length, f.active.length, f.revenue, f.ticket]).toEqual([2, 1, 100, 50]);
    const insights = deliveryInsights(orders, [product("a", 0), product("b", 5), product("c", 6), product("d", 8, { minStock: 10 })], f.ticket);
    expect(insights.map((i) => [i.tone, i.title])).toEqual([
      ["blue", "1 pedido aguardando"],
      ["red", "3 produtos com estoque baixo"],
      ["purple", "Sugestão inteligente"],
    ]);
    expect(insights[2].text).toBe("Crie um cupom acima de R$\u00a062,50 para elevar o ticket médio.");
    expect(deliveryInsights([], [product("c", 6)], 0).map((i) => [i.tone, i.text])).toEqual([
      ["blue", "Sua operação está em dia."],
      ["green", "Catálogo disponível para vender."],
      ["purple", "Faça pedidos de teste para gerar recomendações."],
    ]);
    expect([operationScore(0), operationScore(5), operationScore(20)]).toEqual([100, 85, 72]);
  });

  it("searches the board by code, customer and phone", () => {
    expect(["0043", "ANA", "98888", "Bia"].map((s) => matchesOrderSearch(order(), s))).toEqual([true, true, true, false]);
  });
});

describe("the delivery catalogue", () => {
  const products = [product("zero", 0), product("low", 3), product("ok", 9), product("pack", 20, { packages: [{ id: "p" }] as never }), product("neg", -1)];

  it.each([
    ["all", ["zero", "low", "ok", "pack", "neg"]],
    ["available", ["low", "ok", "pack"]],
    ["low", ["low"]],
    ["packs", ["pack"]],
    ["unavailable", ["zero", "neg"]],
  ] as const)("filter %s", (filter, ids) => expect(filterCatalog(products, filter, "").map((p) => p.id)).toEqual(ids));

  it("counts a product at 0 as low in its figure, though the filter leaves it out; searches brand and name", () => {
    expect(catalogStats(products)).toEqual({ published: 3, withPacks: 1, low: 3, unavailable: 2 });
    expect(filterCatalog(products, "all", "MARCA LOW").map((p) => p.id)).toEqual(["low"]);
  });
});
