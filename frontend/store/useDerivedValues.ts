// The root's derived values, each memoised on the inputs it reads and handed on under its own name.
import { useCallback, useMemo } from "react";
import type { CashSession } from "../domain/records";
import type { AppState } from "./state";
import { abcByCustomer, abcByProduct } from "../domain/derived/abc";
import { billsDueSoon, billsNext7Days, billsNext7Total } from "../domain/derived/bills";
import { buildCashIndex, cashExpectedForSession, cashProjection, openCashSession } from "../domain/derived/cashRegister";
import { goalsByMonth, monthlyComparison, periodComparison } from "../domain/derived/comparisons";
import { customerLoyalty } from "../domain/derived/customerLoyalty";
import { buildCustomerIndex, customerBySale, customerPurchases, customerStats } from "../domain/derived/customerStats";
import { fiadoDueSummary } from "../domain/derived/fiadoDueSummary";
import { activeProducts, categoryById, customerById, lotsByProduct, productById } from "../domain/derived/lookups";
import { paymentTotals } from "../domain/derived/paymentTotals";
import { peakHourData } from "../domain/derived/peakHours";
import { cancelledSalesInPeriod, movementsInPeriod, paymentsInPeriod, periodEnd, periodStart, saleIdsWithPayments } from "../domain/derived/period";
import { purchaseSuggestions, restockForecastByProduct, slowMovingProducts, stockRuptures, turnoverByProduct } from "../domain/derived/purchasing";
import { categoryRevenue, mostProfitableProducts, productsWithSalesDrop, topProducts } from "../domain/derived/rankings";
import { expenseHistory, recentMovements, salesDetail, salesHistory } from "../domain/derived/salesHistory";
import { salesTrend } from "../domain/derived/salesTrend";
import { categoryDre, expenseDre, operatorReport, stats } from "../domain/derived/stats";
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
>;

/**
 * Values that read the clock read it when they are recomputed, not as time
 * passes: the period's start is fixed when the period or its from-date is chosen.
 */
