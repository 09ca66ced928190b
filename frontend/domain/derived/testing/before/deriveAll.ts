// The root's derived values as they were computed before the lazy, bucketed ones: every value at
// once from the lists, the period and the clock. Kept to compare the new derivations against.
import type { CashSession } from "../../../records";
import { abcByCustomer, abcByProduct } from "./abc";
import { billsDueSoon, billsNext7Days, billsNext7Total } from "./bills";
import { buildCashIndex, cashExpectedForSession, cashProjection, openCashSession } from "./cashRegister";
import { goalsByMonth, monthlyComparison, periodComparison } from "./comparisons";
import { customerLoyalty } from "./customerLoyalty";
import { buildCustomerIndex, customerBySale, customerPurchases, customerStats } from "./customerStats";
import { fiadoDueSummary } from "./fiadoDueSummary";
import { computeInsights } from "./insights";
import { activeProducts, categoryById, customerById, lotsByProduct, productById } from "./lookups";
import { paymentTotals } from "./paymentTotals";
import { peakHourData } from "./peakHours";
import { cancelledSalesInPeriod, movementsInPeriod, paymentsInPeriod, periodEnd, periodStart, saleIdsWithPayments } from "./period";
import { purchaseSuggestions, restockForecastByProduct, slowMovingProducts, stockRuptures, turnoverByProduct } from "./purchasing";
import { categoryRevenue, mostProfitableProducts, productsWithSalesDrop, topProducts } from "./rankings";
import { expenseHistory, recentMovements, salesDetail, salesHistory } from "./salesHistory";
import { salesTrend } from "./salesTrend";
import { categoryDre, expenseDre, operatorReport, stats } from "./stats";
import { chartData, expiringProducts, lastMovementByProduct, lastPurchaseByProduct, lowStock, stockScreenProducts } from "./stockIndicators";
import type {
  Bill, CancelledSale, CashMovement, Category, Customer, CustomerPayment, LoyaltyRedemption, Lot, Movement, Product,
  SalePayment, SalesGoal,
} from "../../../records";

export interface BeforeInputs {
  products: Product[];
  categories: Category[];
  customers: Customer[];
  movements: Movement[];
  salePayments: SalePayment[];
  customerPayments: CustomerPayment[];
  cancelledSales: CancelledSale[];
  bills: Bill[];
  lots: Lot[];
  salesGoals: SalesGoal[];
  cashSessions: CashSession[];
  cashMovements: CashMovement[];
  loyaltyRedemptions: LoyaltyRedemption[];
  pointsPerReal: number;
  period: string;
  customFrom: string;
  customTo: string;
  stockSearch: string;
  stockCategoryFilter: string;
}

/**
 * Each value as a thunk, so a bench can time them one by one; the ones read by others are computed
 * once, in the order the root computed them, with `now` as the clock.
 */
