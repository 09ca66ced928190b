// The movements by day, and their sale lines by product and by sale, kept up to date as records
// come and go: the figures of the whole history are summed from these instead of from every line.
import type { Movement } from "../records";
import { DayIndex, type DayChange } from "./dayIndex";
import { distinctIds, Groups, KeptPairs } from "./groups";
import { isSaleLine, qtyOf, rowTime, saleKey, salesInCommon } from "./saleLines";
import { eachInSlices, idleTask } from "../tasks";

/** A day's figures (or a part of a day's), each summed in the day's order. */
export interface DayFigures {
  /** The sale lines' values. */
  revenue: number;
  /** The sale lines' quantities. */
  items: number;
  expenses: number;
  losses: number;
  /** The sale lines' values in cents when each is a whole number of cents; NaN otherwise. */
  cents: number;
  /** The earliest sale line's instant; Infinity without one. */
  earliestSale: number;
}

/** The figures of a day's rows (an index keeps them per rows array: `MovementIndex.figuresOf`). */
export function figuresOfDay(rows: readonly Movement[]): DayFigures {
  let revenue = 0;
  let items = 0;
  let expenses = 0;
  let losses = 0;
  let cents = 0;
  let earliestSale = Infinity;
  for (const row of rows) {
    if (isSaleLine(row)) {
      revenue += row.value;
      items += qtyOf(row);
      const c = Math.round(row.value * 100);
      cents = c / 100 === row.value ? cents + c : NaN;
      const time = rowTime(row);
      if (time < earliestSale) earliestSale = time;
    } else if (row.type === "despesa") expenses += row.value;
    else if (row.type === "perda") losses += row.value;
  }
  return { revenue, items, expenses, losses, cents, earliestSale };
}

/** One product's sale lines in list order, with their quantity and value summed in that order. */
export interface ProductSales {
  productId: string;
  lines: readonly Movement[];
  qty: number;
  value: number;
}

/** The history's figures that do not go by product. */
export interface HistoryTotals {
  revenue: number;
  items: number;
  expenses: number;
  losses: number;
  /** Distinct sales. */
  sales: number;
}

/** A sale's product ids, and its first line that has a product. */
export interface SaleProducts {
  first: Movement;
  /** Distinct. */
  ids: readonly string[];
}

const productOf = (line: Movement) => line.productId;
const HOUR_MS = 3_600_000;
/** Records in one change beyond which the pairs are counted again from scratch rather than pair by pair. */
const MANY = 500;
const clock = new Date(0);
/** The local day of the last instant asked about, [start, end), and whether it has 24 hours. */
let day = { start: NaN, end: NaN, plain: false };

/** The local hour of a line; on a day of 24 hours, its distance from the day's midnight. */
function hourOf(line: Movement): number {
  const time = rowTime(line);
  if (!(time >= day.start && time < day.end)) {
    clock.setTime(time);
    clock.setHours(0, 0, 0, 0);
    const start = clock.getTime();
    const end = new Date(clock.getFullYear(), clock.getMonth(), clock.getDate() + 1).getTime();
    day = { start, end, plain: end - start === 24 * HOUR_MS };
  }
  if (day.plain) return Math.floor((time - day.start) / HOUR_MS);
  clock.setTime(time);
  return clock.getHours();
}

const saleLineKey = (line: Movement) => (isSaleLine(line) && !Number.isNaN(rowTime(line)) ? saleKey(line) : null);
const productLineKey = (line: Movement) => (line.productId && isSaleLine(line) && !Number.isNaN(rowTime(line)) ? line.productId : null);

interface GroupedLines {
  products: Map<string, Movement[]>;
  sales: Map<string, Movement[]>;
  /** Sales with a line that has no sale id. */
  loose: Set<string>;
}

