// The root's derived values, each computed when first read and kept while the lists it reads are the same.
import { useRef, useState } from "react";
import type { CancelledSale, CashMovement, CashSession, Movement, SalePayment } from "../domain/records";
import { figureWhen, waiting, whole, type Figure } from "../domain/figure";
import { readsOlderHistory, recentHistoryStart, waitsForHistory } from "../domain/history";
import { DAY_MS } from "../domain/derived/saleLines";
import type { AppState } from "./state";
import { abcByCustomer, abcByProduct, abcByProductOfHistory } from "../domain/derived/abc";
import { billsDueSoon, billsNext7Days, billsNext7Total } from "../domain/derived/bills";
import { buildCashIndex, cashExpectedForSession, cashProjection, movementsBySession, openCashSession, type CashExpectation } from "../domain/derived/cashRegister";
import { paymentDistribution, salesBetween, salesByTime, windowSales, type WindowSales } from "../domain/derived/cashShifts";
import type { Sale } from "../domain/derived/salesHistory";
import { goalsByMonth, monthlyComparison, periodComparison, previousWindow } from "../domain/derived/comparisons";
import { customerLoyalty } from "../domain/derived/customerLoyalty";
import { salesByOperator } from "../domain/derived/operatorSales";
import { CustomerLedger } from "../domain/derived/customerLedger";
import { customerBySale, customerPurchases, customerStats } from "../domain/derived/customerStats";
import { fiadoDueSummary } from "../domain/derived/fiadoDueSummary";
import { computeInsights } from "../domain/insights";
import { activeProducts, categoryById, customerById, lotsByProduct, productById } from "../domain/derived/lookups";
import { DayIndex } from "../domain/derived/dayIndex";
import { DerivedCache, DerivedTable } from "../domain/derived/memo";
import { MovementIndex } from "../domain/derived/movementIndex";
import { SalesIndex } from "../domain/derived/salesIndex";
import { totalOf } from "../domain/derived/periodFigures";
import { SaleDays } from "../domain/derived/saleDays";
import { cancellationFigures, keptCancellations, type CancellationFigures } from "../domain/derived/salesInsights";
import { SalesPeriod } from "../domain/derived/salesPeriod";
import { keptSplit, type HistoryWindow } from "../domain/derived/salesWindow";
import { methodsOfDay, paymentTotals, paymentTotalsOfDays } from "../domain/derived/paymentTotals";
import { peakHourData, peakHourDataOfCounts, peakHourDataOfDays } from "../domain/derived/peakHours";
import { hasPreviousWindow, periodEnd, periodStart, saleIdsWithPayments, type PeriodChoice, type PeriodWindow } from "../domain/derived/period";
import { purchaseSuggestions, restockForecastByProduct, slowMovingProducts, stockRuptures, turnoverByProduct } from "../domain/derived/purchasing";
import {
  categoryRevenue, categoryRevenueOfHistory, mostProfitableOfHistory, mostProfitableProducts, productsWithSalesDrop, topProducts, topProductsOfHistory,
} from "../domain/derived/rankings";
import { expenseHistory, recentMovements, salesDetail } from "../domain/derived/salesHistory";
import { salesTrend, salesTrendOfDays } from "../domain/derived/salesTrend";
import { categoryDre, expenseDre, operatorReport, stats, statsOfHistory } from "../domain/derived/stats";
import {
  chartData, entryFigures, expiringProducts, lastMovementByProduct, lastPurchaseByProduct, latestIsWhole, lowStock, newestLimits, newestMovements,
  stockLosses, stockScreenProducts,
} from "../domain/derived/stockIndicators";
import { comboSales } from "../domain/comboFigures";
import { customerStatsWithOlder, operatorSalesWithOlder, paymentTotalsWithOlder, WithOlderSums, type OlderSums } from "../domain/derived/olderSums";

export type DerivedInputs = Pick<
  AppState,
  | "products"
  | "categories"
  | "customers"
  | "movements"
  | "salePayments"
  | "customerPayments"
  | "cancelledSales"
  | "bills"
  | "lots"
  | "salesGoals"
  | "cashSessions"
  | "cashMovements"
  | "loyaltyRedemptions"
  | "pointsPerReal"
  | "period"
  | "customFrom"
  | "customTo"
  | "stockSearch"
  | "stockCategoryFilter"
  | "historyLoaded"
