// The dashboard's figures computed alone, from the same records the page loads:
// what the root recomputes on a period change, what the screen computes itself,
// and what each detail dialog computes. Bundled for Node by bench/dashboard.mjs.
import { abcByCustomer, abcByProduct } from "../../frontend/domain/derived/abc";
import { billsDueSoon, billsNext7Days, billsNext7Total } from "../../frontend/domain/derived/bills";
import { buildCashIndex, cashProjection, openCashSession } from "../../frontend/domain/derived/cashRegister";
import { goalsByMonth, monthlyComparison, periodComparison } from "../../frontend/domain/derived/comparisons";
import { categoryById, productById } from "../../frontend/domain/derived/lookups";
import { paymentTotals } from "../../frontend/domain/derived/paymentTotals";
import { peakHourData } from "../../frontend/domain/derived/peakHours";
import { cancelledSalesInPeriod, movementsInPeriod, paymentsInPeriod, periodEnd, periodStart, saleIdsWithPayments } from "../../frontend/domain/derived/period";
import { slowMovingProducts } from "../../frontend/domain/derived/purchasing";
import { categoryRevenue, mostProfitableProducts, productsWithSalesDrop, topProducts } from "../../frontend/domain/derived/rankings";
import { saleLinesOf } from "../../frontend/domain/derived/saleLines";
import { salesDetail } from "../../frontend/domain/derived/salesHistory";
import { salesTrend } from "../../frontend/domain/derived/salesTrend";
import { categoryDre, expenseDre, operatorReport, stats } from "../../frontend/domain/derived/stats";
import { chartData, expiringProducts, lowStock } from "../../frontend/domain/derived/stockIndicators";
import {
  mapBill, mapCancelledSale, mapCashMovement, mapCashSession, mapCustomer, mapMovement, mapProduct, mapSalePayment,
  mapSalesGoal,
} from "../../frontend/data/mappers";
import type { Category } from "../../frontend/domain/records";
import { whole } from "../../frontend/domain/figure";
import { todayActions } from "../../frontend/features/finance/dashboard/todayActions";
import { valueAtRisk } from "../../frontend/features/finance/dashboard/valueAtRisk";
import { recentMovementEntries } from "../../frontend/features/finance/dashboard/movementList";
import { customerClasses } from "../../frontend/features/finance/dashboard/customerClasses";
import { paymentRows } from "../../frontend/features/finance/dashboard/paymentRows";
import { profitByProduct, recentRevenue } from "../../frontend/features/finance/dashboard/details/revenueDetail";
import { stockValueDetail } from "../../frontend/features/finance/dashboard/details/stockValueDetail";
import { expensesDetail, expenseSumsByCategory } from "../../frontend/features/finance/dashboard/details/expensesDetail";
import { netProfitComposition } from "../../frontend/features/finance/dashboard/details/netProfitComposition";
import { cancelledSalesDetail } from "../../frontend/features/finance/dashboard/details/cancelledSalesDetail";

type Rows = Record<string, Record<string, unknown>[]>;

export function records(rows: Rows) {
  return {
    products: rows.products.map(mapProduct),
    categories: rows.categories as unknown as Category[],
    customers: rows.customers.map(mapCustomer),
    movements: rows.movements.map(mapMovement),
    salePayments: rows.sale_payments.map(mapSalePayment),
    cancelledSales: rows.cancelled_sales.map(mapCancelledSale),
    bills: rows.bills.map(mapBill),
    salesGoals: rows.sales_goals.map(mapSalesGoal),
    cashSessions: rows.cash_sessions.map(mapCashSession),
    cashMovements: rows.cash_movements.map(mapCashMovement),
  };
}

export type Records = ReturnType<typeof records>;

