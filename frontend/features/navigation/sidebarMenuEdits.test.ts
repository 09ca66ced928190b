import { describe, expect, it } from "vitest";
import { defaultNavigationLayout, normalizeNavigationLayout } from "./navigationLayout";
import { dropTab, moveTab, primaryCountLabel, togglePrimary } from "./sidebarMenuEdits";

const layout = normalizeNavigationLayout(null);
const first4 = (l: { order: string[] }) => l.order.slice(0, 4);

describe("the sidebar menu editor's edits", () => {
  it("ticks a tab onto the end of the primary group and unticks it", () => {
    const ticked = togglePrimary(layout, "pedidos");
    expect(ticked.primaryIds).toEqual([...defaultNavigationLayout.primaryIds, "pedidos"]);
    expect(togglePrimary(ticked, "caixa").primaryIds).toEqual(["dashboard", "vendas", "estoque", "clientes", "pedidos"]);
  });

  it("unticking the last primary tab brings back the five defaults once normalised", () => {
    const one = normalizeNavigationLayout({ primaryIds: ["vendas"] });
    expect(normalizeNavigationLayout(togglePrimary(one, "vendas")).primaryIds).toEqual(defaultNavigationLayout.primaryIds);
  });

  it.each([
    ["up from the second row", "dashboard", -1, ["dashboard", "delivery", "caixa", "vendas"]],
    ["down from the first row", "delivery", 1, ["dashboard", "delivery", "caixa", "vendas"]],
    ["up from the first row does nothing", "delivery", -1, ["delivery", "dashboard", "caixa", "vendas"]],
  ] as const)("moves %s", (_name, id, direction, order) => {
    expect(first4(moveTab(layout, id, direction))).toEqual(order);
  });

  it("moving down from the last row does nothing", () => {
    expect(moveTab(layout, "pedidos", 1)).toBe(layout);
  });

  it.each([
    ["downwards, to the index the target had", "delivery", "vendas", ["dashboard", "caixa", "vendas", "delivery"]],
    ["upwards, before the target", "vendas", "delivery", ["vendas", "delivery", "dashboard", "caixa"]],
  ] as const)("drops %s", (_name, dragged, target, order) => {
    expect(first4(dropTab(layout, dragged, target))).toEqual(order);
  });

  it("a drop on its own row or without an id changes nothing", () => {
    expect(dropTab(layout, "caixa", "caixa")).toBe(layout);
    expect(dropTab(layout, "", "caixa")).toBe(layout);
    expect(dropTab(layout, null, "caixa")).toBe(layout);
    expect(dropTab(layout, "nope", "caixa")).toBe(layout);
  });

  it("counts the primary tabs", () => {
    expect([primaryCountLabel(1), primaryCountLabel(5), primaryCountLabel(0)]).toEqual([
      "1 aba principal", "5 abas principais", "0 abas principais",
    ]);
  });
});