> &
  Partial<Pick<AppState, "olderSums">>;

/** The sale lines of the window, from the movements by day. */
const inWindowOf = (index: MovementIndex, window: PeriodWindow): Movement[] => index.inWindow(window);

/** The movements by day and product when the period takes in every dated one: the whole history's sums answer. */
function wholeHistoryOf(index: MovementIndex, window: PeriodWindow): MovementIndex | null {
  return index.covers(window) ? index : null;
}

/** A value over the period is whole once what it reads, and what it is compared with, is in memory. */
const overPeriod = ({ v }: { v: { periodReady: boolean } }) => v.periodReady;
/** A value over the whole history is whole once the older history is in. */
const historyIn = ({ s }: { s: DerivedInputs }) => s.historyLoaded;
/** A value over the whole history that the older rows' summaries answer is whole once they or the rows are in. */
const historyOrSums = ({ s }: { s: DerivedInputs }) => s.historyLoaded || s.olderSums != null;
/** A value over the period is whole once what it reads is in memory, or, over "tudo", the older rows' summaries are. */
const overPeriodOrSums = ({ v }: { v: { periodReady: boolean; olderOfPeriod: OlderSums | null } }) => v.periodReady || v.olderOfPeriod !== null;

/** Each list by local day, brought up to date as records are added or taken out. */
const dayIndex = <T extends { readonly date: string }>(list: readonly T[]) => new DayIndex(list);
const updated = <T extends { readonly date: string }>(held: DayIndex<T>, list: readonly T[]) => held.update(list);

/**
 * The root's derived values, in dependency order: each names what it reads (the
 * objects it is kept for while they stay the same) and how it computes. Values
 * that read the clock read it when they are computed, not as time passes: the
 * period's start is fixed when the period or its from-date is chosen.
 *
 * A value that reads movements or sale payments older than the recent history
 * is a `Figure`: waiting until the older history is in, whole from the start
 * when what it reads lies inside the recent history.
 */
