// The sales by day, and their items by product, kept up to date as sales come and go:
// the figures of every sale are summed from these instead of from each sale.
import { DayIndex, type DayChange } from "./dayIndex";
import { distinctIds, Groups, KeptPairs, pushTo } from "./groups";
import { rowTime, saleKey, salesInCommon } from "./saleLines";
import { eachInSlices, idleTask } from "../tasks";
import type { Movement, Product } from "../records";
import type { Sale } from "./salesHistory";
import { totalOf, type SalesTotal } from "./periodFigures";
import {
  discountFiguresOf, discountSums, methodSums, operatorRankingOf, operatorSums, paymentRowsOf, peakCells, peakTableOf, type DiscountFigures, type DiscountSums,
  type MethodSums, type OperatorRow, type OperatorSums, type PaymentRow, type PeakTable, type ProductPair,
} from "./salesInsights";
import { finished, itemQty, productLabel, statRow, unitCost, type ProductSalesStat } from "./productSalesStats";
import { revenueBucketsOf, type ChartGrouping, type RevenueBucket } from "./revenueBuckets";

/** A day's sales summed, each figure in the day's order. */
export interface SaleDayFigures {
  total: SalesTotal;
  methods: MethodSums;
  discounts: DiscountSums;
  operators: OperatorSums;
  cells: number[][];
}

const dayFigures = new WeakMap<readonly Sale[], SaleDayFigures>();

/** The figures of a day's sales, kept per rows array (a day that changes is a new array). */
export function figuresOfSaleDay(rows: readonly Sale[]): SaleDayFigures {
  let figures = dayFigures.get(rows);
  if (!figures) {
    figures = { total: totalOf(rows), methods: methodSums(rows), discounts: discountSums(rows), operators: operatorSums(rows), cells: peakCells(rows) };
    dayFigures.set(rows, figures);
  }
  return figures;
}

type Days = readonly { start: number; rows: readonly Sale[] }[];

/** What `totalOf` gives for the days' sales. */
export function daysTotal(days: Days): SalesTotal {
  let revenue = 0;
  let count = 0;
  for (const day of days) {
    const { total } = figuresOfSaleDay(day.rows);
    revenue += total.revenue;
    count += total.count;
  }
  return { revenue, count };
}

/** What `revenueBuckets` gives for the days' sales. */
export const daysRevenue = (days: Days, grouping: ChartGrouping | string): RevenueBucket[] =>
  revenueBucketsOf(days, (day) => [day.start, figuresOfSaleDay(day.rows).total.revenue, day.rows.length], grouping);

/** What `paymentRows` gives for the days' sales, the days newest first. */
export const daysPayments = (days: Days): { rows: PaymentRow[]; total: number } => paymentRowsOf(days.map((day) => figuresOfSaleDay(day.rows).methods));

/** What `discountFigures` gives for the days' sales. */
export const daysDiscounts = (days: Days): DiscountFigures => discountFiguresOf(days.map((day) => figuresOfSaleDay(day.rows).discounts));

/** What `operatorRanking` gives for the days' sales, the days newest first. */
export const daysOperators = (days: Days): OperatorRow[] => operatorRankingOf(days.map((day) => figuresOfSaleDay(day.rows).operators));

/** What `peakTable` gives for the days' sales. */
export const daysPeak = (days: Days): PeakTable => peakTableOf(days.map((day) => figuresOfSaleDay(day.rows).cells));

const itemSums = new WeakMap<readonly Movement[], { unit: number; qty: number; revenue: number; cogs: number }>();
const productOf = (item: Movement) => item.productId;
const itemKey = (item: Movement) => item.productId || null;
const dated = (sales: readonly Sale[]) => sales.filter((sale) => !Number.isNaN(rowTime(sale)));
const itemsOf = (sales: readonly Sale[]) => sales.flatMap((sale) => sale.items);
/** Sales in one change beyond which the pairs are counted again from scratch rather than pair by pair. */
const MANY = 500;

/** The dated sales by id and their items by product in list order, gathered a sale at a time. */
function itemGrouper() {
  const byId = new Map<string, Sale>();
  const products = new Map<string, Movement[]>();
  const add = (sale: Sale) => {
    if (Number.isNaN(rowTime(sale))) return;
    byId.set(sale.id, sale);
    for (const item of sale.items) if (item.productId) pushTo(products, item.productId, item);
  };
  return { add, byId, products };
}
type GroupedItems = Pick<ReturnType<typeof itemGrouper>, "byId" | "products">;

/** The dated sales by id, their items by product in list order, and the pairs sales hold. A sale's id is its lines' sale key. */
class SaleItems {
  readonly byId: Map<string, Sale>;
  readonly products: Groups<Movement>;
  /** Product ids by their first item, once worked out; null when a product's first item changed. */
  order: string[] | null = null;
  readonly pairs = new KeptPairs(
    () => [...this.byId.values()].filter((sale) => sale.items.length >= 2),
    (sale: Sale) => distinctIds(sale.items, productOf),
    (first, second) => this.together(first, second),
  );
  /** The product rows worked out for a product list, while the sales stay. */
  stats = new WeakMap<ReadonlyMap<string, Product>, ProductSalesStat[]>();

  /** `grouped`: the sales' items already grouped (done here when not given). */
  constructor(sales: readonly Sale[], grouped?: GroupedItems) {
    let items = grouped;
    if (!items) {
      const grouper = itemGrouper();
      for (const sale of sales) grouper.add(sale);
      items = grouper;
    }
    this.byId = items.byId;
    this.products = new Groups(
      itemKey,
      (_, before, after) => {
        if (before?.[0] !== after?.[0]) this.order = null;
      },
      items.products,
    );
  }

