import { describe, expect, it } from "vitest";
import { defaultNavigationLayout, normalizeNavigationLayout } from "./navigationLayout";
import { navigationTabs } from "./navigationTabs";
import { defaultShortcuts } from "./shortcuts";
import { firstSidebarTab, operatorCardLines, sidebarGroups, tabDot, tabTooltip } from "./sidebarGroups";

const ids = (tabs: { id: string }[]) => tabs.map((t) => t.id);
const all = () => true;

describe("sidebarGroups", () => {
  it("splits the default layout into the five primary tabs and the rest under Mais", () => {
    const g = sidebarGroups(defaultNavigationLayout, all, "vendas", false);
    expect(ids(g.primary)).toEqual(["dashboard", "caixa", "vendas", "estoque", "clientes"]);
    expect(ids(g.more)).toHaveLength(11);
    expect(g).toMatchObject({ moreActive: false, moreUnfolded: false });
  });

  it("lists the primary tabs in layout order, not in the order they were ticked", () => {
    const layout = normalizeNavigationLayout({ order: ["clientes", "vendas"], primaryIds: ["vendas", "clientes"] });
    expect(ids(sidebarGroups(layout, all, "vendas", false).primary)).toEqual(["clientes", "vendas"]);
  });

  it("drops the tabs the operator may not open", () => {
    const g = sidebarGroups(defaultNavigationLayout, (p) => p !== "financial", "vendas", false);
    expect([...ids(g.primary), ...ids(g.more)]).not.toContain("contas");
    expect([...ids(g.primary), ...ids(g.more)]).not.toContain("despesas");
    expect(ids(g.primary).length + ids(g.more).length).toBe(14);
    const none = sidebarGroups(defaultNavigationLayout, () => false, "vendas", true);
    expect([none.primary, none.more]).toEqual([[], []]);
  });

  it("unfolds Mais when the user did or when the active tab is in it", () => {
    expect(sidebarGroups(defaultNavigationLayout, all, "pedidos", false)).toMatchObject({ moreActive: true, moreUnfolded: true });
    expect(sidebarGroups(defaultNavigationLayout, all, "vendas", true)).toMatchObject({ moreActive: false, moreUnfolded: true });
  });
});

describe("firstSidebarTab", () => {
  const holds = (...held: string[]) => (p: string) => held.includes(p);
  const onlyStock = normalizeNavigationLayout({ order: defaultNavigationLayout.order, primaryIds: ["estoque"] });
  it.each([
    ["a cashier on the default layout", defaultNavigationLayout, holds("dashboard", "sales", "customers", "quotes", "cash"), "dashboard"],
    ["a stock clerk on the default layout", defaultNavigationLayout, holds("stock"), "estoque"],
    ["a cashier whose primary group shows nothing he may open", onlyStock, holds("sales", "cash"), "delivery"],
    ["an operator who may open no tab", defaultNavigationLayout, holds("settings"), null],
  ] as const)("%s", (_name, layout, can, tab) => {
    expect(firstSidebarTab(layout, can)).toBe(tab);
  });
});

describe("the tab button's texts", () => {
  const tab = (id: string) => navigationTabs.find((t) => t.id === id)!;
  it.each([
    ["estoque", defaultShortcuts, "Estoque · Atalho 4"],
    ["pedidos", defaultShortcuts, "Pedidos"],
    ["delivery", defaultShortcuts, "Orvane"],
    ["pedidos", { ...defaultShortcuts, pedidos: "p" }, "Pedidos · Atalho P"],
    ["contas", { ...defaultShortcuts, contas: null }, "Contas a Pagar"],
    ["caixa", { ...defaultShortcuts, caixa: "F2" }, "Caixa · Atalho F2"],
  ] as const)("%s", (id, shortcuts, tooltip) => {
    expect(tabTooltip(tab(id), shortcuts)).toBe(tooltip);
  });

  it("dots the bills and the stock when something is due", () => {
    const counts = { billsDueSoon: 2, expiringProducts: 1 };
    expect([tabDot("contas", counts), tabDot("estoque", counts), tabDot("vendas", counts)]).toEqual([
      "2 conta(s) vencendo", "1 produto(s) vencendo", null,
    ]);
    expect(tabDot("contas", { billsDueSoon: 0, expiringProducts: 0 })).toBeNull();
  });
});

describe("operatorCardLines", () => {
  it.each([
    [null, { name: "Operador", detail: "Nenhum selecionado" }],
    [{ name: "Ana", isOwner: true, role: "admin", commissionPct: 5 }, { name: "Ana", detail: "Admin principal" }],
    [{ name: "Rui", isOwner: false, role: "seller", commissionPct: 2.5 }, { name: "Rui", detail: "Vendedor · 2,5% comissão" }],
    [{ name: "Rui", isOwner: false, role: "seller", commissionPct: 0 }, { name: "Rui", detail: "Vendedor" }],
    [{ name: "Rui", isOwner: false, role: null, commissionPct: null }, { name: "Rui", detail: "Vendedor" }],
    [{ name: "Caio", isOwner: false, role: "cashier", commissionPct: 2.5 }, { name: "Caio", detail: "Caixa · 2,5% comissão" }],
    [{ name: "Gil", isOwner: false, role: "manager", commissionPct: null }, { name: "Gil", detail: "Gerente" }],
    [{ name: "Gil", isOwner: false, role: "admin", commissionPct: null }, { name: "Gil", detail: "Administrador" }],
  ])("%j", (operator, lines) => {
    expect(operatorCardLines(operator)).toEqual(lines);
  });
});
