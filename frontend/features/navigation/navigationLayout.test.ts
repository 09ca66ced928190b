import { describe, expect, it } from "vitest";
import {
  defaultNavigationLayout,
  navigationLayoutKey,
  normalizeNavigationLayout,
  parseNavigationLayout,
} from "./navigationLayout";
import { navigationTabs } from "./navigationTabs";
import { tabPermissions } from "../../domain/tabs";

const defaultOrder = navigationTabs.map((t) => t.id);
const defaultPrimary = ["dashboard", "caixa", "vendas", "estoque", "clientes"];

describe("navigation tabs", () => {
  it("lists sixteen tabs and a permission for each, settings included", () => {
    expect(defaultOrder).toEqual([
      "delivery", "dashboard", "caixa", "vendas", "estoque", "oportunidades", "relatorios", "fornecedores",
      "contas", "recebiveis", "despesas", "orcamentos", "combos", "clientes", "categorias", "pedidos",
    ]);
    expect(Object.keys(tabPermissions).sort()).toEqual([...defaultOrder, "config"].sort());
    expect(tabPermissions.config).toBe("settings");
    expect([tabPermissions.contas, tabPermissions.despesas]).toEqual(["financial", "financial"]);
  });
});

describe("normalizeNavigationLayout", () => {
  it.each([
    ["null", null, defaultOrder, defaultPrimary],
    ["garbage", "x", defaultOrder, defaultPrimary],
    ["an order that is not a list", { order: "vendas", primaryIds: ["vendas"] }, defaultOrder, ["vendas"]],
    [
      "an unknown id, a repeated id and three tabs missing",
      { order: ["pedidos", "nope", "caixa", "pedidos", ...defaultOrder.slice(0, 12).filter((id) => id !== "caixa")], primaryIds: ["caixa"] },
      ["pedidos", "caixa", ...defaultOrder.slice(0, 12).filter((id) => id !== "caixa"), "combos", "clientes", "categorias"],
      ["caixa"],
    ],
    ["an empty primary list", { order: defaultOrder, primaryIds: [] }, defaultOrder, defaultPrimary],
    ["only unknown primary ids", { order: defaultOrder, primaryIds: ["config", "x", 3] }, defaultOrder, defaultPrimary],
    ["no primary list", { order: [...defaultOrder].reverse() }, [...defaultOrder].reverse(), defaultPrimary],
    ["primary ids kept in their stored order", { primaryIds: ["pedidos", "delivery", "pedidos"] }, defaultOrder, ["pedidos", "delivery"]],
  ])("%s", (_name, input, order, primaryIds) => {
    expect(normalizeNavigationLayout(input)).toEqual({ order, primaryIds });
  });

  it("always answers all sixteen tabs once", () => {
    const layout = normalizeNavigationLayout({ order: ["vendas", "vendas", "vendas"] });
    expect(layout.order).toHaveLength(16);
    expect(new Set(layout.order).size).toBe(16);
    expect(layout.order[0]).toBe("vendas");
  });
});

describe("the stored layout", () => {
  it("keeps its key and falls back to the default on missing or unparsable text", () => {
    expect(navigationLayoutKey).toBe("quintavo-navigation-layout");
    expect(defaultNavigationLayout).toEqual({ order: defaultOrder, primaryIds: defaultPrimary });
    expect(parseNavigationLayout(null)).toEqual(defaultNavigationLayout);
    expect(parseNavigationLayout("{not json")).toEqual(defaultNavigationLayout);
    const stored = { order: ["pedidos", ...defaultOrder.filter((id) => id !== "pedidos")], primaryIds: ["pedidos"] };
    expect(parseNavigationLayout(JSON.stringify(stored))).toEqual(stored);
  });
});
