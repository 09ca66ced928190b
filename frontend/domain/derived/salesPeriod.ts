// The sales tab's sums over a window: from the sales by day when the window takes in every sale,
// else from the window's own sales; each worked out on its first read, then kept.
import type { Category, Product } from "../records";
import type { DayBucket } from "./dayIndex";
import { periodFigures, periodFiguresOf, totalOf, type PeriodFigures } from "./periodFigures";
import { productSalesStats } from "./productSalesStats";
import { revenueBuckets, type ChartGrouping, type RevenueBucket } from "./revenueBuckets";
import { daysDiscounts, daysOperators, daysPayments, daysPeak, daysRevenue, daysTotal, type SaleDays } from "./saleDays";
import type { Sale } from "./salesHistory";
import {
  categoryRows, discountFigures, idleProducts, operatorRanking, paymentRows, peakTable, productPairs, ticketByPayment,
  type CategoryRow, type DiscountFigures, type IdleProduct, type OperatorRow, type PaymentRow, type PeakTable, type ProductPair,
} from "./salesInsights";
import { splitByWindow, type HistoryWindow, type WindowedSales } from "./salesWindow";

/** The index and its days, when they answer for every sale of the window. */
interface EverySale {
  index: SaleDays;
  days: DayBucket<Sale>[];
}

export class SalesPeriod {
  private readonly kept = new Map<string, unknown>();

  /**
   * `sales`: the window's sales and those of the window before, in list
   * order; `every`: the sales by day when the window takes in every sale.
   */
  private constructor(
    readonly sales: WindowedSales<Sale>,
    private readonly every: EverySale | null,
    readonly productById: ReadonlyMap<string, Product>,
  ) {}

  /**
   * The window's sums over `list` (the sales, newest first). A window with
   * none before it ("Tudo", a custom one) that takes in every dated sale of a
   * list in order is summed from the days and products of `index()`, the
   * list's sales by day (asked for only then).
   */
  static of(list: readonly Sale[], index: () => SaleDays, window: HistoryWindow, productById: ReadonlyMap<string, Product>): SalesPeriod {
    const days = window.previous === null ? index() : null;
    const every = days && days.inOrder && days.covers(window) ? { index: days, days: days.buckets() } : null;
    const sales = every?.index.allDated ? { current: list.slice(), previous: [] } : splitByWindow(list, window);
    return new SalesPeriod(sales, every, productById);
  }

  /** Whether the sums are read from the days and products of the index. */
  get fromDays(): boolean {
    return this.every !== null;
  }

  private once<T>(key: string, compute: () => T): T {
    if (!this.kept.has(key)) this.kept.set(key, compute());
    return this.kept.get(key) as T;
  }

  /** Revenue, count, ticket, cost and margin against the window before, and the product rankings. */
  get figures(): PeriodFigures {
    return this.once("figures", () => {
      const { current, previous } = this.sales;
      const every = this.every;
      return every
        ? periodFiguresOf(daysTotal(every.days), every.index.productStats(this.productById), totalOf(previous), productSalesStats(previous, this.productById))
        : periodFigures(current, previous, this.productById);
    });
  }

  /** The chart's revenue by day, week or month. */
  buckets(grouping: ChartGrouping): RevenueBucket[] {
    return this.once(`buckets:${grouping}`, () => (this.every ? daysRevenue(this.every.days, grouping) : revenueBuckets(this.sales.current, grouping)));
  }

  get payments(): { rows: PaymentRow[]; total: number } {
    return this.once("payments", () => (this.every ? daysPayments(this.every.days) : paymentRows(this.sales.current)));
  }

  /** Per method used, its average payment, highest first. */
  get ticketByPayment(): PaymentRow[] {
    return this.once("ticketByPayment", () => ticketByPayment(this.payments.rows));
  }

  get discounts(): DiscountFigures {
    return this.once("discounts", () => (this.every ? daysDiscounts(this.every.days) : discountFigures(this.sales.current)));
  }

  get operators(): OperatorRow[] {
    return this.once("operators", () => (this.every ? daysOperators(this.every.days) : operatorRanking(this.sales.current)));
  }

  get peak(): PeakTable {
    return this.once("peak", () => (this.every ? daysPeak(this.every.days) : peakTable(this.sales.current)));
  }

  get pairs(): ProductPair[] {
    return this.once("pairs", () => this.every?.index.productPairs(this.productById) ?? productPairs(this.sales.current, this.productById));
  }

  /** Products in stock the window did not sell. */
  get idle(): IdleProduct[] {
    return this.once("idle", () => idleProducts(this.figures.stats, this.productById));
  }

  categories(categoryById: ReadonlyMap<string, Category>): CategoryRow[] {
    const held = this.once("categories", () => new WeakMap<ReadonlyMap<string, Category>, CategoryRow[]>());
    let rows = held.get(categoryById);
    if (!rows) held.set(categoryById, (rows = categoryRows(this.figures.stats, this.productById, categoryById)));
    return rows;
  }
}