  take(change: DayChange<Sale>) {
    const removed = dated(change.removed);
    const added = dated(change.added);
    this.pairs.taking(removed.length + added.length > MANY);
    this.stats = new WeakMap();
    for (const sale of removed) if (this.byId.get(sale.id) === sale) this.byId.delete(sale.id);
    for (const sale of added) this.byId.set(sale.id, sale);
    this.products.remove(itemsOf(removed));
    if (change.atEnd) this.products.back(itemsOf(added));
    else this.products.front(itemsOf(added));
    for (const sale of removed) this.pairs.changed(distinctIds(sale.items, productOf), []);
    for (const sale of added) this.pairs.changed([], distinctIds(sale.items, productOf));
  }

  /** The sales holding both products. */
  private together(first: string, second: string): number {
    return salesInCommon(this.products.get(first) ?? [], this.products.get(second) ?? []);
  }
}

/**
 * The history's sales by local day and, once asked for, their items by
 * product. What goes by the whole history answers for every dated sale, in
 * the list's order while the list runs newest first (`inOrder`).
 */
export class SaleDays extends DayIndex<Sale> {
  private held: SaleItems | null = null;

  protected override changed(change: DayChange<Sale> | null): void {
    if (!change) this.held = null;
    else this.held?.take(change);
  }

  private get items(): SaleItems {
    return (this.held ??= new SaleItems(this.records));
  }

  /**
   * Makes ahead, in slices of `slice` sales run while the page is idle,
   * what a period over every sale reads on its first draw: the
   * items by product, each day's figures, the product rows for `productById`
   * and the pairs of products sold together. Sales recorded or cancelled
   * meanwhile are taken by the work once it is done; a change that rebuilds
   * the index drops it.
   */
  async prepare(productById: ReadonlyMap<string, Product>, slice = 5_000): Promise<void> {
    const list = this.records;
    if (!this.held) {
      const grouper = itemGrouper();
      await eachInSlices(list, grouper.add, slice, idleTask);
      await idleTask();
      if (!this.held) {
        const change = this.changeSince(list);
        if (!change) return;
        const items = new SaleItems(list, grouper);
        if (change.added.length + change.removed.length > 0) items.take(change);
        this.held = items;
      }
    }
    const held = this.held;
    // A day's figures are kept per rows array, so those of a day changed meanwhile are only not read.
    const days = this.buckets();
    await eachInSlices(days, (day) => figuresOfSaleDay(day.rows), Math.max(1, Math.round((slice * days.length) / Math.max(1, list.length))), idleTask);
    await idleTask();
    if (this.held !== held) return;
    this.productStats(productById);
    await idleTask();
    if (this.held === held) await held.pairs.prepare(slice);
  }

  /** Every product sold, as `productSalesStats` gives them for every dated sale; the same rows while the sales and products stay. */
  productStats(productById: ReadonlyMap<string, Product>): ProductSalesStat[] {
    const held = this.items;
    const kept = held.stats.get(productById);
    if (kept) return kept;
    if (!held.order) {
      const firsts = [...held.products.entries()].map(([id, group]) => ({ id, item: group[0], sale: held.byId.get(saleKey(group[0]))! }));
      const places = this.places(firsts.map(({ sale }) => sale));
      const at = (entry: (typeof firsts)[number]) => entry.sale.items.indexOf(entry.item);
      held.order = firsts.sort((a, b) => places.get(a.sale)! - places.get(b.sale)! || at(a) - at(b)).map(({ id }) => id);
    }
    const stats = finished(
      held.order.map((id) => {
        const group = held.products.get(id)!;
        const unit = unitCost(id, productById);
        let sums = itemSums.get(group);
        if (!sums || !Object.is(sums.unit, unit)) {
          sums = { unit, qty: 0, revenue: 0, cogs: 0 };
          for (const item of group) {
            const qty = itemQty(item);
            sums.qty += qty;
            sums.revenue += Number(item.value) || 0;
            sums.cogs += unit * qty;
          }
          itemSums.set(group, sums);
        }
        return { ...statRow(id, productById), qty: sums.qty, revenue: sums.revenue, cogs: sums.cogs };
      }),
    );
    held.stats.set(productById, stats);
    return stats;
  }

  /**
   * The five pairs of products sold together most often, as `productPairs`
   * gives them for every dated sale; null when fewer than five pairs repeat
   * (pairs met once would count).
   */
  productPairs(productById: ReadonlyMap<string, Product>): ProductPair[] | null {
    const held = this.items;
    const pairs = [...held.pairs.get().pairs()];
    if (pairs.length < 5) return null;
    pairs.sort((x, y) => y[2] - x[2]);
    const least = pairs[4][2];
    const candidates = pairs.filter((pair) => pair[2] >= least);
    // The order the sales meet them in: the first sale holding both, then by id.
    const first = new Map(
      candidates.map((pair) => {
        const item = held.products.get(pair[0])!.find((one) => held.byId.get(saleKey(one))!.items.some((other) => other.productId === pair[1]))!;
        return [pair, held.byId.get(saleKey(item))!] as const;
      }),
    );
    const places = this.places([...first.values()]);
    const byId = (a: string, b: string) => (a < b ? -1 : a > b ? 1 : 0);
    candidates.sort((x, y) => y[2] - x[2] || places.get(first.get(x)!)! - places.get(first.get(y)!)! || byId(x[0], y[0]) || byId(x[1], y[1]));
    return candidates.slice(0, 5).map(([a, b, count]) => ({ first: productLabel(productById.get(a)), second: productLabel(productById.get(b)), count }));
  }
}