/** Groups lines given one at a time, in list order. */
function lineGrouper() {
  const grouped: GroupedLines = { products: new Map(), sales: new Map(), loose: new Set() };
  const { products, sales, loose } = grouped;
  // A sale's lines are read one after the other: its group is looked up once for them.
  let lastKey: string | null = null;
  let lastGroup: Movement[] = [];
  const add = (line: Movement) => {
    const key = saleLineKey(line);
    if (key === null) return;
    if (key === lastKey) lastGroup.push(line);
    else {
      let group = sales.get(key);
      if (group) group.push(line);
      else sales.set(key, (group = [line]));
      lastKey = key;
      lastGroup = group;
    }
    if (!line.saleId) loose.add(key);
    if (!line.productId) return;
    const group = products.get(line.productId);
    if (group) group.push(line);
    else products.set(line.productId, [line]);
  };
  return { add, grouped };
}

function groupedAtOnce(list: readonly Movement[]): GroupedLines {
  const grouper = lineGrouper();
  for (const line of list) grouper.add(line);
  return grouper.grouped;
}

/** The dated sale lines by product and by sale, and what is kept of them. */
class SaleLines {
  /** Product ids in the order of their first lines in the list; null when a first line was taken out. */
  order: string[] | null;
  /** Sales by the local hour of their first line. */
  readonly hours: number[] = new Array<number>(24).fill(0);
  /** Sales with a line that has no sale id (its own id is the key). */
  readonly loose = new Set<string>();
  readonly products: Groups<Movement>;
  readonly sales: Groups<Movement>;
  readonly pairs = new KeptPairs(
    () => [...this.sales.entries()],
    ([, group]: [string, readonly Movement[]]) => distinctIds(group, productOf),
    (first, second) => this.together(first, second),
  );
  /** What was worked out from the lines as they are: dropped when they change. */
  unpaid: { paid: ReadonlySet<string>; lines: Movement[] } | null = null;
  readonly salesWith = new Map<string, SaleProducts[]>();
  kept = new WeakMap<object, unknown>();
  // Sums kept per product's lines (a product whose lines change has a new array).
  readonly productSums = new WeakMap<readonly Movement[], ProductSales>();
  readonly costSums = new WeakMap<readonly Movement[], { unitCost: number; sum: number }>();
  readonly newestSale = new WeakMap<readonly Movement[], number>();

  /** `grouped`: the lines of `list` grouped (made here when not given). */
  constructor(list: readonly Movement[], grouped?: GroupedLines) {
    const { products, sales, loose } = grouped ?? groupedAtOnce(list);
    for (const key of loose) this.loose.add(key);
    for (const group of sales.values()) this.hours[hourOf(group[0])] += 1;
    // A product comes into the map with its first line.
    this.order = [...products.keys()];
    this.products = new Groups(productLineKey, undefined, products);
    this.sales = new Groups(
      saleLineKey,
      (key, before, after) => {
        if (before?.[0] !== after?.[0]) {
          if (before) this.hours[hourOf(before[0])] -= 1;
          if (after) this.hours[hourOf(after[0])] += 1;
        }
        if (after?.some((line) => !line.saleId)) this.loose.add(key);
        else this.loose.delete(key);
        this.pairs.changed(before ? distinctIds(before, productOf) : [], after ? distinctIds(after, productOf) : []);
      },
      sales,
    );
  }

  take(change: DayChange<Movement>) {
    this.unpaid = null;
    this.salesWith.clear();
    this.kept = new WeakMap();
    // Many records at once (the older history read behind the list): the pairs are counted anew when next asked for.
    this.pairs.taking(change.added.length + change.removed.length > MANY);
    // Products first: the pairs are counted again from them as each sale changes.
    const firsts = new Map<string, Movement | undefined>();
    for (const line of change.removed) {
      const key = productLineKey(line);
      if (key !== null && !firsts.has(key)) firsts.set(key, this.products.get(key)?.[0]);
    }
    this.products.remove(change.removed);
    // A product whose first line went is met later in the list, or no more.
    for (const [key, first] of firsts) if (this.products.get(key)?.[0] !== first) this.order = null;
    const added = [...new Set(change.added.map(productLineKey).filter((key) => key !== null))];
    if (this.order && change.atEnd) this.order.push(...added.filter((key) => !this.products.get(key)));
    else if (this.order) {
      const front = new Set(added);
      this.order = [...added, ...this.order.filter((key) => !front.has(key))];
    }
    if (change.atEnd) this.products.back(change.added);
    else this.products.front(change.added);
    this.sales.remove(change.removed);
    if (change.atEnd) this.sales.back(change.added);
    else this.sales.front(change.added);
  }

