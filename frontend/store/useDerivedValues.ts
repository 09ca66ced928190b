// The root's derived values, each computed when first read and kept while the lists it reads are the same.
import { useRef, useState } from "react";
import type { CashSession, Movement } from "../domain/records";
import { figureWhen, waiting, whole, type Figure } from "../domain/figure";
import { recentHistoryStart, waitsForHistory } from "../domain/history";
import { DAY_MS } from "../domain/derived/saleLines";
import type { AppState } from "./state";
import { abcByCustomer, abcByProduct, abcByProductOfHistory } from "../domain/derived/abc";
import { billsDueSoon, billsNext7Days, billsNext7Total } from "../domain/derived/bills";
import { buildCashIndex, cashExpectedForSession, cashProjection, openCashSession } from "../domain/derived/cashRegister";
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
import { chartData, expiringProducts, lastMovementByProduct, lastPurchaseByProduct, lowStock, stockScreenProducts } from "../domain/derived/stockIndicators";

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
  const openSession = () => m("openCashSession", [cashSessions], () => openCashSession(cashSessions));
  const next7 = () => m("billsNext7Days", [bills], () => billsNext7Days(bills, clock()));
  const next7Total = () => m("billsNext7Total", [next7()], () => billsNext7Total(next7()));
  const goals = () => m("goalsByMonth", [salesGoals], () => goalsByMonth(salesGoals));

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
    get lastMovementByProduct() { return ofHistory("lastMovementByProduct", () => [movements], () => lastMovementByProduct(movements)); },
    get lastPurchaseByProduct() {
      return ofHistory("lastPurchaseByProduct", () => [movements, byProduct()], () => lastPurchaseByProduct(movements, byProduct()));
    },
    get lowStock() { return m("lowStock", [products], () => lowStock(products)); },
    get expiringProducts() { return m("expiringProducts", [products], () => expiringProducts(products, clock())); },
    get chartData() { return m("chartData", [categories, products], () => chartData(categories, products)); },
    get stockRuptures() { return m("stockRuptures", [products, movements], () => stockRuptures(products, movements, clock())); },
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
