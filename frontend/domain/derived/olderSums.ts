// The history older than what memory holds, as the database's summaries give
// it, added to the figures of the rows in memory: the whole history's figures
// without its older rows.
import type { HistoryTotals, MovementIndex, ProductSales } from "./movementIndex";
import type { HistorySums } from "./stats";
import { customerStats, type CustomerIndex, type CustomerStats } from "./customerStats";
import type { OperatorSales } from "./operatorSales";
import { timeOf } from "./saleLines";

/** A product's sale lines summed: quantity in stock units and value. */
export interface ProductSums {
  readonly qty: number;
  readonly value: number;
}

/** A customer's figures over the older rows; their payments are all in memory and not here. */
export interface OlderCustomer {
  /** Their sale lines' values. */
  readonly total: number;
  /** Distinct sales. */
  readonly count: number;
  /** The date of their latest sale line; null when none. */
  readonly last: string | null;
  /** The store-credit payments of their sales. */
  readonly fiado: number;
}

/**
 * What the summaries hold of the rows dated before `before` (an instant on a
 * UTC hour): start-up reads the rows from it on into memory, so each row is
 * counted on one side only. Rows without a date are on neither.
 */
export interface OlderSums {
  readonly before: string;
  readonly totals: HistoryTotals;
  /** Sale lines by product id. */
  readonly products: ReadonlyMap<string, ProductSums>;
  /** Sale payments by method, and the lines of sales stored without payment rows under their line's method ("outro" without one). */
  readonly methods: ReadonlyMap<string, number>;
  /** Each operator's sales (a sale with lines of several counts for each, once) and those sales' totals. */
  readonly operators: ReadonlyMap<string, OperatorSales>;
  readonly customers: ReadonlyMap<string, OlderCustomer>;
}

/** A product's sales over the whole history: the older sums and its lines in memory, when it has any. */
export interface JoinedSales {
  readonly productId: string;
  readonly qty: number;
  readonly value: number;
  readonly recent: ProductSales | null;
  readonly olderQty: number;
}

/** The whole history's sums from the rows in memory (by day and product) and the older summaries. */
export class WithOlderSums implements HistorySums<JoinedSales> {
  private joined: JoinedSales[] | null = null;

  constructor(
    private readonly recent: MovementIndex,
    private readonly older: OlderSums,
  ) {}

  totals(): HistoryTotals {
    const recent = this.recent.totals();
    const older = this.older.totals;
    return {
      revenue: older.revenue + recent.revenue,
      items: older.items + recent.items,
      expenses: older.expenses + recent.expenses,
      losses: older.losses + recent.losses,
      sales: older.sales + recent.sales,
    };
  }

  /** The products sold in memory in their order there, then those sold only before it. */
  productSales(): readonly JoinedSales[] {
    if (this.joined) return this.joined;
    const older = this.older.products;
    const joined: JoinedSales[] = [];
    const seen = new Set<string>();
    for (const recent of this.recent.productSales()) {
      const before = older.get(recent.productId);
      seen.add(recent.productId);
      joined.push({
        productId: recent.productId,
        qty: (before?.qty ?? 0) + recent.qty,
        value: (before?.value ?? 0) + recent.value,
        recent,
        olderQty: before?.qty ?? 0,
      });
    }
    for (const [productId, before] of older) {
      if (!seen.has(productId)) joined.push({ productId, qty: before.qty, value: before.value, recent: null, olderQty: before.qty });
    }
    return (this.joined = joined);
  }

  costOf(sales: JoinedSales, unitCost: number): number {
    return unitCost * sales.olderQty + (sales.recent ? this.recent.costOf(sales.recent, unitCost) : 0);
  }
}

/** Method id → amount over the whole history: the older sums and the totals of the rows in memory. */
export function paymentTotalsWithOlder(older: OlderSums, recent: ReadonlyMap<string, number>): Map<string, number> {
  const totals = new Map(recent);
  for (const [method, value] of older.methods) totals.set(method, value + (totals.get(method) ?? 0));
  return totals;
}

/** Each operator's sales over the whole history: the older sums and those of the sales in memory. */
export function operatorSalesWithOlder(older: OlderSums, recent: ReadonlyMap<string, OperatorSales>): Map<string, OperatorSales> {
  const byName = new Map<string, OperatorSales>();
  for (const [name, sales] of recent) byName.set(name, { ...sales });
  for (const [name, sales] of older.operators) {
    const held = byName.get(name);
    byName.set(name, held ? { sales: sales.sales + held.sales, revenue: sales.revenue + held.revenue } : { ...sales });
  }
  return byName;
}

/** The store credit of a customer's sales among the older rows, when their summaries stand in for them; else 0 (the rows are in memory). */
export function olderFiado(older: OlderSums | null | undefined, customerId: string): number {
  return older?.customers.get(customerId)?.fiado ?? 0;
}

/** A customer's figures over the whole history: the older sums and their entry over the rows in memory. */
export function customerStatsWithOlder(index: CustomerIndex, older: OlderSums, customerId: string): CustomerStats {
  const recent = customerStats(index, customerId);
  const before = older.customers.get(customerId);
  if (!before) return recent;
  // Memory's lines come first in the list: an older line is the latest only when strictly later.
  const last = latest(recent.last, before.last);
  return { total: before.total + recent.total, last, count: before.count + recent.count, saldoDevedor: olderFiado(older, customerId) + recent.saldoDevedor };
}

/** The later of two dates, the first when they are the same instant. */
function latest(a: string | null, b: string | null): string | null {
  if (a === null) return b;
  if (b === null) return a;
  return timeOf(b) > timeOf(a) ? b : a;
}