  /** The sales holding both products. */
  private together(first: string, second: string): number {
    return salesInCommon(this.products.get(first) ?? [], this.products.get(second) ?? []);
  }
}

/**
 * The movements by day and, once asked for, their dated sale lines by product
 * and by sale in list order. What goes by the whole history (`totals`,
 * `productSales`, `saleHours`…) answers for every dated record, in list order
 * whatever the dates.
 */
export class MovementIndex extends DayIndex<Movement> {
  private held: SaleLines | null = null;

  protected override changed(change: DayChange<Movement> | null): void {
    if (!change) this.held = null;
    else this.held?.take(change);
  }

  private get lines(): SaleLines {
    return (this.held ??= new SaleLines(this.records));
  }

  /**
   * Makes ahead, in slices of `slice` lines run while the page is idle, what
   * the whole history's figures read on their first draw: the sale
   * lines by product and by sale, and the pairs of products sold together.
   * Sales recorded or cancelled meanwhile are taken by the work once it is
   * done; a change that rebuilds the index drops it.
   */
  async prepare(slice = 20_000): Promise<void> {
    if (!this.held) {
      const list = this.records;
      const grouper = lineGrouper();
      await eachInSlices(list, grouper.add, slice, idleTask);
      await idleTask();
      if (!this.held) {
        const change = this.changeSince(list);
        if (!change) return;
        const lines = new SaleLines(list, grouper.grouped);
        if (change.added.length + change.removed.length > 0) lines.take(change);
        this.held = lines;
      }
    }
    await idleTask();
    await this.held?.pairs.prepare(slice);
  }

  /** The figures of a day's rows as this index gave them, kept while the day stays as it is. */
  figuresOf(rows: readonly Movement[]): DayFigures {
    return this.sumOf(rows, figuresOfDay);
  }

  totals(): HistoryTotals {
    let revenue = 0;
    let items = 0;
    let expenses = 0;
    let losses = 0;
    for (const { rows } of this.buckets()) {
      const day = this.figuresOf(rows);
      revenue += day.revenue;
      items += day.items;
      expenses += day.expenses;
      losses += day.losses;
    }
    return { revenue, items, expenses, losses, sales: this.lines.sales.size };
  }

  /** Every product sold, in the order of its first line in the list. */
  productSales(): ProductSales[] {
    const lines = this.lines;
    if (!lines.order) {
      const order: string[] = [];
      const seen = new Set<string>();
      for (const line of this.records) {
        const id = productLineKey(line);
        if (id === null || seen.has(id)) continue;
        seen.add(id);
        order.push(id);
        if (order.length === lines.products.size) break;
      }
      lines.order = order;
    }
    return lines.order.map((id) => this.salesOf(lines, id, lines.products.get(id)!));
  }

  private salesOf({ productSums }: SaleLines, productId: string, group: readonly Movement[]): ProductSales {
    let sales = productSums.get(group);
    if (!sales) {
      let qty = 0;
      let value = 0;
      for (const line of group) {
        qty += qtyOf(line);
        value += line.value;
      }
      productSums.set(group, (sales = { productId, lines: group, qty, value }));
    }
    return sales;
  }

  /** `unitCost` × each line's quantity, summed in list order. */
  costOf(sales: ProductSales, unitCost: number): number {
    const { costSums } = this.lines;
    const held = costSums.get(sales.lines);
    if (held && Object.is(held.unitCost, unitCost)) return held.sum;
    let sum = 0;
    for (const line of sales.lines) sum += unitCost * qtyOf(line);
    costSums.set(sales.lines, { unitCost, sum });
    return sum;
  }

