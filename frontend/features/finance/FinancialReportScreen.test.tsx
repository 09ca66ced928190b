// @vitest-environment jsdom
// The financial report over "Tudo" while the older history is out and once it
// is in, as the route hands it the root's figures: each section waits with the
// pending text and no number, the profit goal's field is there at once, and
// the export waits with its reason.
process.env.TZ = "America/Sao_Paulo";
import { cleanup, render, within } from "@testing-library/react";
import { createElement } from "react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { tabRoutes } from "../../app/tabRoutes";
import { exportWaitText } from "../../domain/history";
import { framedShop, rootShopWith } from "../../testing/shops";
import { FinancialReportScreen } from "./FinancialReportScreen";
import { expectWaitsThenShows, HISTORY_NOW, historyShopState } from "./testing/historyShop";

function drawn(historyLoaded: boolean) {
  const shop = framedShop(rootShopWith({ ...historyShopState(), historyLoaded })).shop();
  return render(createElement(FinancialReportScreen, tabRoutes.relatorios.props(shop))).container;
}

/** The card under the title. */
const section = (container: HTMLElement, title: string) => within(container).getByText(title, { selector: "div" }).parentElement!;

beforeEach(() => vi.useFakeTimers({ toFake: ["Date"], now: HISTORY_NOW }));
afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

describe("the financial report over the whole history", () => {
  // [section, what it shows once the history is in]
  it.each([
    ["Demonstrativo do resultado", "R$\u00a050,00"],
    ["Meta mensal de lucro", "R$\u00a015,00 / R$\u00a00,00"],
    ["Fiado vencido", "1 cobrança vencida."],
    ["Lucro por categoria", "vendas R$\u00a050,00"],
    ["Despesas por categoria", "Aluguel"],
    ["Desempenho por operador", "2 vendas"],
  ])("%s waits, then shows %s", (title, text) => {
    const before = section(drawn(false), title).textContent;
    cleanup();
    expectWaitsThenShows(before, section(drawn(true), title).textContent, text);
  });

  it("keeps the profit goal's field at once and the export waiting with its reason", () => {
    const container = drawn(false);
    expect(within(container).getByLabelText("Meta mensal de lucro")).toBeTruthy();
    const button = within(container).getByRole("button", { name: /Exportar CSV/ });
    expect([button.hasAttribute("disabled"), button.title]).toEqual([true, exportWaitText]);
    expect(container.textContent).toContain(exportWaitText);
    cleanup();
    const loaded = drawn(true);
    expect(within(loaded).getByRole("button", { name: /Exportar CSV/ }).hasAttribute("disabled")).toBe(false);
    expect(loaded.textContent).not.toContain(exportWaitText);
  });
});
