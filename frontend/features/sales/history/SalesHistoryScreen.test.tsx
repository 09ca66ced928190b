// @vitest-environment jsdom
process.env.TZ = "America/Sao_Paulo";
import { cleanup, fireEvent, render, screen, within } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { categoryById as categoriesById, productById as byId } from "../../../domain/derived/lookups";
import { salesHistory } from "../../../domain/derived/salesHistory";
import { FIXTURE_NOW, fixtureShop } from "../../../domain/derived/testing/shopFixture";
import { SaleDays } from "./saleDays";
import { SalesHistoryScreen } from "./SalesHistoryScreen";

afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
  vi.useRealTimers();
});

const shop = fixtureShop();
const history = salesHistory(shop.movements, shop.salePayments);

/** The screen's text once `period` is pressed (a custom period from `from` to `to`). */
function shown(period: string, from = "", to = ""): string {
  render(
    <SalesHistoryScreen
      history={history}
      productById={byId(shop.products)}
      categoryById={categoriesById(shop.categories)}
      cancelledSales={shop.cancelledSales}
      onCancel={() => true}
      onReceipt={() => {}}
      notify={() => {}}
    />,
  );
  const periods = screen.getByRole("group", { name: "Período" });
  fireEvent.click(within(periods).getByText(period));
  if (from) fireEvent.change(screen.getByLabelText("Data inicial"), { target: { value: from } });
  if (to) fireEvent.change(screen.getByLabelText("Data final"), { target: { value: to } });
  const text = document.body.textContent ?? "";
  cleanup();
  return text;
}

describe("the sales history over every sale", () => {
  it.each([
    ["Tudo", "", ""],
    ["Personalizado", "2025-01-01", "2026-12-31"],
  ])("%s %s–%s reads the same from the days and products as from the sales", (period, from, to) => {
    vi.useFakeTimers({ toFake: ["Date"] });
    vi.setSystemTime(FIXTURE_NOW);
    const covers = vi.spyOn(SaleDays.prototype, "covers");
    const indexed = shown(period, from, to);
    expect(covers).toHaveLastReturnedWith(true);
    covers.mockReturnValue(false);
    expect(indexed).toBe(shown(period, from, to));
    expect(indexed).toContain(`${history.length} de ${history.length} vendas selecionadas`);
  });
});