export const derivedTable = DerivedTable.over<DerivedInputs>()
  .value("categoryById", ({ s }) => [s.categories], ({ s }) => categoryById(s.categories))
  .value("productById", ({ s }) => [s.products], ({ s }) => productById(s.products))
  .value("activeProducts", ({ s }) => [s.products], ({ s }) => activeProducts(s.products))
  .value("customerById", ({ s }) => [s.customers], ({ s }) => customerById(s.customers))
  .value("lotsByProduct", ({ s }) => [s.lots], ({ s }) => lotsByProduct(s.lots))
  .value("periodStart", ({ s }) => [s.period, s.customFrom], ({ s, now }) => periodStart(s.period, s.customFrom, now()))
  .value("periodEnd", ({ s }) => [s.period, s.customTo], ({ s }) => periodEnd(s.period, s.customTo))
  .inner("periodWindow", ({ v }) => [v.periodStart, v.periodEnd], ({ v }): PeriodWindow => ({ start: v.periodStart, end: v.periodEnd }))
  .inner("choice", ({ s }) => [s.period, s.customFrom, s.customTo], ({ s }): PeriodChoice => ({ period: s.period, customFrom: s.customFrom, customTo: s.customTo }))
  /** Whether the period's figures, and those of the window they are compared with, read only what memory holds. */
  .inner("periodReady", ({ s, v }) => [v.choice, s.historyLoaded], ({ s, v, now }) => !waitsForHistory(s.historyLoaded, v.choice, now()))
  /** The first instant of the recent history: values from it on are whole from the start. */
  /** The older rows' summaries when the period takes in every row and those rows are not in memory: added to memory's figures. */
  .inner("olderOfPeriod", ({ s, v }) => [s.olderSums, v.choice], ({ s, v }) => (v.choice.period === "tudo" ? (s.olderSums ?? null) : null))
  .value("recentHistoryStart", ({ s }) => [s.historyLoaded], ({ now }) => recentHistoryStart(now()))
  .figure("movements", historyIn, ({ s }) => [s.movements], ({ s }): readonly Movement[] => s.movements)
  .figure("salePayments", historyIn, ({ s }) => [s.salePayments], ({ s }): readonly SalePayment[] => s.salePayments)
  /** The newest `count` movements in list order: whole once the history is in, or at once when the recent history holds that many. */
  .value("newestMovements", ({ s }) => [s.movements, s.historyLoaded], ({ s }) => {
    const { movements, historyLoaded } = s;
    // One figure per count while the list is the same, so a screen may keep what it drew from it.
    const held = new Map<number, Figure<readonly Movement[]>>();
    return (count: number): Figure<readonly Movement[]> => {
      let figure = held.get(count);
      if (!figure) held.set(count, (figure = figureWhen(historyLoaded || movements.length >= count, () => movements.slice(0, count))));
      return figure;
    };
  })
  .carried("movementDays", ({ s }) => s.movements, (list) => new MovementIndex(list), (held: MovementIndex, list) => held.update(list))
  .carried("paymentDays", ({ s }) => s.salePayments, dayIndex<SalePayment>, updated<SalePayment>)
  .carried("cancelledDays", ({ s }) => s.cancelledSales, dayIndex<CancelledSale>, updated<CancelledSale>)
  .inner("inPeriod", ({ s, v }) => [s.movements, v.periodWindow], ({ v }) => inWindowOf(v.movementDays, v.periodWindow))
  .inner("cancelledInPeriod", ({ s, v }) => [s.cancelledSales, v.periodWindow], ({ v }) => v.cancelledDays.inWindow(v.periodWindow))
  .inner("paymentsInWindow", ({ s, v }) => [s.salePayments, v.periodWindow], ({ v }) => v.paymentDays.inWindow(v.periodWindow))
  // The sales, brought up to date as sales are recorded or cancelled and as the older history comes in.
  .carried(
    "salesIndex",
    ({ s }) => ({ movements: s.movements, salePayments: s.salePayments }),
    (lists) => new SalesIndex(lists.movements, lists.salePayments),
    (held: SalesIndex, lists) => held.update(lists.movements, lists.salePayments),
  )
  .inner("paidSales", ({ s }) => [s.salePayments], ({ s }) => saleIdsWithPayments(s.salePayments))
  .inner("bySale", ({ s }) => [s.movements], ({ s }) => customerBySale(s.movements))
  // Every customer's figures, redone for the customers a sale or a payment touches.
  .carried(
    "customerLedger",
    ({ s }) => ({ movements: s.movements, salePayments: s.salePayments, customerPayments: s.customerPayments }),
    (lists) => new CustomerLedger(lists.movements, lists.salePayments, lists.customerPayments),
    (held: CustomerLedger, lists) => held.update(lists.movements, lists.salePayments, lists.customerPayments),
  )
  .inner("customerIndex", ({ s }) => [s.movements, s.salePayments, s.customerPayments], ({ v }) => v.customerLedger.index)
  .inner("cashIndex", ({ s }) => [s.salePayments, s.cashMovements], ({ s }) => buildCashIndex(s.salePayments, s.cashMovements))
  /** What memory holds of the sales, by time: whole from the recent history's start on until the older history is in. */
  .inner("salesTimes", ({ v }) => [v.salesIndex.salesHistory], ({ v }) => salesByTime(v.salesIndex.salesHistory))
  .inner("lastMoves", ({ s }) => [s.movements], ({ s }) => lastMovementByProduct(s.movements))
  .inner("lastPurchases", ({ s, v }) => [s.movements, v.productById], ({ s, v }) => lastPurchaseByProduct(s.movements, v.productById))
  // The sales tab: the sales by day, brought up to date with the sales, and the window last summed.
  .carried("saleDays", ({ v }) => v.salesIndex.salesHistory, (list) => new SaleDays(list), (held: SaleDays, list) => held.update(list))
  .inner("salesPeriodHeld", () => [], () => ({ period: null as SalesPeriod | null }))
  .value("openCashSession", ({ s }) => [s.cashSessions], ({ s }) => openCashSession(s.cashSessions))
  .value("billsNext7Days", ({ s }) => [s.bills], ({ s, now }) => billsNext7Days(s.bills, now()))
  .value("billsNext7Total", ({ v }) => [v.billsNext7Days], ({ v }) => billsNext7Total(v.billsNext7Days))
  .value("goalsByMonth", ({ s }) => [s.salesGoals], ({ s }) => goalsByMonth(s.salesGoals))
  /** The sale lines dated from `instant` on, in list order: whole at once from the recent history's start on. */
  .value("saleLinesSince", ({ s }) => [s.movements, s.historyLoaded], ({ s, v, now }) => (instant: number): Figure<readonly Movement[]> =>
    figureWhen(readyFrom(s, instant, now), () => v.movementDays.saleLinesBetween(instant, Infinity)),
  )
  .figure("movementsInPeriod", overPeriod, ({ v }) => [v.inPeriod], ({ v }) => v.inPeriod)
  // Every cancellation is in memory with the second batch, which the summaries come in behind.
  .figure("cancelledSalesInPeriod", overPeriodOrSums, ({ v }) => [v.cancelledInPeriod], ({ v }) => v.cancelledInPeriod)
  .figure("paymentsInPeriod", overPeriod, ({ v }) => [v.paymentsInWindow], ({ v }) => v.paymentsInWindow)
  .figure("saleIdsWithPayments", historyIn, ({ v }) => [v.paidSales], ({ v }) => v.paidSales)
  .figure("salesHistory", historyIn, ({ s }) => [s.movements, s.salePayments], ({ v }) => v.salesIndex.salesHistory)
  /** Each operator's sales and their total over the whole history, by the name on the lines. */
  .figure("operatorSales", historyOrSums, ({ s, v }) => [v.salesIndex.salesHistory, s.olderSums], ({ s, v }) => {
    const inMemory = salesByOperator(v.salesIndex.salesHistory);
    return s.olderSums ? operatorSalesWithOlder(s.olderSums, inMemory) : inMemory;
  })
  .figure("salesDetail", overPeriod, ({ v }) => [v.inPeriod], ({ v }) => salesDetail(v.inPeriod))
  .figure("expenseHistory", historyIn, ({ s }) => [s.movements], ({ s }) => expenseHistory(s.movements))
  .value("recentMovements", ({ s }) => [s.movements], ({ s }) => recentMovements(s.movements))
  .figure("stats", overPeriodOrSums, ({ s, v }) => [v.inPeriod, s.products, v.productById, v.olderOfPeriod], ({ s, v }) => {
    if (v.olderOfPeriod) return statsOfHistory(new WithOlderSums(v.movementDays, v.olderOfPeriod), s.products, v.productById);
    const whole = wholeHistoryOf(v.movementDays, v.periodWindow);
    return whole ? statsOfHistory(whole, s.products, v.productById) : stats(v.inPeriod, s.products, v.productById);
  })
  .figure("operatorReport", overPeriod, ({ v }) => [v.inPeriod, v.productById], ({ v }) => operatorReport(v.inPeriod, v.productById))
  .figure(
    "categoryDre",
    overPeriod,
    ({ v }) => [v.inPeriod, v.productById, v.categoryById],
    ({ v }) => categoryDre(v.inPeriod, v.productById, v.categoryById),
  )
  .figure("expenseDre", overPeriod, ({ v }) => [v.inPeriod], ({ v }) => expenseDre(v.inPeriod))
  // "Tudo" has no window before it to compare with: nothing to read.
  .figure(
    "periodComparison",
    overPeriodOrSums,
    ({ s, v }) => [v.choice, v.periodWindow, s.movements, v.inPeriod, s.cancelledSales, v.cancelledInPeriod, v.productById],
    ({ v, now }) => {
      const at = now();
      // Only the window before the period is read from the whole lists.
      const before = hasPreviousWindow(v.choice) ? previousWindow(v.periodWindow, at) : null;
      const earlier = before ? inWindowOf(v.movementDays, before) : [];
      const earlierCancelled = before ? v.cancelledDays.inWindow(before) : [];
      return periodComparison(v.choice, v.periodWindow, earlier, v.inPeriod, earlierCancelled, v.cancelledInPeriod, v.productById, at);
    },
  )
  .figure("salesTrend", overPeriod, ({ s, v }) => [v.choice, v.periodWindow, s.movements], ({ v, now }) => {
    const index = v.movementDays;
    const byDay = index.daysOf(v.periodWindow);
    // Out of list order, days add up as their lines do only when every value is whole cents.
    const figuresOf = (rows: readonly Movement[]) => index.figuresOf(rows);
    return index.inOrder || byDay.every((day) => !Number.isNaN(figuresOf(day.rows).cents))
      ? salesTrendOfDays(v.choice, v.periodWindow, byDay, now(), figuresOf)
      : salesTrend(v.choice, v.periodWindow, v.inPeriod, now());
  })
  .inner("comparedMonths", ({ s }) => [s.historyLoaded], ({ now }): PeriodWindow => {
    const today = new Date(now());
    return { start: new Date(today.getFullYear(), today.getMonth() - 1, 1).getTime(), end: new Date(today.getFullYear(), today.getMonth() + 1, 1).getTime() - 1 };
  })
  /** This month against the last: whole once the last month's first day is in memory. */
  .figure(
    "monthlyComparison",
    ({ s, v, now }) => readyFrom(s, v.comparedMonths.start, now),
    ({ s, v }) => [s.movements, v.productById, v.goalsByMonth, v.comparedMonths],
    ({ v, now }) => monthlyComparison(inWindowOf(v.movementDays, v.comparedMonths), v.productById, v.goalsByMonth, now()),
  )
  .figure("paymentTotals", overPeriodOrSums, ({ v }) => [v.paymentsInWindow, v.inPeriod, v.paidSales, v.olderOfPeriod], ({ v }) => {
    const whole = wholeHistoryOf(v.movementDays, v.periodWindow);
    const payments = v.paymentDays;
    const inMemory =
      whole && payments.covers(v.periodWindow)
        ? paymentTotalsOfDays(payments.buckets(), whole.unpaidLines(v.paidSales), payments.inOrder ? undefined : v.paymentsInWindow, (rows) =>
            payments.sumOf(rows, methodsOfDay),
          )
        : paymentTotals(v.paymentsInWindow, v.inPeriod, v.paidSales);
    return v.olderOfPeriod ? paymentTotalsWithOlder(v.olderOfPeriod, inMemory) : inMemory;
  })
  .figure("topProducts", overPeriod, ({ v }) => [v.inPeriod], ({ v }) => {
    const whole = wholeHistoryOf(v.movementDays, v.periodWindow);
    return whole ? topProductsOfHistory(whole.productSales()) : topProducts(v.inPeriod);
  })
  .figure("mostProfitableProducts", overPeriod, ({ v }) => [v.inPeriod, v.productById], ({ v }) => {
    const whole = wholeHistoryOf(v.movementDays, v.periodWindow);
    return whole ? mostProfitableOfHistory(whole, v.productById) : mostProfitableProducts(v.inPeriod, v.productById);
  })
  .figure("categoryRevenue", overPeriod, ({ v }) => [v.inPeriod, v.productById, v.categoryById], ({ v }) => {
    const whole = wholeHistoryOf(v.movementDays, v.periodWindow);
    return whole ? categoryRevenueOfHistory(whole.productSales(), v.productById, v.categoryById) : categoryRevenue(v.inPeriod, v.productById, v.categoryById);
  })
  .figure("peakHourData", overPeriod, ({ s, v }) => [s.movements, v.periodWindow], ({ v }) => {
    const whole = wholeHistoryOf(v.movementDays, v.periodWindow);
    if (whole) return peakHourDataOfCounts(whole.saleHours());
    const byDay = v.movementDays.windowDays(v.periodWindow);
    return byDay ? peakHourDataOfDays(byDay) : peakHourData(v.inPeriod);
  })
  .figure("abcByProduct", overPeriod, ({ v }) => [v.inPeriod], ({ v }) => {
    const whole = wholeHistoryOf(v.movementDays, v.periodWindow);
    return whole ? abcByProductOfHistory(whole.productSales()) : abcByProduct(v.inPeriod);
  })
  .figure("productsWithSalesDrop", overPeriod, ({ s, v }) => [v.choice, v.periodWindow, s.movements], ({ v, now }) => {
    const at = now();
    const { start, end } = v.periodWindow;
    const to = Number.isFinite(end) ? end : at;
    const length = to - start + 1;
    // The period and the window of the same length before it; none for "tudo".
    const lines = hasPreviousWindow(v.choice) && length > 0 ? inWindowOf(v.movementDays, { start: start - length, end: to }) : [];
    return productsWithSalesDrop(v.choice, v.periodWindow, lines, at);
  })
  .figure("customerBySale", historyIn, ({ v }) => [v.bySale], ({ v }) => v.bySale)
  .figure("customerStats", historyOrSums, ({ s, v }) => [v.customerIndex, s.olderSums], ({ s, v }) => {
    const index = v.customerIndex;
    const older = s.olderSums;
    return older ? (customerId: string) => customerStatsWithOlder(index, older, customerId) : (customerId: string) => customerStats(index, customerId);
  })
  .figure("customerPurchases", historyIn, ({ s }) => [s.movements], ({ s }) => {
    const { movements } = s;
    return (customerId: string) => customerPurchases(movements, customerId);
  })
  .figure(
    "fiadoDueSummary",
    historyIn,
    ({ s, v }) => [s.salePayments, s.customerPayments, v.bySale],
    ({ s, v, now }) => fiadoDueSummary(s.salePayments, s.customerPayments, v.bySale, now()),
  )
  .figure("abcByCustomer", historyIn, ({ s }) => [s.movements], ({ s }) => abcByCustomer(s.movements))
  .value("billsDueSoon", ({ s }) => [s.bills], ({ s, now }) => billsDueSoon(s.bills, now()))
  .value(
    "stockScreenProducts",
    ({ s }) => [s.products, s.stockSearch, s.stockCategoryFilter],
    ({ s }) => stockScreenProducts(s.products, s.stockSearch, s.stockCategoryFilter),
  )
  .figure("lastMovementByProduct", historyIn, ({ v }) => [v.lastMoves], ({ v }) => v.lastMoves)
  /** One product's last movement: whole at once when it lies in the recent history. */
  .value("lastMovementOf", ({ s, v }) => [v.lastMoves, s.historyLoaded], ({ s, v, now }) =>
    entryFigures(v.lastMoves, latestIsWhole(recentHistoryStart(now()), s.historyLoaded)),
  )
  /** One product's last entry, whole as its last movement is. */
  .value("lastPurchaseOf", ({ s, v }) => [v.lastPurchases, s.historyLoaded], ({ s, v, now }) =>
    entryFigures(v.lastPurchases, latestIsWhole(recentHistoryStart(now()), s.historyLoaded)),
  )
  .value("lowStock", ({ s }) => [s.products], ({ s }) => lowStock(s.products))
  .value("expiringProducts", ({ s }) => [s.products], ({ s, now }) => expiringProducts(s.products, now()))
  .value("chartData", ({ s }) => [s.categories, s.products], ({ s }) => chartData(s.categories, s.products))
  .figure("stockRuptures", historyIn, ({ s }) => [s.products, s.movements], ({ s, now }) => stockRuptures(s.products, s.movements, now()))
  .figure("stockLosses", historyIn, ({ s }) => [s.movements], ({ s }) => stockLosses(s.movements))
  /** The newest entries: whole once they are as many as the list shows, or the older history is in. */
  .value("stockEntries", ({ s }) => [s.movements, s.historyLoaded], ({ s }) =>
    newestMovements(s.movements, (e) => e.type === "entrada", newestLimits.entries, s.historyLoaded),
  )
  .value("stockAdjustments", ({ s }) => [s.movements, s.historyLoaded], ({ s }) =>
    newestMovements(s.movements, (e) => e.type === "ajuste", newestLimits.adjustments, s.historyLoaded),
  )
  /** A product's newest movements, whole as the entries are. */
  .value("productMovements", ({ s }) => [s.movements, s.historyLoaded], ({ s }) => {
    const { movements, historyLoaded } = s;
    return (productId: string) => newestMovements(movements, (e) => e.productId === productId, newestLimits.product, historyLoaded);
  })
  .figure("comboSales", historyIn, ({ s }) => [s.movements], ({ s }) => comboSales(s.movements))
  .value("purchaseSuggestions", ({ s, v }) => [s.movements, v.productById], ({ v, now }) => {
    const at = now();
    return purchaseSuggestions(lastDays(v.movementDays, 56, at), v.productById, at);
  })
  .value("turnoverByProduct", ({ s }) => [s.movements], ({ v, now }) => {
    const at = now();
    return turnoverByProduct(lastDays(v.movementDays, 30, at), at);
  })
  .value("restockForecastByProduct", ({ s }) => [s.products, s.movements], ({ s, v, now }) => {
    const at = now();
    return restockForecastByProduct(s.products, lastDays(v.movementDays, 14, at), at);
  })
  /** The opportunities as of an instant (the tab reads its clock when it opens). */
  .figure("insights", historyIn, ({ s, v }) => [v.activeProducts, s.movements, s.lots], ({ s, v }) => {
    const index = v.movementDays;
    const { movements, lots } = s;
    const list = v.activeProducts;
    return (now: Date) => computeInsights(list, movements, lots, now, index.records === movements && index.allDated ? index : undefined);
  })
  /** Every sale's count and total. */
  .figure("salesHistoryTotal", historyIn, ({ s }) => [s.movements, s.salePayments], ({ v }) => totalOf(v.salesIndex.salesHistory))
  /**
   * The sales tab's sums over a window: whole at once when the window and
   * the one before it lie inside the recent history, else once the older
   * history is in. A window that holds the same sales as the one last summed
   * (the older history coming in, the clock moving) answers that one's sums.
   */
  .value("salesPeriod", ({ s, v }) => [s.movements, s.salePayments, v.productById, s.historyLoaded], ({ s, v, now }) => {
    const products = v.productById;
    const held = v.salesPeriodHeld;
    return (window: HistoryWindow): Figure<SalesPeriod> => {
      if (!readyFrom(s, Math.min(window.start, window.previous?.start ?? Infinity), now)) return waiting;
      const next = SalesPeriod.of(v.salesIndex.salesHistory, () => v.saleDays, window, products);
      const last = held.period;
      const same = last && last.productById === products && last.fromDays === next.fromDays && keptSplit(last.sales, next.sales) === last.sales;
      if (!same) held.period = next;
      return whole(held.period!);
    };
  })
  /** Makes ahead, in slices, what a window over every sale reads on its first draw; nothing until the older history is in. */
  .value("prepareSalesPeriods", ({ s, v }) => [s.movements, s.salePayments, v.productById, s.historyLoaded], ({ s, v }): (() => Promise<void>) => {
    const products = v.productById;
    return s.historyLoaded ? () => v.saleDays.prepare(products) : () => Promise.resolve();
  })
  /** The cancellations dated inside a window, the same figures kept while they do not change. */
  .value("salesCancellations", ({ s }) => [s.cancelledSales], ({ s }) => {
    const { cancelledSales } = s;
    let last: CancellationFigures | null = null;
    return (window: HistoryWindow) => (last = keptCancellations(last, cancellationFigures(cancelledSales, window.start, window.end)));
  })
  /** Every cancelled sale's count and value. */
  .value("cancelledSalesTotal", ({ s }) => [s.cancelledSales], ({ s }) => ({
    count: s.cancelledSales.length,
    value: s.cancelledSales.reduce((sum, c) => sum + (Number(c.total) || 0), 0),
  }))
  .value("slowMovingProducts", ({ s }) => [s.products, s.movements], ({ s, v, now }) => {
    const at = now();
    return slowMovingProducts(s.products, lastDays(v.movementDays, 30, at), at);
  })
  /** A session's expected cash: whole once the payments from its opening on are in memory. */
  .value("cashExpectedForSession", ({ s, v }) => [v.cashIndex, s.historyLoaded], ({ s, v, now }) => {
    const index = v.cashIndex;
    const edge = recentHistoryStart(now());
    const { historyLoaded } = s;
    return (session: CashSession): Figure<CashExpectation> =>
      figureWhen(historyLoaded || Date.parse(session.openedAt) >= edge, () => cashExpectedForSession(index, session, now()));
  })
  .figure(
    "cashProjection",
    ({ s, v, now }) => !v.openCashSession || readyFrom(s, Date.parse(v.openCashSession.openedAt), now),
    ({ v }) => [v.cashIndex, v.openCashSession, v.billsNext7Total],
    ({ v, now }) => cashProjection(v.cashIndex, v.openCashSession, v.billsNext7Total, now()),
  )
  /** A session's cash movements, in list order: whole from the start, as every cash movement is read at once. */
  .value("cashMovementsOfSession", ({ s }) => [s.cashMovements], ({ s }) => {
    const bySession = movementsBySession(s.cashMovements);
    return (session: CashSession): readonly CashMovement[] => bySession.get(session.id) ?? [];
  })
  /** The sales dated from `from` to `to`, both included, newest first: whole once the sales from `from` on are in memory. */
  .value("salesBetween", ({ s, v }) => [v.salesTimes, s.historyLoaded], ({ s, v, now }) => {
    const index = v.salesTimes;
    const edge = recentHistoryStart(now());
    const { historyLoaded } = s;
    const held = new Map<string, Figure<Sale[]>>();
    return (from: number, to: number): Figure<Sale[]> => {
      const key = `${from}:${to}`;
      let figure = held.get(key);
      if (!figure) held.set(key, (figure = figureWhen(historyLoaded || from >= edge, () => salesBetween(index, from, to))));
      return figure;
    };
  })
  /** How many sales are dated from `from` to `to` and their sum: whole once the sales from `from` on are in memory. */
  .value("salesSumBetween", ({ s, v }) => [v.salesTimes, s.historyLoaded], ({ s, v, now }) => {
    const index = v.salesTimes;
    const edge = recentHistoryStart(now());
    const { historyLoaded } = s;
    return (from: number, to: number): Figure<WindowSales> => figureWhen(historyLoaded || from >= edge, () => windowSales(index, from, to));
  })
  /** Every sale's payments by method. */
  .figure("paymentDistribution", historyIn, ({ v }) => [v.salesIndex.salesHistory], ({ v }) => paymentDistribution(v.salesIndex.salesHistory))
  .figure(
    "customerLoyalty",
    historyIn,
    ({ s, v }) => [v.customerIndex, s.loyaltyRedemptions, s.pointsPerReal],
    ({ s, v }) => {
      const index = v.customerIndex;
      const { loyaltyRedemptions, pointsPerReal } = s;
      return (customerId: string) => customerLoyalty(index, loyaltyRedemptions, pointsPerReal, customerId);
    },
  );