  /** Sales by the local hour of their first line. */
  saleHours(): readonly number[] {
    return this.lines.hours;
  }

  /** The sale lines of sales without payment rows (a line without a sale id has none), in list order. */
  unpaidLines(saleIdsWithPayments: ReadonlySet<string>): readonly Movement[] {
    const held = this.lines;
    if (held.unpaid?.paid === saleIdsWithPayments) return held.unpaid.lines;
    const { sales, loose } = held;
    const out: Movement[] = [];
    for (const [key, group] of sales.entries()) {
      if (!saleIdsWithPayments.has(key)) out.push(...group);
      else if (loose.has(key)) for (const line of group) if (!line.saleId) out.push(line);
    }
    if (out.length > 1) {
      const places = this.placesOf(out);
      out.sort((a, b) => places.get(a)! - places.get(b)!);
    }
    held.unpaid = { paid: saleIdsWithPayments, lines: out };
    return out;
  }

  /** The sale lines dated in [start, end], in list order. */
  saleLinesBetween(start: number, end: number): readonly Movement[] {
    const lines: Movement[] = [];
    for (const day of this.daysOf({ start, end })) for (const row of day.rows) if (isSaleLine(row)) lines.push(row);
    if (this.inOrder) return lines;
    const places = this.placesOf(lines);
    return lines.sort((a, b) => places.get(a)! - places.get(b)!);
  }

  /** The instant of the product's newest sale line at or before `now`; -Infinity when none. */
  lastSaleAt(productId: string, now: number): number {
    const { products, newestSale } = this.lines;
    const group = products.get(productId);
    if (!group) return -Infinity;
    if (this.inOrder) {
      // Newest first: the first line at or before `now` is the newest of them.
      for (const line of group) {
        const time = rowTime(line);
        if (time <= now) return time;
      }
      return -Infinity;
    }
    let newest = newestSale.get(group);
    if (newest === undefined) {
      newest = -Infinity;
      for (const line of group) newest = Math.max(newest, rowTime(line));
      newestSale.set(group, newest);
    }
    if (newest <= now) return newest;
    let last = -Infinity;
    for (const line of group) {
      const time = rowTime(line);
      if (time <= now && time > last) last = time;
    }
    return last;
  }

  /** The pairs of different products that two sales or more hold: [lower id, higher id, sales]. */
  repeatedPairs(): readonly [string, string, number][] {
    return this.lines.pairs.get().pairs();
  }

  /** The sales holding the product, each with its first line that has a product. */
  salesWith(productId: string): readonly SaleProducts[] {
    const held = this.lines;
    let list = held.salesWith.get(productId);
    if (!list) {
      const keys = new Set((held.products.get(productId) ?? []).map(saleKey));
      list = [...keys].map((key) => {
        const group = held.sales.get(key)!;
        return { first: group.find((line) => line.productId)!, ids: distinctIds(group, productOf) };
      });
      held.salesWith.set(productId, list);
    }
    return list;
  }

  /** What `compute` gives for `key`, kept while the sale lines stay as they are. */
  kept<T>(key: object, compute: () => T): T {
    const { kept } = this.lines;
    if (!kept.has(key)) kept.set(key, compute());
    return kept.get(key) as T;
  }

  /** Numbers that sort the given dated records in list order: from their days while the list runs newest first, else from the list. */
  placesOf(rows: readonly Movement[]): ReadonlyMap<Movement, number> {
    if (this.inOrder) return this.places(rows);
    const wanted = new Set(rows);
    const out = new Map<Movement, number>();
    let at = 0;
    for (const row of this.records) {
      if (wanted.has(row)) {
        out.set(row, at);
        if (out.size === wanted.size) break;
      }
      at += 1;
    }
    return out;
  }
}
