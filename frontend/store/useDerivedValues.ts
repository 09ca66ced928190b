// The root's derived values, each computed when first read and kept while the lists it reads are the same.
import { useRef, useState } from "react";
import type { CashMovement, CashSession, Movement } from "../domain/records";
import { figureWhen, waiting, whole, type Figure } from "../domain/figure";
import { recentHistoryStart, waitsForHistory } from "../domain/history";
import { DAY_MS } from "../domain/derived/saleLines";
import type { AppState } from "./state";
import { abcByCustomer, abcByProduct, abcByProductOfHistory } from "../domain/derived/abc";
import { billsDueSoon, billsNext7Days, billsNext7Total } from "../domain/derived/bills";
import { buildCashIndex, cashExpectedForSession, cashProjection, movementsBySession, openCashSession } from "../domain/derived/cashRegister";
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
import { DerivedCache } from "../domain/derived/memo";
import { figuresOfDay, MovementIndex } from "../domain/derived/movementIndex";
import { SalesIndex } from "../domain/derived/salesIndex";
import { totalOf, type SalesTotal } from "../domain/derived/periodFigures";
import { SaleDays } from "../domain/derived/saleDays";
import { cancellationFigures, keptCancellations, type CancellationFigures } from "../domain/derived/salesInsights";
import { SalesPeriod } from "../domain/derived/salesPeriod";
import { keptSplit, type HistoryWindow } from "../domain/derived/salesWindow";
import { paymentTotals, paymentTotalsOfDays } from "../domain/derived/paymentTotals";
import { peakHourData, peakHourDataOfCounts, peakHourDataOfDays } from "../domain/derived/peakHours";
import { hasPreviousWindow, periodEnd, periodStart, saleIdsWithPayments, type PeriodWindow } from "../domain/derived/period";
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
>;

/** The movements by day, kept in `cache` and brought up to date with `movements`. */
function movementIndexOf(cache: DerivedCache, movements: readonly Movement[]): MovementIndex {
  return cache.carry("movementDays", movements, (input) => new MovementIndex(input), (held: MovementIndex, input) => held.update(input));
}

/**
 * The derived values over `s`, as getters: a value is computed on its first
 * read and kept in `cache` for as long as the inputs it reads are the same
 * objects, so only what a mounted screen reads is ever computed. Values that
 * read the clock read it when they are computed, not as time passes: the
 * period's start is fixed when the period or its from-date is chosen.
 *
 * A value that reads movements or sale payments older than the recent history
 * is a `Figure`: waiting until the older history is in, whole from the start
 * when what it reads lies inside the recent history.
 */
