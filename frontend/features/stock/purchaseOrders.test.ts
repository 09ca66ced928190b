import { describe, expect, it } from "vitest";
import type { Supplier } from "../../domain/records";
import { product } from "../../domain/derived/testing/records";
import type { ReorderSuggestion } from "../../domain/insights";
import { daysUntilEmptyText, NO_SUPPLIER, productLabel, purchaseOrders, purchaseOrderText, signalCount } from "./purchaseOrders";

const entry = (id: string, supplierText: string | null, suggestedQty: number, estimatedCost: number, unit = "un"): ReorderSuggestion => ({
  product: product({ id, brand: "Marca", name: `Item ${id}`, supplier: supplierText, unit }),
  avgDaily: 1,
  daysUntilEmpty: 2,
  suggestedQty,
  estimatedCost,
});
const supplier = (name: string, phone = ""): Supplier => ({
  id: name, name, contactName: "", phone, email: "", document: "", address: "", paymentTerms: "", notes: "",
  active: false, createdAt: "", updatedAt: "",
});

describe("purchase orders", () => {
  it("writes a two-item order byte for byte", () => {
    const text = purchaseOrderText({
      supplierName: "Distribuidora Central",
      items: [entry("1", "x", 24, 120.5), entry("2", "x", 6, 1234.56, "")],
      estimatedCost: 1355.06,
    });
    expect(text).toBe(
      "*PEDIDO DE COMPRA \u2014 QUINTAVO*\n\nFornecedor: Distribuidora Central\n\n" +
        "\u2022 Marca Item 1 \u2014 24 un \u00b7 custo estimado R$\u00a0120,50\n" +
        "\u2022 Marca Item 2 \u2014 6 un \u00b7 custo estimado R$\u00a01.234,56\n\n" +
        "*Custo estimado: R$\u00a01.355,06*\n\nPor favor, confirme disponibilidade e prazo de entrega.",
    );
    expect(text.endsWith("\n")).toBe(false);
  });

  it("groups by exact name in first-seen order; case variants both find the register entry, an accent variant none", () => {
    const register = [supplier("São João", "11999990000"), supplier("Outro")];
    const orders = purchaseOrders(
      [entry("1", "São João", 1, 10), entry("2", null, 1, 5), entry("3", "SÃO JOÃO ", 2, 20), entry("4", "Sao Joao", 1, 1), entry("5", "São João", 1, 0.5), entry("6", "  ", 1, 2)],
      register,
    );
    expect(orders.map((o) => [o.supplierName, o.items.map((i) => i.product.id), o.estimatedCost, o.supplier?.name ?? null])).toEqual([
      ["São João", ["1", "5"], 10.5, "São João"],
      [NO_SUPPLIER, ["2", "6"], 7, null],
      ["SÃO JOÃO", ["3"], 20, "São João"],
      ["Sao Joao", ["4"], 1, null],
    ]);
  });

  it("a register entry named like the no-supplier group matches it", () => {
    expect(purchaseOrders([entry("1", "", 1, 1)], [supplier(" sem fornecedor definido ")])[0].supplier?.name).toBe(" sem fornecedor definido ");
  });

  it.each([
    [null, "sem histórico"],
    [0, "menos de 1 dia"],
    [0.4, "menos de 1 dia"],
    [1, "1 dias"],
    [2.1, "3 dias"],
  ])("days until empty of %j", (days, text) => expect(daysUntilEmptyText(days)).toBe(text));

  it.each([
    [{ brand: "  Ypióca", name: "Prata " }, "Ypióca Prata"],
    [{ brand: "", name: "Gelo" }, "Gelo"],
    [{ brand: null, name: null }, ""],
  ])("label %#", (p, text) => expect(productLabel(p as never)).toBe(text));

  it("counts reorder, stale, low margin and hot only", () => {
    const list = (n: number) => Array.from({ length: n }, () => ({}) as never);
    expect(signalCount({ reorder: list(2), stale: list(3), lowMargin: list(1), hot: list(4) })).toBe(10);
  });
});
