import { describe, expect, it } from "vitest";
import { ifoodOrderSummary, ifoodOrdersNewestFirst } from "./ifoodOrderSummary";

describe("ifoodOrderSummary", () => {
  const none = { lines: [], observations: "", changeFor: null };
  const line = (label: string, options: string[] = [], observations = "") => ({ label, options, observations });
  it.each([
    [
      "a full order",
      { displayId: "7781", customer: { name: "Bia" }, items: [{ quantity: 2, name: "Skol Lata" }, { quantity: 1, name: "Gelo" }], total: { orderAmount: 31.5 } },
      { code: "7781", customer: "Bia", items: "2x Skol Lata · 1x Gelo", total: 31.5, ...none, lines: [line("2x Skol Lata"), line("1x Gelo")] },
    ],
    [
      "options, observations and the change asked for",
      {
        displayId: "4410",
        items: [
          { quantity: 1, name: "Caipirinha", observations: " pouco açúcar ", options: [{ quantity: 1, name: "Limão" }, { quantity: 2, name: "Gelo extra" }, { price: 1 }] },
          { quantity: 2, name: "Heineken 600ml", options: "x" },
        ],
        observations: "Interfone quebrado, ligar",
        payments: { methods: [{ method: "CREDIT", type: "ONLINE" }, { method: "CASH", type: "OFFLINE", value: 58.4, cash: { changeFor: 100 } }] },
        total: { orderAmount: 58.4 },
      },
      {
        code: "4410",
        customer: "Cliente iFood",
        items: "1x Caipirinha · 2x Heineken 600ml",
        lines: [line("1x Caipirinha", ["1x Limão", "2x Gelo extra"], "pouco açúcar"), line("2x Heineken 600ml")],
        observations: "Interfone quebrado, ligar",
        changeFor: 100,
        total: 58.4,
      },
    ],
    ["cash without change", { payments: { methods: [{ method: "CASH", cash: { changeFor: 0 } }, { cash: { changeFor: "" } }] } }, { code: "F00D42", customer: "Cliente iFood", items: "", total: null, ...none }],
    ["one without customer or display id", { items: [{ quantity: 3, name: "Água" }] }, { code: "F00D42", customer: "Cliente iFood", items: "3x Água", total: null, ...none, lines: [line("3x Água")] }],
    ["a text", "pedido", { code: "F00D42", customer: "Cliente iFood", items: "", total: null, ...none }],
    ["null", null, { code: "F00D42", customer: "Cliente iFood", items: "", total: null, ...none }],
    ["odd shapes", { customer: "Bia", items: "x", total: 12, payments: [1], observations: 5 }, { code: "F00D42", customer: "Cliente iFood", items: "", total: null, ...none, observations: "5" }],
  ])("reads %s", (_case, raw, summary) => {
    expect(ifoodOrderSummary(raw, "9c1e-77-f00d42")).toEqual(summary);
  });

  it("lists the newest first", () => {
    const order = (id: string, receivedAt: string) => ({ id, ifoodOrderId: id, raw: null, status: "pendente", receivedAt });
    expect(ifoodOrdersNewestFirst([order("a", "2026-12-16T10:00:00Z"), order("b", "2026-12-16T11:00:00Z")]).map((o) => o.id)).toEqual(["b", "a"]);
  });
});
