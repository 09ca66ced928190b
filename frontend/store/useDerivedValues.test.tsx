process.env.TZ = "America/Sao_Paulo";
import { renderToStaticMarkup } from "react-dom/server";
import { afterEach, describe, expect, expectTypeOf, it, vi } from "vitest";
import { customerBySale, customerStatsScan } from "../domain/derived/customerStats";
import type { PeriodStats } from "../domain/derived/stats";
import { waiting, whole, type Figure } from "../domain/figure";
import { cashSession, customerPayment, movement, product, salePayment } from "../domain/derived/testing/records";
import { useDerivedValues, type DerivedInputs, type DerivedValues } from "./useDerivedValues";
import { salesByOperator } from "../domain/derived/operatorSales";

const NOW = Date.parse("2026-03-18T15:00:00-03:00");

function derivedOf(inputs: DerivedInputs): DerivedValues {
  let values: DerivedValues | undefined;
  function Probe() {
    values = useDerivedValues(inputs);
    return null;
  }
  renderToStaticMarkup(<Probe />);
  return values!;
}

/** A figure's value; fails the test when it waits. */
function valueOf<T>(figure: Figure<T>): T {
  if (!figure.whole) throw new Error("the figure waits");
  return figure.value;
}

afterEach(() => vi.useRealTimers());

describe("useDerivedValues", () => {
  it("hands every value on under its name, from the lists, the period and the clock", () => {
    vi.useFakeTimers({ now: NOW });
    const movements = [
      movement({ saleId: "s1", customerId: "c1", productId: "p", qty: 2, value: 20, date: "2026-03-17T10:00:00-03:00" }),
      movement({ saleId: "s0", customerId: "c1", productId: "p", qty: 1, value: 10, date: "2026-03-01T10:00:00-03:00" }),
    ];
    const salePayments = [
      salePayment({ saleId: "s1", method: "dinheiro", value: 20, date: "2026-03-17T10:00:00-03:00" }),
      salePayment({ saleId: "s0", method: "fiado", value: 10, date: "2026-03-01T10:00:00-03:00", dueDate: "2026-03-10" }),
    ];
    const customerPayments = [customerPayment("c1", 4, "2026-03-05T10:00:00-03:00")];
    const inputs: DerivedInputs = {
      products: [product({ id: "p", name: "Heineken", cost: 4, qty: 3 }), product({ id: "old", archived: true })],
      categories: [],
      customers: [],
      movements,
      salePayments,
      customerPayments,
      cancelledSales: [],
      bills: [],
      lots: [],
      salesGoals: [],
      cashSessions: [cashSession("cs", "2026-03-17T08:00:00-03:00", null, 50)],
      cashMovements: [],
      loyaltyRedemptions: [],
      pointsPerReal: 2,
      period: "7d",
      customFrom: "",
      customTo: "",
      stockSearch: "heine",
      stockCategoryFilter: "all",
      historyLoaded: true,
    };
    const d = derivedOf(inputs);
    expect([d.periodStart, d.periodEnd]).toEqual([NOW - 7 * 86_400_000, Infinity]);
    expect(d.movementsInPeriod).toEqual(whole([movements[0]]));
    expect(valueOf(d.stats)).toMatchObject({ receita: 20, cmv: 8, vendasCount: 1 });
    expect(Object.fromEntries(valueOf(d.paymentTotals))).toEqual({ dinheiro: 20 });
    const customerStats = valueOf(d.customerStats);
    expect(customerStats("c1")).toEqual(customerStatsScan("c1", movements, salePayments, customerPayments, customerBySale(movements)));
    expect(customerStats("c1")).toEqual({ total: 30, last: movements[0].date, count: 2, saldoDevedor: 6 });
    expect(valueOf(d.customerLoyalty)("c1")).toEqual({ earned: 60, redeemed: 0, balance: 60 });
    expect(valueOf(d.customerPurchases)("c1").map((p) => p.id)).toEqual(["s1", "s0"]);
    expect(valueOf(d.fiadoDueSummary).overdue.map((i) => [i.saleId, i.remaining])).toEqual([["s0", 6]]);
    expect(d.openCashSession?.id).toBe("cs");
    expect(d.cashProjection).toEqual(whole({ currentBalance: 70, projectedBalance: 70, hasOpenSession: true }));
    expect(d.stockScreenProducts.map((p) => p.id)).toEqual(["p"]);
    expect(d.activeProducts.map((p) => p.id)).toEqual(["p"]);
    expect(d.lowStock.map((p) => p.id)).toEqual(["p"]);
    expect(valueOf(d.salesTrend).data).toHaveLength(8);
  });

  it("types each value from its computation, none as any", () => {
    type IsAny<T> = 0 extends 1 & T ? true : false;
    type Untyped = { [K in keyof DerivedValues]: IsAny<DerivedValues[K]> extends true ? K : never }[keyof DerivedValues];
    expectTypeOf<Untyped>().toEqualTypeOf<never>();
    expectTypeOf<DerivedValues["stats"]>().toEqualTypeOf<Figure<PeriodStats>>();
    expectTypeOf<DerivedValues["lowStock"]>().not.toMatchTypeOf<Figure<unknown>>();
  });
});

describe("the figures of customers and operators", () => {
  it("wait until the older history is in, then answer the whole history's", () => {
    vi.useFakeTimers({ now: NOW });
    const movements = [
      movement({ saleId: "s1", customerId: "c1", operatorName: "Caio", productId: "p", qty: 2, value: 20, date: "2026-03-17T10:00:00-03:00" }),
      movement({ saleId: "s0", customerId: "c1", operatorName: "Caio", productId: "p", qty: 1, value: 10, date: "2025-11-01T10:00:00-03:00" }),
      movement({ saleId: "s0", customerId: "c1", operatorName: "Bia", productId: "p", qty: 1, value: 5, date: "2025-11-01T10:00:00-03:00" }),
    ];
    const salePayments = [
      salePayment({ saleId: "s1", method: "dinheiro", value: 20, date: "2026-03-17T10:00:00-03:00" }),
      salePayment({ saleId: "s0", method: "fiado", value: 15, date: "2025-11-01T10:00:00-03:00" }),
    ];
    const inputs = {
      products: [product({ id: "p", name: "Heineken", cost: 4, qty: 3 })],
      categories: [], customers: [], movements, salePayments, customerPayments: [], cancelledSales: [], bills: [], lots: [], salesGoals: [],
      cashSessions: [], cashMovements: [], loyaltyRedemptions: [], pointsPerReal: 1,
      period: "7d", customFrom: "", customTo: "", stockSearch: "", stockCategoryFilter: "all",
    } as const;
    const held = derivedOf({ ...inputs, historyLoaded: false } as unknown as DerivedInputs);
    expect([held.operatorSales, held.customerStats, held.customerLoyalty]).toEqual([waiting, waiting, waiting]);
    const d = derivedOf({ ...inputs, historyLoaded: true } as unknown as DerivedInputs);
    const { salesHistory } = d;
    expect(salesHistory.whole).toBe(true);
    expect(d.operatorSales).toEqual(whole(salesByOperator(salesHistory.whole ? salesHistory.value : [])));
    expect(d.operatorSales.whole && Object.fromEntries(d.operatorSales.value)).toEqual({ Caio: { sales: 2, revenue: 35 }, Bia: { sales: 1, revenue: 15 } });
    expect(d.customerStats.whole && d.customerStats.value("c1").saldoDevedor).toBe(15);
    expect(d.customerLoyalty.whole && d.customerLoyalty.value("c1").balance).toBe(35);
  });
});
