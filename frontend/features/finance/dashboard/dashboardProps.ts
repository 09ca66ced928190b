// What the root hands the dashboard. A figure that reads the older history is
// a `Figure`: the screen draws its place as waiting until it is whole.
import type { Figure } from "../../../domain/figure";
import type { Bill, CancelledSale, Category, Customer, Movement, Product } from "../../../domain/records";
import type { AbcClass } from "../../../domain/derived/abc";
import type { PeriodStats } from "../../../domain/derived/stats";
import type { PeriodComparison, MonthlyComparison } from "../../../domain/derived/comparisons";
import type { SalesTrend } from "../../../domain/derived/salesTrend";
import type { PeakHourData } from "../../../domain/derived/peakHours";
import type { CashProjection } from "../../../domain/derived/cashRegister";
import type { ChartSlice } from "../../../domain/derived/stockIndicators";
import type { SlowMover } from "../../../domain/derived/purchasing";
import type { CategoryRevenueRow, ProfitableProductRow, SalesDropRow, TopProductRow } from "../../../domain/derived/rankings";

export interface DashboardScreenProps {
  stats: Figure<PeriodStats>;
  period: string;
  setPeriod(id: string): void;
  customFrom: string;
  setCustomFrom(text: string): void;
  customTo: string;
  setCustomTo(text: string): void;
  chartData: readonly ChartSlice[];
  lowStock: readonly Product[];
  categoryById: ReadonlyMap<string, Category>;
  productById: ReadonlyMap<string, Product>;
  topProducts: Figure<readonly TopProductRow[]>;
  paymentTotals: Figure<ReadonlyMap<string, number>>;
  abcByProduct: Figure<ReadonlyMap<string, AbcClass>>;
  peakHourData: Figure<PeakHourData>;
  /** Every movement, newest first. */
  movements: Figure<readonly Movement[]>;
  /** The newest `count` movements, newest first. */
  newestMovements(count: number): Figure<readonly Movement[]>;
  /** The sale lines dated from `instant` on. */
  saleLinesSince(instant: number): Figure<readonly Movement[]>;
  movementsInPeriod: Figure<readonly Movement[]>;
  salesTrend: Figure<SalesTrend>;
  monthlyComparison: Figure<MonthlyComparison>;
  /** This month's sales goal, 0 without one. */
  monthGoal: number;
  cancelledSalesInPeriod: Figure<readonly CancelledSale[]>;
  cancelledSales: readonly CancelledSale[];
  abcByCustomer: Figure<ReadonlyMap<string, AbcClass>>;
  customers: readonly Customer[];
  periodComparison: Figure<PeriodComparison | null>;
  billsDueSoon: readonly Bill[];
  expiringProducts: readonly Product[];
  billsNext7Days: readonly Bill[];
  billsNext7Total: number;
  cashProjection: Figure<CashProjection>;
  mostProfitableProducts: Figure<readonly ProfitableProductRow[]>;
  slowMovingProducts: readonly SlowMover[];
  productsWithSalesDrop: Figure<readonly SalesDropRow[]>;
  categoryRevenue: Figure<readonly CategoryRevenueRow[]>;
  /** The period report's export: waiting while any figure it writes does. */
  onExportReport: Figure<() => unknown>;
  onEditGoal(): void;
  onOpenStock(): void;
  onOpenBills(): void;
  onOpenSales(): void;
  onReplenishProduct(product: Product): void;
  onExitDashboard?(): void;
}