export function derivedValues(s: DerivedInputs, cache: DerivedCache, clock: () => number = Date.now) {
  const { products, categories, customers, movements, salePayments, customerPayments, cancelledSales, bills, lots } = s;
  const { salesGoals, cashSessions, cashMovements, loyaltyRedemptions, pointsPerReal, period, customFrom, customTo } = s;
  const { stockSearch, stockCategoryFilter, historyLoaded } = s;
  const m = <T>(name: string, deps: readonly unknown[], compute: () => T): T => cache.read(name, deps, compute);
  /** Whether the period's figures, and those of the window they are compared with, read only what memory holds. */
  const periodReady = () => m("periodReady", [choice(), historyLoaded], () => !waitsForHistory(historyLoaded, choice(), clock()));
  /** A value over the period: whole once what it reads is in memory. */
  const ofPeriod = <T>(name: string, deps: () => readonly unknown[], compute: () => T): Figure<T> =>
    periodReady() ? m(name, deps(), () => whole(compute())) : waiting;
  /** A value over the whole history: whole once the older history is in. */
  const ofHistory = <T>(name: string, deps: () => readonly unknown[], compute: () => T): Figure<T> =>
    historyLoaded ? m(name, deps(), () => whole(compute())) : waiting;
  /** Whether figures from `instant` on read only what memory holds. */
  const readyFrom = (instant: number) => historyLoaded || instant >= recentHistoryStart(clock());

  const byCategory = () => m("categoryById", [categories], () => categoryById(categories));
  const byProduct = () => m("productById", [products], () => productById(products));
  const active = () => m("activeProducts", [products], () => activeProducts(products));
  const start = () => m("periodStart", [period, customFrom], () => periodStart(period, customFrom, clock()));
  const end = () => m("periodEnd", [period, customTo], () => periodEnd(period, customTo));
  const periodWindow = () => m("periodWindow", [start(), end()], () => ({ start: start(), end: end() }));
  const choice = () => m("choice", [period, customFrom, customTo], () => ({ period, customFrom, customTo }));
  // Each list by local day, brought up to date as records are added or taken out.
  const days = <T extends { readonly date: string }>(name: string, list: readonly T[]) =>
    cache.carry(name, list, (input) => new DayIndex(input), (held: DayIndex<T>, input) => held.update(input));
  const movementDays = () => movementIndexOf(cache, movements);
  const paymentDays = () => days("paymentDays", salePayments);
  /** The movements by day and product when the period takes in every dated one: the whole history's sums answer. */
  const wholeHistory = (): MovementIndex | null => {
    const index = movementDays();
    return index.covers(periodWindow()) ? index : null;
  };
  const recent = (window: PeriodWindow): Movement[] => movementDays().inWindow(window);
  const inPeriod = () => m("movementsInPeriod", [movements, periodWindow()], () => recent(periodWindow()));
  const cancelledInPeriod = () =>
    m("cancelledSalesInPeriod", [cancelledSales, periodWindow()], () => days("cancelledDays", cancelledSales).inWindow(periodWindow()));
  const paymentsInWindow = () =>
    m("paymentsInPeriod", [salePayments, periodWindow()], () => paymentDays().inWindow(periodWindow()));
  /** The sale lines of the last `n` days to `now`. */
  const lastDays = (n: number, now: number) => recent({ start: now - n * DAY_MS, end: now });
  // The sales, brought up to date as sales are recorded or cancelled and as the older history comes in.
  const sales = () =>
    cache.carry(
      "salesIndex",
      { movements, salePayments },
      (lists) => new SalesIndex(lists.movements, lists.salePayments),
      (held: SalesIndex, lists) => held.update(lists.movements, lists.salePayments),
    );
  const paidSales = () => m("saleIdsWithPayments", [salePayments], () => saleIdsWithPayments(salePayments));
  const bySale = () => m("customerBySale", [movements], () => customerBySale(movements));
  // Every customer's figures, redone for the customers a sale or a payment touches.
  const customerIndex = () =>
    m("customerIndex", [movements, salePayments, customerPayments], () =>
      cache.carry(
        "customerLedger",
        { movements, salePayments, customerPayments },
        (lists) => new CustomerLedger(lists.movements, lists.salePayments, lists.customerPayments),
        (held: CustomerLedger, lists) => held.update(lists.movements, lists.salePayments, lists.customerPayments),
      ).index,
    );
  const cashIndex = () => m("cashIndex", [salePayments, cashMovements], () => buildCashIndex(salePayments, cashMovements));
  /** What memory holds of the sales, by time: whole from the recent history's start on until the older history is in. */
  const salesTimes = () => {
    const list = sales().salesHistory;
    return m("salesByTime", [list], () => salesByTime(list));
  };
  const openSession = () => m("openCashSession", [cashSessions], () => openCashSession(cashSessions));
  const next7 = () => m("billsNext7Days", [bills], () => billsNext7Days(bills, clock()));
  const next7Total = () => m("billsNext7Total", [next7()], () => billsNext7Total(next7()));
  const goals = () => m("goalsByMonth", [salesGoals], () => goalsByMonth(salesGoals));
  const lastMoves = () => m("lastMoves", [movements], () => lastMovementByProduct(movements));
  const lastPurchases = () => m("lastPurchases", [movements, byProduct()], () => lastPurchaseByProduct(movements, byProduct()));
  // The sales tab: the sales by day, brought up to date with the sales, and the window last summed.
  const saleDays = () => cache.carry("saleDays", sales().salesHistory, (list) => new SaleDays(list), (held: SaleDays, list) => held.update(list));
  const heldPeriod = () => m("salesPeriodHeld", [], () => ({ period: null as SalesPeriod | null }));

  return {
    get categoryById() { return byCategory(); },
    get productById() { return byProduct(); },
    get activeProducts() { return active(); },
    get customerById() { return m("customerById", [customers], () => customerById(customers)); },
    get lotsByProduct() { return m("lotsByProduct", [lots], () => lotsByProduct(lots)); },
    get periodStart() { return start(); },
    get periodEnd() { return end(); },
    /** The first instant of the recent history: values from it on are whole from the start. */
    get recentHistoryStart() { return m("recentHistoryStart", [historyLoaded], () => recentHistoryStart(clock())); },
    get movements(): Figure<readonly Movement[]> { return m("movementsFigure", [movements, historyLoaded], () => figureWhen(historyLoaded, () => movements)); },
    get salePayments(): Figure<typeof salePayments> {
      return m("salePaymentsFigure", [salePayments, historyLoaded], () => figureWhen(historyLoaded, () => salePayments));
    },
    /** The newest `count` movements in list order: whole once the history is in, or at once when the recent history holds that many. */
    get newestMovements() {
      return m("newestMovements", [movements, historyLoaded], () => {
        // One figure per count while the list is the same, so a screen may keep what it drew from it.
        const held = new Map<number, Figure<readonly Movement[]>>();
        return (count: number): Figure<readonly Movement[]> => {
          let figure = held.get(count);
          if (!figure) held.set(count, (figure = figureWhen(historyLoaded || movements.length >= count, () => movements.slice(0, count))));
          return figure;
        };
      });
    },
    /** The sale lines dated from `instant` on, in list order: whole at once from the recent history's start on. */
    get saleLinesSince() {
      return m("saleLinesSince", [movements, historyLoaded], () => (instant: number): Figure<readonly Movement[]> =>
        figureWhen(readyFrom(instant), () => movementDays().saleLinesBetween(instant, Infinity)));
    },
    get movementsInPeriod() { return ofPeriod("movementsInPeriodFigure", () => [inPeriod()], inPeriod); },
    get cancelledSalesInPeriod() { return ofPeriod("cancelledSalesInPeriodFigure", () => [cancelledInPeriod()], cancelledInPeriod); },
    get paymentsInPeriod() { return ofPeriod("paymentsInPeriodFigure", () => [paymentsInWindow()], paymentsInWindow); },
    get saleIdsWithPayments() { return ofHistory("saleIdsWithPaymentsFigure", () => [paidSales()], paidSales); },
    get salesHistory() { return ofHistory("salesHistory", () => [movements, salePayments], () => sales().salesHistory); },
    /** Each operator's sales and their total over the whole history, by the name on the lines. */
    get operatorSales() { return ofHistory("operatorSales", () => [sales().salesHistory], () => salesByOperator(sales().salesHistory)); },
    get salesDetail() { return ofPeriod("salesDetail", () => [inPeriod()], () => salesDetail(inPeriod())); },
    get expenseHistory() { return ofHistory("expenseHistory", () => [movements], () => expenseHistory(movements)); },
    get recentMovements() { return m("recentMovements", [movements], () => recentMovements(movements)); },
    get stats() {
      return ofPeriod("stats", () => [inPeriod(), products, byProduct()], () => {
        const whole = wholeHistory();
        return whole ? statsOfHistory(whole, products, byProduct()) : stats(inPeriod(), products, byProduct());
      });
    },
    get operatorReport() { return ofPeriod("operatorReport", () => [inPeriod(), byProduct()], () => operatorReport(inPeriod(), byProduct())); },
    get categoryDre() {
      return ofPeriod("categoryDre", () => [inPeriod(), byProduct(), byCategory()], () => categoryDre(inPeriod(), byProduct(), byCategory()));
    },
    get expenseDre() { return ofPeriod("expenseDre", () => [inPeriod()], () => expenseDre(inPeriod())); },
    get periodComparison() {
      return ofPeriod("periodComparison", () => [choice(), periodWindow(), movements, inPeriod(), cancelledSales, cancelledInPeriod(), byProduct()], () => {
        const now = clock();
        // Only the window before the period is read from the whole lists.
        const before = hasPreviousWindow(choice()) ? previousWindow(periodWindow(), now) : null;
        const earlier = before ? recent(before) : [];
        const earlierCancelled = before ? days("cancelledDays", cancelledSales).inWindow(before) : [];
        return periodComparison(choice(), periodWindow(), earlier, inPeriod(), earlierCancelled, cancelledInPeriod(), byProduct(), now);
      });
    },
    get salesTrend() {
      return ofPeriod("salesTrend", () => [choice(), periodWindow(), movements], () => {
        const index = movementDays();
        const byDay = index.daysOf(periodWindow());
        // Out of list order, days add up as their lines do only when every value is whole cents.
        return index.inOrder || byDay.every((day) => !Number.isNaN(figuresOfDay(day.rows).cents))
          ? salesTrendOfDays(choice(), periodWindow(), byDay, clock())
          : salesTrend(choice(), periodWindow(), inPeriod(), clock());
      });
    },
    get goalsByMonth() { return goals(); },
    /** This month against the last: whole once the last month's first day is in memory. */
    get monthlyComparison() {
      const months = m("comparedMonths", [historyLoaded], () => {
        const today = new Date(clock());
        return { start: new Date(today.getFullYear(), today.getMonth() - 1, 1).getTime(), end: new Date(today.getFullYear(), today.getMonth() + 1, 1).getTime() - 1 };
      });
      if (!readyFrom(months.start)) return waiting;
      return m("monthlyComparison", [movements, byProduct(), goals(), months], () => whole(monthlyComparison(recent(months), byProduct(), goals(), clock())));
    },
    get paymentTotals() {
      return ofPeriod("paymentTotals", () => [paymentsInWindow(), inPeriod(), paidSales()], () => {
        const whole = wholeHistory();
        const payments = paymentDays();
        return whole && payments.covers(periodWindow())
          ? paymentTotalsOfDays(payments.buckets(), whole.unpaidLines(paidSales()), payments.inOrder ? undefined : paymentsInWindow())
          : paymentTotals(paymentsInWindow(), inPeriod(), paidSales());
      });
    },
    get topProducts() {
      return ofPeriod("topProducts", () => [inPeriod()], () => {
        const whole = wholeHistory();
        return whole ? topProductsOfHistory(whole.productSales()) : topProducts(inPeriod());
      });
    },
    get mostProfitableProducts() {
      return ofPeriod("mostProfitableProducts", () => [inPeriod(), byProduct()], () => {
        const whole = wholeHistory();
        return whole ? mostProfitableOfHistory(whole, byProduct()) : mostProfitableProducts(inPeriod(), byProduct());
      });
    },
    get categoryRevenue() {
      return ofPeriod("categoryRevenue", () => [inPeriod(), byProduct(), byCategory()], () => {
        const whole = wholeHistory();
        return whole ? categoryRevenueOfHistory(whole.productSales(), byProduct(), byCategory()) : categoryRevenue(inPeriod(), byProduct(), byCategory());
      });
    },
    get peakHourData() {
      return ofPeriod("peakHourData", () => [movements, periodWindow()], () => {
        const whole = wholeHistory();
        if (whole) return peakHourDataOfCounts(whole.saleHours());
        const byDay = movementDays().windowDays(periodWindow());
        return byDay ? peakHourDataOfDays(byDay) : peakHourData(inPeriod());
      });
    },
    get abcByProduct() {
      return ofPeriod("abcByProduct", () => [inPeriod()], () => {
        const whole = wholeHistory();
        return whole ? abcByProductOfHistory(whole.productSales()) : abcByProduct(inPeriod());
      });
    },
    get productsWithSalesDrop() {
      return ofPeriod("productsWithSalesDrop", () => [choice(), periodWindow(), movements], () => {
        const now = clock();
        const { start, end } = periodWindow();
        const to = Number.isFinite(end) ? end : now;
        const length = to - start + 1;
        // The period and the window of the same length before it; none for "tudo".
        const lines = hasPreviousWindow(choice()) && length > 0 ? recent({ start: start - length, end: to }) : [];
        return productsWithSalesDrop(choice(), periodWindow(), lines, now);
      });
    },
    get customerBySale() { return ofHistory("customerBySaleFigure", () => [bySale()], bySale); },
    get customerStats() {
      return ofHistory("customerStats", () => [customerIndex()], () => {
        const index = customerIndex();
        return (customerId: string) => customerStats(index, customerId);
      });
    },
    get customerPurchases() {
      return ofHistory("customerPurchases", () => [movements], () => (customerId: string) => customerPurchases(movements, customerId));
    },
    get fiadoDueSummary() {
      return ofHistory("fiadoDueSummary", () => [salePayments, customerPayments, bySale()], () =>
        fiadoDueSummary(salePayments, customerPayments, bySale(), clock()),
      );
    },
    get abcByCustomer() { return ofHistory("abcByCustomer", () => [movements], () => abcByCustomer(movements)); },
    get billsDueSoon() { return m("billsDueSoon", [bills], () => billsDueSoon(bills, clock())); },
    get billsNext7Days() { return next7(); },
    get billsNext7Total() { return next7Total(); },

    get stockScreenProducts() {
      return m("stockScreenProducts", [products, stockSearch, stockCategoryFilter], () =>
        stockScreenProducts(products, stockSearch, stockCategoryFilter),
      );
    },
    get lastMovementByProduct() { return ofHistory("lastMovementByProduct", () => [lastMoves()], lastMoves); },
    /** One product's last movement: whole at once when it lies in the recent history. */
    get lastMovementOf() {
      return m("lastMovementOf", [lastMoves(), historyLoaded], () => entryFigures(lastMoves(), latestIsWhole(recentHistoryStart(clock()), historyLoaded)));
    },
    /** One product's last entry, whole as its last movement is. */
    get lastPurchaseOf() {
      return m("lastPurchaseOf", [lastPurchases(), historyLoaded], () =>
        entryFigures(lastPurchases(), latestIsWhole(recentHistoryStart(clock()), historyLoaded)),
      );
    },
    get lowStock() { return m("lowStock", [products], () => lowStock(products)); },
    get expiringProducts() { return m("expiringProducts", [products], () => expiringProducts(products, clock())); },
    get chartData() { return m("chartData", [categories, products], () => chartData(categories, products)); },
    get stockRuptures() { return ofHistory("stockRuptures", () => [products, movements], () => stockRuptures(products, movements, clock())); },
    get stockLosses() { return ofHistory("stockLosses", () => [movements], () => stockLosses(movements)); },
    /** The newest entries: whole once they are as many as the list shows, or the older history is in. */
    get stockEntries() {
      return m("stockEntries", [movements, historyLoaded], () => newestMovements(movements, (e) => e.type === "entrada", newestLimits.entries, historyLoaded));
    },
    get stockAdjustments() {
      return m("stockAdjustments", [movements, historyLoaded], () =>
        newestMovements(movements, (e) => e.type === "ajuste", newestLimits.adjustments, historyLoaded),
      );
    },
    /** A product's newest movements, whole as the entries are. */
    get productMovements() {
      return m("productMovements", [movements, historyLoaded], () => (productId: string) =>
        newestMovements(movements, (e) => e.productId === productId, newestLimits.product, historyLoaded),
      );
    },
    get comboSales() { return ofHistory("comboSales", () => [movements], () => comboSales(movements)); },
    get purchaseSuggestions() {
      return m("purchaseSuggestions", [movements, byProduct()], () => {
        const now = clock();
        return purchaseSuggestions(lastDays(56, now), byProduct(), now);
      });
    },
    get turnoverByProduct() {
      return m("turnoverByProduct", [movements], () => {
        const now = clock();
        return turnoverByProduct(lastDays(30, now), now);
      });
    },
    get restockForecastByProduct() {
      return m("restockForecastByProduct", [products, movements], () => {
        const now = clock();
        return restockForecastByProduct(products, lastDays(14, now), now);
      });
    },
    /** The opportunities as of an instant (the tab reads its clock when it opens). */
    get insights() {
      return ofHistory("insights", () => [active(), movements, lots], () => {
        const index = movementDays();
        const list = active();
        return (now: Date) => computeInsights(list, movements, lots, now, index.records === movements && index.allDated ? index : undefined);
      });
    },
    get slowMovingProducts() {
      return m("slowMovingProducts", [products, movements], () => {
        const now = clock();
        return slowMovingProducts(products, lastDays(30, now), now);
      });
    },

    /** Every sale's count and total. */
    get salesHistoryTotal(): Figure<SalesTotal> {
      return ofHistory("salesHistoryTotal", () => [movements, salePayments], () => totalOf(sales().salesHistory));
    },
    /**
     * The sales tab's sums over a window: whole at once when the window and
     * the one before it lie inside the recent history, else once the older
     * history is in. A window that holds the same sales as the one last summed
     * (the older history coming in, the clock moving) answers that one's sums.
     */
    get salesPeriod() {
      return m("salesPeriod", [movements, salePayments, byProduct(), historyLoaded], () => {
        const products = byProduct();
        const held = heldPeriod();
        return (window: HistoryWindow): Figure<SalesPeriod> => {
          if (!readyFrom(Math.min(window.start, window.previous?.start ?? Infinity))) return waiting;
          const next = SalesPeriod.of(sales().salesHistory, saleDays, window, products);
          const last = held.period;
          const same = last && last.productById === products && last.fromDays === next.fromDays && keptSplit(last.sales, next.sales) === last.sales;
          if (!same) held.period = next;
          return whole(held.period!);
        };
      });
    },
    /** Makes ahead, in slices, what a window over every sale reads on its first draw; nothing until the older history is in. */
    get prepareSalesPeriods(): () => Promise<void> {
      return m("prepareSalesPeriods", [movements, salePayments, byProduct(), historyLoaded], () => {
        const products = byProduct();
        return historyLoaded ? () => saleDays().prepare(products) : () => Promise.resolve();
      });
    },
    /** The cancellations dated inside a window, the same figures kept while they do not change. */
    get salesCancellations(): (window: HistoryWindow) => CancellationFigures {
      return m("salesCancellations", [cancelledSales], () => {
        let last: CancellationFigures | null = null;
        return (window: HistoryWindow) => (last = keptCancellations(last, cancellationFigures(cancelledSales, window.start, window.end)));
      });
    },
    /** Every cancelled sale's count and value. */
    get cancelledSalesTotal(): { count: number; value: number } {
      return m("cancelledSalesTotal", [cancelledSales], () => ({ count: cancelledSales.length, value: cancelledSales.reduce((sum, c) => sum + (Number(c.total) || 0), 0) }));
    },

    get openCashSession() { return openSession(); },
    /** A session's expected cash: whole once the payments from its opening on are in memory. */
    get cashExpectedForSession() {
      return m("cashExpectedForSession", [cashIndex(), historyLoaded], () => {
        const index = cashIndex();
        const edge = recentHistoryStart(clock());
        return (session: CashSession): Figure<ReturnType<typeof cashExpectedForSession>> =>
          figureWhen(historyLoaded || Date.parse(session.openedAt) >= edge, () => cashExpectedForSession(index, session, clock()));
      });
    },
    get cashProjection() {
      const session = openSession();
      if (session && !readyFrom(Date.parse(session.openedAt))) return waiting;
      return m("cashProjection", [cashIndex(), session, next7Total()], () => whole(cashProjection(cashIndex(), session, next7Total(), clock())));
    },
    /** A session's cash movements, in list order: whole from the start, as every cash movement is read at once. */
    get cashMovementsOfSession() {
      return m("cashMovementsOfSession", [cashMovements], () => {
        const bySession = movementsBySession(cashMovements);
        return (session: CashSession): readonly CashMovement[] => bySession.get(session.id) ?? [];
      });
    },
    /** The sales dated from `from` to `to`, both included, newest first: whole once the sales from `from` on are in memory. */
    get salesBetween() {
      return m("salesBetween", [salesTimes(), historyLoaded], () => {
        const index = salesTimes();
        const edge = recentHistoryStart(clock());
        const held = new Map<string, Figure<Sale[]>>();
        return (from: number, to: number): Figure<Sale[]> => {
          const key = `${from}:${to}`;
          let figure = held.get(key);
          if (!figure) held.set(key, (figure = figureWhen(historyLoaded || from >= edge, () => salesBetween(index, from, to))));
          return figure;
        };
      });
    },
    /** How many sales are dated from `from` to `to` and their sum: whole once the sales from `from` on are in memory. */
    get salesSumBetween() {
      return m("salesSumBetween", [salesTimes(), historyLoaded], () => {
        const index = salesTimes();
        const edge = recentHistoryStart(clock());
        return (from: number, to: number): Figure<WindowSales> => figureWhen(historyLoaded || from >= edge, () => windowSales(index, from, to));
      });
    },
    /** Every sale's payments by method. */
    get paymentDistribution() {
      return ofHistory("paymentDistribution", () => [sales().salesHistory], () => paymentDistribution(sales().salesHistory));
    },
    get customerLoyalty() {
      return ofHistory("customerLoyalty", () => [customerIndex(), loyaltyRedemptions, pointsPerReal], () => {
        const index = customerIndex();
        return (customerId: string) => customerLoyalty(index, loyaltyRedemptions, pointsPerReal, customerId);
      });
    },
  };
}

export type DerivedValues = ReturnType<typeof derivedValues>;

/**
 * The root's derived values for this render (the cache lives as long as the component), and
 * `prepareWholeHistory`, which makes ahead, in slices, what the whole history's figures read on
 * their first draw, over the movements of the latest render.
 */
export function useDerivedRoot(s: DerivedInputs): { derived: DerivedValues; prepareWholeHistory: () => Promise<void> } {
  const [cache] = useState(() => new DerivedCache());
  const movements = useRef(s.movements);
  movements.current = s.movements;
  const [prepareWholeHistory] = useState(() => () => movementIndexOf(cache, movements.current).prepare());
  return { derived: derivedValues(s, cache), prepareWholeHistory };
}

/** The root's derived values for this render; the cache lives as long as the component. */
export function useDerivedValues(s: DerivedInputs): DerivedValues {
  return useDerivedRoot(s).derived;
}
