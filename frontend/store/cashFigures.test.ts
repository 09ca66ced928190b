// The cash screen's derived figures: whole at once over the recent history,
// waiting for what reads older rows, and today's values once those are in.
process.env.TZ = "America/Sao_Paulo";
import { describe, expect, it } from "vitest";
import { DerivedCache } from "../domain/derived/memo";
import { cashMovement, cashSession, movement, salePayment } from "../domain/derived/testing/records";
import { whole, waiting } from "../domain/figure";
import { recentHistoryStart } from "../domain/history";
import { derivedValues, type DerivedInputs } from "./useDerivedValues";

const NOW = Date.parse("2026-03-18T15:00:00-03:00");
const DAY = 86_400_000;
const at = (days: number) => new Date(NOW - days * DAY).toISOString();
const edge = recentHistoryStart(NOW);

// A sale of 30,00 in cash ninety days ago, one of 20,00 by PIX and 10,00 in cash five days ago.
const movements = [
  movement({ saleId: "recent", productId: "p", qty: 2, value: 30, date: at(5) }),
  movement({ saleId: "old", productId: "p", qty: 3, value: 30, date: at(90) }),
];
const salePayments = [
  salePayment({ saleId: "recent", method: "pix", value: 20, date: at(5) }),
  salePayment({ saleId: "recent", method: "dinheiro", value: 10, date: at(5) }),
  salePayment({ saleId: "old", method: "dinheiro", value: 30, date: at(90) }),
];
const recentOnly = (list: readonly { date: string }[]) => list.filter((row) => Date.parse(row.date) >= edge);

function inputs(historyLoaded: boolean): DerivedInputs {
  return {
    products: [], categories: [], customers: [], customerPayments: [], cancelledSales: [], bills: [], lots: [], salesGoals: [],
    movements: historyLoaded ? movements : recentOnly(movements) as typeof movements,
    salePayments: historyLoaded ? salePayments : recentOnly(salePayments) as typeof salePayments,
    cashSessions: [cashSession("old-shift", at(90.2), at(89.8)), cashSession("recent-shift", at(5.2), at(4.8))],
    cashMovements: [cashMovement("old-shift", "sangria", 5, at(90)), cashMovement("recent-shift", "suprimento", 7, at(5))],
    loyaltyRedemptions: [], pointsPerReal: 1, period: "7d", customFrom: "", customTo: "", stockSearch: "", stockCategoryFilter: "all",
    historyLoaded,
  };
}
const derived = (historyLoaded: boolean) => derivedValues(inputs(historyLoaded), new DerivedCache(), () => NOW);
const ids = (figure: ReturnType<ReturnType<typeof derived>["salesBetween"]>) => (figure.whole ? figure.value.map((s) => s.id) : "waiting");

describe("the cash figures over the history", () => {
  it.each([
    ["from the recent history's start on: whole at once", false, edge, Infinity, ["recent"], { count: 1, total: 30 }],
    ["from before it: waiting", false, Date.parse(at(100)), Infinity, "waiting", null],
    ["a window ending before it: waiting", false, Date.parse(at(91)), Date.parse(at(89)), "waiting", null],
    ["from before it, the history in", true, Date.parse(at(100)), Infinity, ["recent", "old"], { count: 2, total: 60 }],
    ["a window ending before it, the history in", true, Date.parse(at(91)), Date.parse(at(89)), ["old"], { count: 1, total: 30 }],
  ] as const)("sales between two instants %s", (_name, loaded, from, to, sales, sums) => {
    const d = derived(loaded);
    expect(ids(d.salesBetween(from, to))).toEqual(sales);
    expect(d.salesSumBetween(from, to)).toEqual(sums ? whole(sums) : waiting);
    // Asked again, the same figure.
    expect(d.salesBetween(from, to)).toBe(d.salesBetween(from, to));
  });

  it("the payment mix waits for the older history, then holds every sale", () => {
    expect(derived(false).paymentDistribution).toBe(waiting);
    const mix = derived(true).paymentDistribution;
    expect(mix.whole && [mix.value.total, mix.value.cash, mix.value.cashShare, mix.value.mostUsed]).toEqual([60, 40, 67, "Dinheiro"]);
  });

  it("a session's cash movements are whole from the start", () => {
    const d = derived(false);
    const [old, recent] = inputs(false).cashSessions;
    expect(d.cashMovementsOfSession(old).map((m) => [m.type, m.value])).toEqual([["sangria", 5]]);
    expect(d.cashMovementsOfSession(recent).map((m) => [m.type, m.value])).toEqual([["suprimento", 7]]);
    // Its expected cash is another matter: the old shift's waits.
    expect(d.cashExpectedForSession(old)).toBe(waiting);
    expect(d.cashExpectedForSession(recent)).toMatchObject({ whole: true, value: { dinheiroSales: 10, suprimentos: 7, expected: 117 } });
    expect(derived(true).cashExpectedForSession(old)).toMatchObject({ whole: true, value: { dinheiroSales: 30, sangrias: 5, expected: 125 } });
  });
});