export function useDerivedValues(s: DerivedInputs) {
  const { products, categories, customers, movements, salePayments, customerPayments, cancelledSales, bills, lots } = s;
  const { salesGoals, cashSessions, cashMovements, loyaltyRedemptions, pointsPerReal, period, customFrom, customTo } = s;

  const byCategory = useMemo(() => categoryById(categories), [categories]);
  const byProduct = useMemo(() => productById(products), [products]);
  const active = useMemo(() => activeProducts(products), [products]);
  const byCustomer = useMemo(() => customerById(customers), [customers]);
  const lotsOf = useMemo(() => lotsByProduct(lots), [lots]);

  const start = useMemo(() => periodStart(period, customFrom, Date.now()), [period, customFrom]);
  const end = useMemo(() => periodEnd(period, customTo), [period, customTo]);
  const periodWindow = useMemo(() => ({ start, end }), [start, end]);
  const choice = useMemo(() => ({ period, customFrom, customTo }), [period, customFrom, customTo]);
  const inPeriod = useMemo(() => movementsInPeriod(movements, periodWindow), [movements, periodWindow]);
  const cancelledInPeriod = useMemo(() => cancelledSalesInPeriod(cancelledSales, periodWindow), [cancelledSales, periodWindow]);
  const paymentsInWindow = useMemo(() => paymentsInPeriod(salePayments, periodWindow), [salePayments, periodWindow]);
  const paidSales = useMemo(() => saleIdsWithPayments(salePayments), [salePayments]);

  const bySale = useMemo(() => customerBySale(movements), [movements]);
  const customerIndex = useMemo(() => buildCustomerIndex(movements, salePayments, customerPayments), [movements, salePayments, customerPayments]);
  const cashIndex = useMemo(() => buildCashIndex(salePayments, cashMovements), [salePayments, cashMovements]);
  const openSession = useMemo(() => openCashSession(cashSessions), [cashSessions]);
  const next7 = useMemo(() => billsNext7Days(bills, Date.now()), [bills]);
  const next7Total = useMemo(() => billsNext7Total(next7), [next7]);
  const goals = useMemo(() => goalsByMonth(salesGoals), [salesGoals]);

  return {
    categoryById: byCategory,
    productById: byProduct,
    activeProducts: active,
    customerById: byCustomer,
    lotsByProduct: lotsOf,
    periodStart: start,
    periodEnd: end,
    movementsInPeriod: inPeriod,
    cancelledSalesInPeriod: cancelledInPeriod,
    paymentsInPeriod: paymentsInWindow,
    saleIdsWithPayments: paidSales,
    salesHistory: useMemo(() => salesHistory(movements, salePayments), [movements, salePayments]),
    salesDetail: useMemo(() => salesDetail(inPeriod), [inPeriod]),
    expenseHistory: useMemo(() => expenseHistory(movements), [movements]),
    recentMovements: useMemo(() => recentMovements(movements), [movements]),
    stats: useMemo(() => stats(inPeriod, products, byProduct), [inPeriod, products, byProduct]),
    operatorReport: useMemo(() => operatorReport(inPeriod, byProduct), [inPeriod, byProduct]),
    categoryDre: useMemo(() => categoryDre(inPeriod, byProduct, byCategory), [inPeriod, byProduct, byCategory]),
    expenseDre: useMemo(() => expenseDre(inPeriod), [inPeriod]),
    periodComparison: useMemo(
      () => periodComparison(choice, periodWindow, movements, inPeriod, cancelledSales, cancelledInPeriod, byProduct, Date.now()),
      [choice, periodWindow, movements, inPeriod, cancelledSales, cancelledInPeriod, byProduct],
    ),
    salesTrend: useMemo(() => salesTrend(choice, periodWindow, inPeriod, Date.now()), [choice, periodWindow, inPeriod]),
    goalsByMonth: goals,
    monthlyComparison: useMemo(() => monthlyComparison(movements, byProduct, goals, Date.now()), [movements, byProduct, goals]),
    paymentTotals: useMemo(() => paymentTotals(paymentsInWindow, inPeriod, paidSales), [paymentsInWindow, inPeriod, paidSales]),
    topProducts: useMemo(() => topProducts(inPeriod), [inPeriod]),
    mostProfitableProducts: useMemo(() => mostProfitableProducts(inPeriod, byProduct), [inPeriod, byProduct]),
    categoryRevenue: useMemo(() => categoryRevenue(inPeriod, byProduct, byCategory), [inPeriod, byProduct, byCategory]),
    peakHourData: useMemo(() => peakHourData(inPeriod), [inPeriod]),
    abcByProduct: useMemo(() => abcByProduct(inPeriod), [inPeriod]),
    productsWithSalesDrop: useMemo(() => productsWithSalesDrop(choice, periodWindow, movements, Date.now()), [choice, periodWindow, movements]),
    customerBySale: bySale,
    customerStats: useCallback((customerId: string) => customerStats(customerIndex, customerId), [customerIndex]),
    customerPurchases: useCallback((customerId: string) => customerPurchases(movements, customerId), [movements]),
    fiadoDueSummary: useMemo(() => fiadoDueSummary(salePayments, customerPayments, bySale, Date.now()), [salePayments, customerPayments, bySale]),
    abcByCustomer: useMemo(() => abcByCustomer(movements), [movements]),
    billsDueSoon: useMemo(() => billsDueSoon(bills, Date.now()), [bills]),
    billsNext7Days: next7,
    billsNext7Total: next7Total,

    stockScreenProducts: useMemo(() => stockScreenProducts(products, s.stockSearch, s.stockCategoryFilter), [products, s.stockSearch, s.stockCategoryFilter]),
    lastMovementByProduct: useMemo(() => lastMovementByProduct(movements), [movements]),
    lastPurchaseByProduct: useMemo(() => lastPurchaseByProduct(movements, byProduct), [movements, byProduct]),
    lowStock: useMemo(() => lowStock(products), [products]),
    expiringProducts: useMemo(() => expiringProducts(products, Date.now()), [products]),
    chartData: useMemo(() => chartData(categories, products), [categories, products]),
    stockRuptures: useMemo(() => stockRuptures(products, movements, Date.now()), [products, movements]),
    purchaseSuggestions: useMemo(() => purchaseSuggestions(movements, byProduct, Date.now()), [movements, byProduct]),
    turnoverByProduct: useMemo(() => turnoverByProduct(movements, Date.now()), [movements]),
    restockForecastByProduct: useMemo(() => restockForecastByProduct(products, movements, Date.now()), [products, movements]),
    slowMovingProducts: useMemo(() => slowMovingProducts(products, movements, Date.now()), [products, movements]),

    openCashSession: openSession,
    cashExpectedForSession: useCallback((session: CashSession) => cashExpectedForSession(cashIndex, session, Date.now()), [cashIndex]),
    cashProjection: useMemo(() => cashProjection(cashIndex, openSession, next7Total, Date.now()), [cashIndex, openSession, next7Total]),
    customerLoyalty: useCallback(
      (customerId: string) => customerLoyalty(customerIndex, loyaltyRedemptions, pointsPerReal, customerId),
      [customerIndex, loyaltyRedemptions, pointsPerReal],
    ),
  };
}

export type DerivedValues = ReturnType<typeof useDerivedValues>;