/** The values that do not depend on the period, computed once as the root does at start. */
export function fixedValues(r: Records, now: number) {
  const byProduct = productById(r.products);
  const next7 = billsNext7Days(r.bills, now);
  const next7Total = billsNext7Total(next7);
  return {
    byProduct,
    byCategory: categoryById(r.categories),
    paidSales: saleIdsWithPayments(r.salePayments),
    monthly: monthlyComparison(r.movements, byProduct, goalsByMonth(r.salesGoals), now),
    abcCustomers: abcByCustomer(r.movements),
    dueSoon: billsDueSoon(r.bills, now),
    low: lowStock(r.products),
    expiring: expiringProducts(r.products, now),
    chart: chartData(r.categories, r.products),
    slow: slowMovingProducts(r.products, r.movements, now),
    projection: cashProjection(buildCashIndex(r.salePayments, r.cashMovements), openCashSession(r.cashSessions), next7Total, now),
  };
}

/** What the root recomputes when the period changes. */
export function periodValues(r: Records, fixed: ReturnType<typeof fixedValues>, period: string, customFrom: string, customTo: string, now: number) {
  const window = { start: periodStart(period, customFrom, now), end: periodEnd(period, customTo) };
  const choice = { period, customFrom, customTo };
  const inPeriod = movementsInPeriod(r.movements, window);
  const cancelledIn = cancelledSalesInPeriod(r.cancelledSales, window);
  return {
    inPeriod,
    cancelledIn,
    salesDetail: salesDetail(inPeriod),
    stats: stats(inPeriod, r.products, fixed.byProduct),
    operatorReport: operatorReport(inPeriod, fixed.byProduct),
    categoryDre: categoryDre(inPeriod, fixed.byProduct, fixed.byCategory),
    expenseDre: expenseDre(inPeriod),
    comparison: periodComparison(choice, window, r.movements, inPeriod, r.cancelledSales, cancelledIn, fixed.byProduct, now),
    trend: salesTrend(choice, window, inPeriod, now),
    payments: paymentTotals(paymentsInPeriod(r.salePayments, window), inPeriod, fixed.paidSales),
    top: topProducts(inPeriod),
    profitable: mostProfitableProducts(inPeriod, fixed.byProduct),
    categories: categoryRevenue(inPeriod, fixed.byProduct, fixed.byCategory),
    peak: peakHourData(inPeriod),
    abc: abcByProduct(inPeriod),
    drop: productsWithSalesDrop(choice, window, r.movements, now),
  };
}

/** What the screen computes itself when it is drawn. */
export function screenValues(r: Records, fixed: ReturnType<typeof fixedValues>, p: ReturnType<typeof periodValues>, now: number) {
  return {
    actions: todayActions({ lowStock: fixed.low, billsDueSoon: fixed.dueSoon, cancelledSalesInPeriod: whole(p.cancelledIn), goal: fixed.monthly.goal, monthRevenue: whole(fixed.monthly.cur.receita), now }),
    risk: valueAtRisk(fixed.low),
    recent: recentMovementEntries(r.movements, r.cancelledSales),
    classes: customerClasses(r.customers, fixed.abcCustomers, r.movements),
    payments: paymentRows(p.payments),
  };
}

/** Each detail dialog's own figures. */
export const dialogValues = {
  stock: (r: Records, fixed: ReturnType<typeof fixedValues>) => stockValueDetail(fixed.byProduct, fixed.byCategory),
  revenue: (r: Records, fixed: ReturnType<typeof fixedValues>, _p: unknown, now: number) => {
    const lines = saleLinesOf(r.movements);
    return { ...recentRevenue(lines, fixed.byProduct, now), products: profitByProduct(lines, fixed.byProduct) };
  },
  expenses: (_r: Records, _f: unknown, p: ReturnType<typeof periodValues>) => expensesDetail(p.inPeriod),
  netProfit: (_r: Records, _f: unknown, p: ReturnType<typeof periodValues>) => [netProfitComposition(p.stats), expenseSumsByCategory(p.inPeriod.filter((m) => m.type === "despesa"))],
  cancelled: (_r: Records, _f: unknown, p: ReturnType<typeof periodValues>) => cancelledSalesDetail(p.cancelledIn),
};