/** The sale lines of the last `n` days to `now`. */
function lastDays(index: MovementIndex, n: number, now: number): Movement[] {
  return inWindowOf(index, { start: now - n * DAY_MS, end: now });
}

/** Whether figures from `instant` on read only what memory holds. */
function readyFrom(s: DerivedInputs, instant: number, now: () => number): boolean {
  return s.historyLoaded || !readsOlderHistory(instant, now());
}

/** The derived values over `s`, as getters: a value is computed on its first read and kept in `cache` for as long as the inputs it reads are the same objects. */
export function derivedValues(s: DerivedInputs, cache: DerivedCache, clock: () => number = Date.now) {
  return derivedTable.values(s, cache, clock);
}

export type DerivedValues = ReturnType<typeof derivedValues>;

/**
 * The root's derived values for this render (the cache lives as long as the component), and
 * `prepareWholeHistory`, which makes ahead, in slices, what the whole history's figures read on
 * their first draw, over the lists of the latest render: the movements' lines and pairs, then
 * the sales' days, products and pairs that a window over every sale reads.
 */
export function useDerivedRoot(s: DerivedInputs): { derived: DerivedValues; prepareWholeHistory: () => Promise<void> } {
  const [cache] = useState(() => new DerivedCache());
  const latest = useRef(s);
  latest.current = s;
  const [prepareWholeHistory] = useState(() => async () => {
    const read = <K extends "movementDays" | "saleDays" | "productById">(name: K) => derivedTable.read(name, latest.current, cache, Date.now);
    await read("movementDays").prepare();
    await read("saleDays").prepare(read("productById"));
  });
  return { derived: derivedValues(s, cache), prepareWholeHistory };
}

/** The root's derived values for this render; the cache lives as long as the component. */
export function useDerivedValues(s: DerivedInputs): DerivedValues {
  return useDerivedRoot(s).derived;
}
