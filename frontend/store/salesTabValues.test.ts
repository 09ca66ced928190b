process.env.TZ = "America/Sao_Paulo";
import { describe, expect, it } from "vitest";
import { recentHistoryStart } from "../domain/history";
import { DerivedCache } from "../domain/derived/memo";
import { totalOf } from "../domain/derived/periodFigures";
import { rowTime } from "../domain/derived/saleLines";
import { salesHistory } from "../domain/derived/salesHistory";
import { historyWindow, type HistoryWindow } from "../domain/derived/salesWindow";
import { movement, salePayment } from "../domain/derived/testing/records";
import { FIXTURE_NOW, fixtureShop } from "../domain/derived/testing/shopFixture";
import { derivedValues, type DerivedInputs } from "./useDerivedValues";

const shop = fixtureShop();
const edge = recentHistoryStart(FIXTURE_NOW);
const recent = <T extends { date: string }>(rows: readonly T[]) => rows.filter((row) => rowTime(row) >= edge);
const older = <T extends { date: string }>(rows: readonly T[]) => rows.filter((row) => !(rowTime(row) >= edge));

function inputs(over: Partial<DerivedInputs>): DerivedInputs {
  return { ...shop, period: "30d", customFrom: "", customTo: "", stockSearch: "", stockCategoryFilter: "all", historyLoaded: true, ...over };
}
/** The recent rows, as start-up holds them before the older history is in. */
const early = () => inputs({ movements: recent(shop.movements), salePayments: recent(shop.salePayments), historyLoaded: false });
/** The older rows read behind the recent ones. */
const loaded = (before: DerivedInputs) =>
  inputs({ movements: [...before.movements, ...older(shop.movements)], salePayments: [...before.salePayments, ...older(shop.salePayments)] });

const windowOf = (period: string, from = "", to = "") => historyWindow(period, from, to, FIXTURE_NOW);

describe("the sales tab's values", () => {
  it.each<[string, boolean, HistoryWindow]>([
    ["Hoje", true, windowOf("hoje")],
    ["7 dias", true, windowOf("7d")],
    ["30 dias, compared with the 30 before", true, windowOf("30d")],
    ["a custom window inside the recent history", true, windowOf("custom", "2026-02-01", "2026-03-31")],
    ["a custom window across the 60-day edge", false, windowOf("custom", "2026-01-20", "2026-02-10")],
    ["a custom window without a from-date", false, windowOf("custom", "", "2026-03-01")],
    ["Tudo", false, windowOf("tudo")],
  ])("%s: whole before the older history is in: %s; whole after it, with the same sums", (_, atOnce, window) => {
    const cache = new DerivedCache();
    const before = early();
    const first = derivedValues(before, cache, () => FIXTURE_NOW).salesPeriod(window);
    expect(first.whole).toBe(atOnce);
    const after = derivedValues(loaded(before), cache, () => FIXTURE_NOW).salesPeriod(window);
    const cold = derivedValues(loaded(before), new DerivedCache(), () => FIXTURE_NOW).salesPeriod(window);
    if (!after.whole || !cold.whole) throw new Error("waiting once the older history is in");
    // A window inside the recent history holds the same sales once the rest is in: its sums are kept.
    if (first.whole) expect(after.value).toBe(first.value);
    expect(after.value.sales).toEqual(cold.value.sales);
    expect(after.value.figures).toEqual(cold.value.figures);
    expect(after.value.buckets("dia")).toEqual(cold.value.buckets("dia"));
  });

  it("counts a sale recorded after the history is in, and every sale's line waits until it is", () => {
    const cache = new DerivedCache();
    const before = early();
    expect(derivedValues(before, cache, () => FIXTURE_NOW).salesHistoryTotal.whole).toBe(false);
    const all = loaded(before);
    const held = derivedValues(all, cache, () => FIXTURE_NOW);
    const total = held.salesHistoryTotal;
    expect(total).toEqual({ whole: true, value: totalOf(salesHistory(shop.movements, shop.salePayments)) });
    const window = windowOf("30d");
    const heldPeriod = held.salesPeriod(window);
    const date = new Date(FIXTURE_NOW - 60_000).toISOString();
    const sold = inputs({
      movements: [movement({ id: "new-line", saleId: "new", productId: "gelo", qty: 1, value: 8, date }), ...all.movements],
      salePayments: [salePayment({ saleId: "new", method: "pix", value: 8, date }), ...all.salePayments],
    });
    const after = derivedValues(sold, cache, () => FIXTURE_NOW);
    const period = after.salesPeriod(window);
    if (!period.whole || !heldPeriod.whole || !total.whole) throw new Error("waiting once the older history is in");
    expect(period.value).not.toBe(heldPeriod.value);
    expect(period.value.figures.metrics.count).toBe(heldPeriod.value.figures.metrics.count + 1);
    expect(period.value.figures.metrics.revenue).toBeCloseTo(heldPeriod.value.figures.metrics.revenue + 8, 9);
    expect(after.salesHistoryTotal).toEqual({ whole: true, value: { count: total.value.count + 1, revenue: total.value.revenue + 8 } });
  });

  it("sums the cancellations by their date inside the window, and every cancelled sale", () => {
    const d = derivedValues(inputs({}), new DerivedCache(), () => FIXTURE_NOW);
    const inside = shop.cancelledSales.filter((c) => Date.parse(c.date) >= windowOf("30d").start);
    expect(d.salesCancellations(windowOf("30d"))).toMatchObject({ count: inside.length });
    expect(d.salesCancellations(windowOf("30d"))).toBe(d.salesCancellations(windowOf("30d")));
    expect(d.cancelledSalesTotal).toEqual({ count: shop.cancelledSales.length, value: shop.cancelledSales.reduce((sum, c) => sum + c.total, 0) });
  });
});
