import { describe, expect, it } from "vitest";
import { ifoodOrderSummary, ifoodOrdersNewestFirst } from "./ifoodOrderSummary";

describe("ifoodOrderSummary", () => {
  it.each([
    [
      "a full order",
      { displayId: "7781", customer: { name: "Bia" }, items: [{ quantity: 2, name: "Skol Lata" }, { quantity: 1, name: "Gelo" }], total: { orderAmount: 31.5 } },
      { code: "7781", customer: "Bia", items: "2x Skol Lata · 1x Gelo", total: 31.5 },
    ],
    ["one without customer or display id", { items: [{ quantity: 3, name: "Água" }] }, { code: "F00D42", customer: "Cliente iFood", items: "3x Água", total: null }],
    ["a text", "pedido", { code: "F00D42", customer: "Cliente iFood", items: "", total: null }],
    ["null", null, { code: "F00D42", customer: "Cliente iFood", items: "", total: null }],
    ["odd shapes", { customer: "Bia", items: "x", total: 12 }, { code: "F00D42", customer: "Cliente iFood", items: "", total: null }],
  ])("reads %s", (_case, raw, summary) => {
    expect(ifoodOrderSummary(raw, "9c1e-77-f00d42")).toEqual(summary);
  });

  it("lists the newest first", () => {
    const order = (id: string, receivedAt: string) => ({ id, ifoodOrderId: id, raw: null, status: "pendente", receivedAt });
    expect(ifoodOrdersNewestFirst([order("a", "2026-12-16T10:00:00Z"), order("b", "2026-12-16T11:00:00Z")]).map((o) => o.id)).toEqual(["b", "a"]);
  });
});
