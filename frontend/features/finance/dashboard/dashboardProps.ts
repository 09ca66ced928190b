// What the root hands the dashboard.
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
  stats: PeriodStats;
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
  topProducts: readonly TopProductRow[];
  paymentTotals: ReadonlyMap<string, number>;
  abcByProduct: ReadonlyMap<string, AbcClass>;
  peakHourData: PeakHourData;
  movements: readonly Movement[];
  movementsInPeriod: readonly Movement[];
  salesTrend: SalesTrend;
  monthlyComparison: MonthlyComparison;
  cancelledSalesInPeriod: readonly CancelledSale[];
  cancelledSales: readonly CancelledSale[];
  abcByCustomer: ReadonlyMap<string, AbcClass>;
  customers: readonly Customer[];
  periodComparison: PeriodComparison | null;
  billsDueSoon: readonly Bill[];
  expiringProducts: readonly Product[];
  billsNext7Days: readonly Bill[];
  billsNext7Total: number;
  cashProjection: CashProjection;
  mostProfitableProducts: readonly ProfitableProductRow[];
  slowMovingProducts: readonly SlowMover[];
  productsWithSalesDrop: readonly SalesDropRow[];
  categoryRevenue: readonly CategoryRevenueRow[];
  /** False until the older history is in; figures that need it wait (the screen behaves as loaded without it). */
  historyLoaded?: boolean;
  onExportReport(): unknown;
  onEditGoal(): void;
  onOpenStock(): void;
  onOpenBills(): void;
  onOpenSales(): void;
  onReplenishProduct(product: Product): void;
  onExitDashboard?(): void;
}

