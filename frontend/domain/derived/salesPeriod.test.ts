process.env.TZ = "America/Sao_Paulo";
import { describe, expect, it, vi } from "vitest";
import { categoryById as categoriesById, productById as byId } from "./lookups";
import { periodFigures } from "./periodFigures";
import { revenueBuckets } from "./revenueBuckets";
import { SaleDays } from "./saleDays";
import { salesHistory, type Sale } from "./salesHistory";
import { categoryRows, discountFigures, idleProducts, operatorRanking, paymentRows, peakTable, productPairs, ticketByPayment } from "./salesInsights";
import { SalesPeriod } from "./salesPeriod";
import { historyWindow, splitByWindow, type HistoryWindow } from "./salesWindow";
import { differences } from "./testing/compare";
import { FIXTURE_NOW, fixtureShop } from "./testing/shopFixture";

const shop = fixtureShop();
const history = salesHistory(shop.movements, shop.salePayments);
const productById = byId(shop.products);
const categoryById = categoriesById(shop.categories);
const groupings = ["dia", "semana", "mes"] as const;

/** Every sum of the tab as read from a period. */
function sumsOf(period: SalesPeriod) {
  return {
    sales: period.sales,
    figures: period.figures,
    buckets: groupings.map((g) => period.buckets(g)),
    payments: period.payments,
    ticketByPayment: period.ticketByPayment,
    discounts: period.discounts,
    operators: period.operators,
    peak: period.peak,
    pairs: period.pairs,
    idle: period.idle,
    categories: period.categories(categoryById),
  };
}

/** The same sums over the window's sales, one pass over them each. */
function plainSums(list: readonly Sale[], window: HistoryWindow) {
  const sales = splitByWindow(list, window);
  const figures = periodFigures(sales.current, sales.previous, productById);
  const payments = paymentRows(sales.current);
  return {
    sales,
    figures,
    buckets: groupings.map((g) => revenueBuckets(sales.current, g)),
    payments,
    ticketByPayment: ticketByPayment(payments.rows),
    discounts: discountFigures(sales.current),
    operators: operatorRanking(sales.current),
    peak: peakTable(sales.current),
    pairs: productPairs(sales.current, productById),
    idle: idleProducts(figures.stats, productById),
    categories: categoryRows(figures.stats, productById, categoryById),
  };
}

const windowOf = (period: string, from = "", to = "") => historyWindow(period, from, to, FIXTURE_NOW);

describe("a window's sales sums", () => {
  it.each<[string, boolean, HistoryWindow]>([
    ["Hoje", false, windowOf("hoje")],
    ["7 dias", false, windowOf("7d")],
    ["30 dias", false, windowOf("30d")],
    ["Tudo", true, windowOf("tudo")],
    ["a custom window over every sale", true, windowOf("custom", "2024-01-01", "2026-12-31")],
    ["a custom window across the 60-day edge", false, windowOf("custom", "2026-01-20", "2026-02-10")],
    ["a custom window of one day", false, windowOf("custom", "2026-02-28", "2026-02-28")],
  ])("%s: from the days when it takes in every sale (%s), equal to the plain sums", (_, fromDays, window) => {
    const period = SalesPeriod.of(history, () => new SaleDays(history), window, productById);
    expect(period.fromDays).toBe(fromDays);
    expect(differences(plainSums(history, window), sumsOf(period))).toEqual([]);
  });

  it("sums a list out of date order from the window's sales, not from the days", () => {
    const shuffled = [history[history.length - 1], ...history.slice(0, -1)];
    const period = SalesPeriod.of(shuffled, () => new SaleDays(shuffled), windowOf("tudo"), productById);
    expect(period.fromDays).toBe(false);
    expect(differences(plainSums(shuffled, windowOf("tudo")), sumsOf(period))).toEqual([]);
  });

  it("asks for the sales by day only for a window with none before it", () => {
    const index = vi.fn(() => new SaleDays(history));
    for (const period of ["hoje", "7d", "30d"]) SalesPeriod.of(history, index, windowOf(period), productById);
    expect(index).not.toHaveBeenCalled();
    SalesPeriod.of(history, index, windowOf("custom", "2026-02-28", "2026-02-28"), productById);
    expect(index).toHaveBeenCalledTimes(1);
  });

  it("reads each sum once", () => {
    const period = SalesPeriod.of(history, () => new SaleDays(history), windowOf("30d"), productById);
    expect(period.figures).toBe(period.figures);
    expect(period.buckets("semana")).toBe(period.buckets("semana"));
    expect(period.buckets("semana")).not.toBe(period.buckets("mes"));
    expect(period.categories(categoryById)).toBe(period.categories(categoryById));
  });
});
