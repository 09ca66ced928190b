// @vitest-environment jsdom
// The dashboard over "Tudo" while the older history is out and once it is in,
// as the route hands it the root's figures: each place that waits shows the
// pending text and no number; what reads the products, bills and the recent
// days shows at once; once in, each shows the whole figure.
process.env.TZ = "America/Sao_Paulo";
import { cleanup, fireEvent, render, within } from "@testing-library/react";
import { createElement } from "react";
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it, vi } from "vitest";
import { tabRoutes } from "../../../app/tabRoutes";
import { historyPendingText } from "../../../ui/HistoryPending";
import { framedShop, rootShopWith } from "../../../testing/shops";
import { expectShown, expectWaitsThenShows, HISTORY_NOW as NOW, historyShopState as shopState } from "../testing/historyShop";
import { DashboardScreen } from "./DashboardScreen";
import { dashboardLayoutKeys } from "./dashboardLayout";

class NoResize {
  observe() {}
  unobserve() {}
  disconnect() {}
}

function drawn(historyLoaded: boolean) {
  const shop = framedShop(rootShopWith({ ...shopState(), historyLoaded })).shop();
  return render(createElement(DashboardScreen, tabRoutes.dashboard.props(shop))).container;
}

const brl = (text: string) => `R$\u00a0${text}`;
const placeOf = (container: HTMLElement, selector: string) => {
  const place = container.querySelector<HTMLElement>(selector);
  if (!place) throw new Error(`nothing at ${selector}`);
  return place;
};

beforeAll(() => {
  (globalThis as { ResizeObserver?: unknown }).ResizeObserver ??= NoResize;
});
beforeEach(() => {
  vi.useFakeTimers({ toFake: ["Date"], now: NOW });
  window.localStorage.clear();
  // Every block, not only the essential ones.
  window.localStorage.setItem(dashboardLayoutKeys.essential, "false");
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
});
afterAll(() => window.localStorage.clear());

describe("the dashboard over the whole history", () => {
  // [place, what it shows once the history is in, whether it waits until then]
  const places: [string, string, boolean][] = [
    ["[data-kpi=stock]", brl("30,00"), false],
    ["[data-kpi=revenue]", brl("50,00"), true],
    ["[data-kpi=expenses]", brl("5,00"), true],
    ["[data-kpi=netProfit]", brl("15,00"), true],
    ["[data-kpi=cancelled]", brl("15,00"), true],
    ["[data-kpi=sales]", "2", true],
    ["[data-kpi=items]", "10", true],
    ["[data-value-at-risk]", brl("50,00"), false],
    ["[data-month-comparison]", brl("20,00"), false],
    ["[data-cash-projection]", "nenhum caixa aberto", false],
    ["[data-block=tendencia]", brl("50,00"), true],
    ["[data-block=vendas]", "Brava Lata", true],
    // Ana's older purchase makes her class A: over the recent days alone she bought nothing.
    ["[data-customer-abc]", "Ana Souza", true],
    ["[data-peak-hours]", "horário com mais vendas", true],
    // Fewer movements than the block lists: older ones may come.
    ["[data-block=movimentacoes]", "Aluguel", true],
  ];

  it.each(places)("%s shows %s once in; waits until then: %s", (selector, text, waits) => {
    const before = placeOf(drawn(false), selector).textContent;
    cleanup();
    const after = placeOf(drawn(true), selector).textContent;
    if (waits) expectWaitsThenShows(before, after, text);
    else for (const shown of [before, after]) expectShown(shown, text);
  });

  it("lists today's actions that need no history at once and says the rest waits; the export waits with its reason", () => {
    const container = drawn(false);
    const actions = placeOf(container, "[data-today-actions]");
    expect([...actions.querySelectorAll<HTMLElement>("[data-action]")].map((a) => a.dataset.action)).toEqual(["stock", "goal"]);
    expect(actions.textContent).toContain(historyPendingText);
    expect(actions.textContent).not.toContain("Tudo sob controle");
    const button = within(container).getByRole("button", { name: /Exportar relatório/ });
    expect([button.hasAttribute("disabled"), button.title]).toEqual([true, "Aguarde o histórico carregar para exportar."]);
    expect(container.textContent).toContain("Aguarde o histórico carregar para exportar.");
    cleanup();

    const loaded = drawn(true);
    expect([...placeOf(loaded, "[data-today-actions]").querySelectorAll<HTMLElement>("[data-action]")].map((a) => a.dataset.action)).toEqual(["stock", "cancelled", "goal"]);
    expect(within(loaded).getByRole("button", { name: /Exportar relatório/ }).hasAttribute("disabled")).toBe(false);
    expect(loaded.textContent).not.toContain("Aguarde o histórico");
  });

  // [KPI, dialog, what it shows once in, whether it waits]
  it.each([
    ["revenue", "Faturamento — detalhes", "[data-product-profits]", "10 un", true],
    ["revenue", "Faturamento — detalhes", "[data-figure='Últimas 24h']", "lucro R$\u00a08,00 · 1 venda", false],
    ["expenses", "Despesas — detalhes", "[role=dialog]", "Aluguel", true],
    ["netProfit", "Lucro líquido — detalhes", "[data-composition]", brl("15,00"), true],
    ["cancelled", "Vendas canceladas — detalhes", "[role=dialog]", "Ana", true],
    ["stock", "Estoque — detalhes", "[role=dialog]", brl("30,00"), false],
  ])("the %s dialog (%s): %s shows %s; waits: %s", (kpi, title, selector, text, waits) => {
    for (const historyLoaded of [false, true]) {
      const container = drawn(historyLoaded);
      fireEvent.click(placeOf(container, `[data-kpi=${kpi}] .app-kpi-card`));
      const dialog = within(document.body).getByRole("dialog", { name: title });
      if (waits && !historyLoaded) {
        expect(dialog.textContent).toContain(historyPendingText);
        expect(dialog.textContent).not.toContain(text);
      } else expectShown(placeOf(document.body, selector).textContent, text);
      cleanup();
    }
  });
});