export function beforeThunks(s: BeforeInputs, now: number) {
  const once = <T>(compute: () => T) => {
    let held: { value: T } | null = null;
    return () => (held ??= { value: compute() }).value;
  };
  const { products, categories, customers, movements, salePayments, customerPayments, cancelledSales, bills, lots } = s;
  const { salesGoals, cashSessions, cashMovements, loyaltyRedemptions, pointsPerReal, period, customFrom, customTo } = s;
  const byCategory = once(() => categoryById(categories));
  const byProduct = once(() => productById(products));
  const start = once(() => periodStart(period, customFrom, now));
  const end = once(() => periodEnd(period, customTo));
  const periodWindow = once(() => ({ start: start(), end: end() }));
  const choice = { period, customFrom, customTo };
  const inPeriod = once(() => movementsInPeriod(movements, periodWindow()));
  const cancelledInPeriod = once(() => cancelledSalesInPeriod(cancelledSales, periodWindow()));
  const paymentsInWindow = once(() => paymentsInPeriod(salePayments, periodWindow()));
  const paidSales = once(() => saleIdsWithPayments(salePayments));
  const bySale = once(() => customerBySale(movements));
  const customerIndex = once(() => buildCustomerIndex(movements, salePayments, customerPayments));
  const cashIndex = once(() => buildCashIndex(salePayments, cashMovements));
  const openSession = once(() => openCashSession(cashSessions));
  const next7 = once(() => billsNext7Days(bills, now));
  const next7Total = once(() => billsNext7Total(next7()));
  const goals = once(() => goalsByMonth(salesGoals));
  return {
    categoryById: byCategory,
    productById: byProduct,
    activeProducts: once(() => activeProducts(products)),
    customerById: once(() => customerById(customers)),
    lotsByProduct: once(() => lotsByProduct(lots)),
    periodStart: start,
    periodEnd: end,
    movementsInPeriod: inPeriod,
    cancelledSalesInPeriod: cancelledInPeriod,
    paymentsInPeriod: paymentsInWindow,
    saleIdsWithPayments: paidSales,
    salesHistory: once(() => salesHistory(movements, salePayments)),
    salesDetail: once(() => salesDetail(inPeriod())),
    expenseHistory: once(() => expenseHistory(movements)),
    recentMovements: once(() => recentMovements(movements)),
    stats: once(() => stats(inPeriod(), products, byProduct())),
    operatorReport: once(() => operatorReport(inPeriod(), byProduct())),
    categoryDre: once(() => categoryDre(inPeriod(), byProduct(), byCategory())),
    expenseDre: once(() => expenseDre(inPeriod())),
    periodComparison: once(() =>
      periodComparison(choice, periodWindow(), movements, inPeriod(), cancelledSales, cancelledInPeriod(), byProduct(), now),
    ),
    salesTrend: once(() => salesTrend(choice, periodWindow(), inPeriod(), now)),
    goalsByMonth: goals,
    monthlyComparison: once(() => monthlyComparison(movements, byProduct(), goals(), now)),
    paymentTotals: once(() => paymentTotals(paymentsInWindow(), inPeriod(), paidSales())),
    topProducts: once(() => topProducts(inPeriod())),
    mostProfitableProducts: once(() => mostProfitableProducts(inPeriod(), byProduct())),
    categoryRevenue: once(() => categoryRevenue(inPeriod(), byProduct(), byCategory())),
    peakHourData: once(() => peakHourData(inPeriod())),
    abcByProduct: once(() => abcByProduct(inPeriod())),
    productsWithSalesDrop: once(() => productsWithSalesDrop(choice, periodWindow(), movements, now)),
    customerBySale: bySale,
    customerStats: once(() => {
      const index = customerIndex();
      return (customerId: string) => customerStats(index, customerId);
    }),
    customerPurchases: once(() => (customerId: string) => customerPurchases(movements, customerId)),
    fiadoDueSummary: once(() => fiadoDueSummary(salePayments, customerPayments, bySale(), now)),
    abcByCustomer: once(() => abcByCustomer(movements)),
    billsDueSoon: once(() => billsDueSoon(bills, now)),
    billsNext7Days: next7,
    billsNext7Total: next7Total,
    stockScreenProducts: once(() => stockScreenProducts(products, s.stockSearch, s.stockCategoryFilter)),
    lastMovementByProduct: once(() => lastMovementByProduct(movements)),
    lastPurchaseByProduct: once(() => lastPurchaseByProduct(movements, byProduct())),
    lowStock: once(() => lowStock(products)),
    expiringProducts: once(() => expiringProducts(products, now)),
    chartData: once(() => chartData(categories, products)),
    stockRuptures: once(() => stockRuptures(products, movements, now)),
    purchaseSuggestions: once(() => purchaseSuggestions(movements, byProduct(), now)),
    turnoverByProduct: once(() => turnoverByProduct(movements, now)),
    restockForecastByProduct: once(() => restockForecastByProduct(products, movements, now)),
    slowMovingProducts: once(() => slowMovingProducts(products, movements, now)),
    insights: once(() => (instant: Date) => computeInsights(activeProducts(products), movements, lots, instant)),
    openCashSession: openSession,
    cashExpectedForSession: once(() => {
      const index = cashIndex();
      return (session: CashSession) => cashExpectedForSession(index, session, now);
    }),
    cashProjection: once(() => cashProjection(cashIndex(), openSession(), next7Total(), now)),
    customerLoyalty: once(() => {
      const index = customerIndex();
      return (customerId: string) => customerLoyalty(index, loyaltyRedemptions, pointsPerReal, customerId);
    }),
  };
}
