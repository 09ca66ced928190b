// The sales figures behind the insight cards and panels: idle stock, categories, payments,
// discounts, cancellations, operators, the peak table and products bought together.
import { paymentMethods } from "../constants";
import type { CancelledSale, Category, Product } from "../records";
import type { Sale } from "./salesHistory";
import { rowTime } from "./saleLines";
import { productLabel, type ProductSalesStat } from "./productSalesStats";

export const NO_OPERATOR = "Sem operador";
const methodLabels = new Map<string, string>(paymentMethods.map((m) => [m.id, m.label]));
export const methodLabel = (method: string) => methodLabels.get(method) ?? "Outro";

export interface IdleProduct {
  productId: string;
  name: string;
  unit: string;
  qty: number;
  stockValue: number;
}

/** Products in stock (archived ones included) that the period did not sell, by stock value. */
export function idleProducts(stats: readonly ProductSalesStat[], productById: ReadonlyMap<string, Product>): IdleProduct[] {
  const sold = new Set(stats.map((s) => s.productId));
  const rows: IdleProduct[] = [];
  for (const p of productById.values()) {
    if (!(p.qty > 0) || sold.has(p.id)) continue;
    rows.push({ productId: p.id, name: productLabel(p), unit: p.unit || "un", qty: p.qty, stockValue: (Number(p.cost) || 0) * p.qty });
  }
  return rows.sort((a, b) => b.stockValue - a.stockValue || b.qty - a.qty);
}

export interface CategoryRow {
  categoryId: string;
  name: string;
  /** The category's colour; null when it has none or is gone. */
  color: string | null;
  revenue: number;
  qty: number;
  /** The bar's width in per cent of the largest. */
  width: number;
}

export function categoryRows(
  stats: readonly ProductSalesStat[],
  productById: ReadonlyMap<string, Product>,
  categoryById: ReadonlyMap<string, Category>,
): CategoryRow[] {
  const rows = new Map<string, CategoryRow>();
  for (const s of stats) {
    const id = productById.get(s.productId)?.categoryId || "sem_categoria";
    let row = rows.get(id);
    if (!row) {
      const category = categoryById.get(id);
      row = { categoryId: id, name: category?.name ?? "Sem categoria", color: category?.color ?? null, revenue: 0, qty: 0, width: 0 };
      rows.set(id, row);
    }
    row.revenue += s.revenue;
    row.qty += s.qty;
  }
  const list = [...rows.values()].sort((a, b) => b.revenue - a.revenue);
  const largest = list[0]?.revenue ?? 0;
  for (const row of list) row.width = Math.max(5, largest > 0 ? (row.revenue / largest) * 100 : 0);
  return list;
}

export interface PaymentRow {
  method: string;
  label: string;
  amount: number;
  count: number;
  share: number;
  ticket: number;
  /** Its place among the rows, which picks its colour. */
  place: number;
}

/** Amount and count by method in order of appearance, and their total. */
export interface MethodSums {
  methods: Map<string, { amount: number; count: number }>;
  total: number;
}

export function methodSums(sales: readonly Sale[]): MethodSums {
  const methods = new Map<string, { amount: number; count: number }>();
  let total = 0;
  for (const sale of sales) {
    for (const p of sale.payments) {
      let sum = methods.get(p.method);
      if (!sum) methods.set(p.method, (sum = { amount: 0, count: 0 }));
      const value = Number(p.value) || 0;
      sum.amount += value;
      sum.count += 1;
      total += value;
    }
  }
  return { methods, total };
}

/** Every known method in its order, then the others in order of appearance. */
export function paymentRows(sales: readonly Sale[]): { rows: PaymentRow[]; total: number } {
  return paymentRowsOf([methodSums(sales)]);
}

/** The same from the sums of consecutive runs of sales, in list order. */
export function paymentRowsOf(parts: readonly MethodSums[]): { rows: PaymentRow[]; total: number } {
  const sums = new Map<string, { amount: number; count: number }>(paymentMethods.map((m) => [m.id, { amount: 0, count: 0 }]));
  let total = 0;
  for (const part of parts) {
    for (const [method, { amount, count }] of part.methods) {
      let sum = sums.get(method);
      if (!sum) sums.set(method, (sum = { amount: 0, count: 0 }));
      sum.amount += amount;
      sum.count += count;
    }
    total += part.total;
  }
  const rows = [...sums].map(([method, { amount, count }], i) => ({
    method,
    label: methodLabel(method),
    amount,
    count,
    share: total > 0 ? (amount / total) * 100 : 0,
    ticket: count ? amount / count : 0,
    place: i,
  }));
  return { rows, total };
}

/** Per method used, its average payment, highest first. */
export function ticketByPayment(rows: readonly PaymentRow[]): PaymentRow[] {
  return rows.filter((r) => r.count > 0).sort((a, b) => b.ticket - a.ticket);
}

export interface DiscountFigures {
  total: number;
  count: number;
  average: number;
}

/** The discounts given and the sales with one. */
export interface DiscountSums {
  total: number;
  count: number;
}

export function discountSums(sales: readonly Sale[]): DiscountSums {
  let total = 0;
  let count = 0;
  for (const sale of sales) {
    let discounted = false;
    for (const item of sale.items) {
      const amount = Number(item.discountAmount) || 0;
      total += amount;
      if (amount > 0) discounted = true;
    }
    if (discounted) count += 1;
  }
  return { total, count };
}

export function discountFigures(sales: readonly Sale[]): DiscountFigures {
  return discountFiguresOf([discountSums(sales)]);
}

/** The same from the sums of consecutive runs of sales. */
export function discountFiguresOf(parts: readonly DiscountSums[]): DiscountFigures {
  let total = 0;
  let count = 0;
  for (const part of parts) {
    total += part.total;
    count += part.count;
  }
  return { total, count, average: count ? total / count : 0 };
}

export interface CancellationFigures {
  count: number;
  value: number;
  reasons: { reason: string; count: number; value: number }[];
}

/** Cancelled sales count by the date of their cancellation. */
export function cancellationFigures(cancelled: readonly CancelledSale[], start: number, end: number): CancellationFigures {
  const inPeriod = cancelled.filter((c) => {
    const time = new Date(c.date).getTime();
    return time >= start && time <= end;
  });
  const reasons = new Map<string, { reason: string; count: number; value: number }>();
  for (const c of inPeriod) {
    const reason = (c.reason ?? "").trim() || "Motivo não informado";
    let row = reasons.get(reason);
    if (!row) reasons.set(reason, (row = { reason, count: 0, value: 0 }));
    row.count += 1;
    row.value += Number(c.total) || 0;
  }
  return {
    count: inPeriod.length,
    value: inPeriod.reduce((sum, c) => sum + (Number(c.total) || 0), 0),
    reasons: [...reasons.values()].sort((a, b) => b.count - a.count || b.value - a.value).slice(0, 4),
  };
}

/** `next`, or `held` when its figures are the same: a screen keeps what it drew from them. */
export function keptCancellations(held: CancellationFigures | null, next: CancellationFigures): CancellationFigures {
  const same = (a: CancellationFigures["reasons"][number], b: CancellationFigures["reasons"][number]) =>
    a.reason === b.reason && a.count === b.count && Object.is(a.value, b.value);
  return held && held.count === next.count && Object.is(held.value, next.value) && held.reasons.length === next.reasons.length && held.reasons.every((r, i) => same(r, next.reasons[i]))
    ? held
    : next;
}

export interface OperatorRow {
  name: string;
  amount: number;
  count: number;
  ticket: number;
}

/** Amount and count by operator (a sale's is its first item's), in order of appearance. */
export type OperatorSums = Map<string, { amount: number; count: number }>;

export function operatorSums(sales: readonly Sale[]): OperatorSums {
  const sums: OperatorSums = new Map();
  for (const sale of sales) {
    const name = sale.items[0]?.operatorName || NO_OPERATOR;
    let sum = sums.get(name);
    if (!sum) sums.set(name, (sum = { amount: 0, count: 0 }));
    sum.amount += sale.total;
    sum.count += 1;
  }
  return sums;
}

/** The sale's operator is its first item's. */
export function operatorRanking(sales: readonly Sale[]): OperatorRow[] {
  return operatorRankingOf([operatorSums(sales)]);
}

/** The same from the sums of consecutive runs of sales, in list order. */
export function operatorRankingOf(parts: readonly OperatorSums[]): OperatorRow[] {
  const rows = new Map<string, OperatorRow>();
  for (const part of parts) {
    for (const [name, { amount, count }] of part) {
      let row = rows.get(name);
      if (!row) rows.set(name, (row = { name, amount: 0, count: 0, ticket: 0 }));
      row.amount += amount;
      row.count += count;
    }
  }
  for (const row of rows.values()) row.ticket = row.amount / row.count;
  return [...rows.values()].sort((a, b) => b.amount - a.amount);
}

export const weekdayLabels = ["Dom", "Seg", "Ter", "Qua", "Qui", "Sex", "Sáb"] as const;
export const hourBucketLabels = ["0-4h", "4-8h", "8-12h", "12-16h", "16-20h", "20-24h"] as const;

export interface PeakTable {
  /** 7 rows (Sunday first) of 6 four-hour columns. */
  cells: number[][];
  highest: number;
  peak: { day: number; bucket: number; count: number } | null;
}

/** Sales by local weekday (Sunday first) and four-hour column. */
export function peakCells(sales: readonly Sale[]): number[][] {
  const cells = weekdayLabels.map(() => hourBucketLabels.map(() => 0));
  const d = new Date(0);
  for (const sale of sales) {
    const time = rowTime(sale);
    if (Number.isNaN(time)) continue;
    d.setTime(time);
    cells[d.getDay()][Math.floor(d.getHours() / 4)] += 1;
  }
  return cells;
}

/** The peak is the first cell, row by row, with the highest count. */
export function peakTable(sales: readonly Sale[]): PeakTable {
  return peakTableOf([peakCells(sales)]);
}

/** The same from the cells of runs of sales, added together. */
export function peakTableOf(parts: readonly (readonly (readonly number[])[])[]): PeakTable {
  const cells = weekdayLabels.map(() => hourBucketLabels.map(() => 0));
  for (const part of parts) part.forEach((row, day) => row.forEach((count, bucket) => (cells[day][bucket] += count)));
  let peak: PeakTable["peak"] = null;
  cells.forEach((row, day) =>
    row.forEach((count, bucket) => {
      if (count > 0 && (!peak || count > peak.count)) peak = { day, bucket, count };
    }),
  );
  return { cells, highest: (peak as PeakTable["peak"])?.count ?? 0, peak };
}

/** A cell's brass tint in per cent of its count against the highest. */
export function peakCellTint(count: number, highest: number): number {
  return highest > 0 ? 12 + (count / highest) * 70 : 0;
}

export interface ProductPair {
  first: string;
  second: string;
  count: number;
}

/** Each unordered pair of a sale's distinct products counts once per sale; the five most frequent, the first met on a tie. */
export function productPairs(sales: readonly Sale[], productById: ReadonlyMap<string, Product>): ProductPair[] {
  // Products as small numbers and a pair as one number (small integers are fast map keys).
  const index = new Map<string, number>();
  const ids: string[] = [];
  const groups: number[][] = [];
  for (const sale of sales) {
    if (sale.items.length < 2) continue;
    const seen: number[] = [];
    for (const item of sale.items) {
      if (!item.productId) continue;
      let n = index.get(item.productId);
      if (n === undefined) {
        n = ids.length;
        index.set(item.productId, n);
        ids.push(item.productId);
      }
      if (!seen.includes(n)) seen.push(n);
    }
    if (seen.length >= 2) groups.push(seen);
  }
  const base = Math.max(1, ids.length);
  const counts = new Map<number, number>();
  const order: number[] = [];
  for (const seen of groups) {
    seen.sort((a, b) => (ids[a] < ids[b] ? -1 : ids[a] > ids[b] ? 1 : 0));
    for (let i = 0; i < seen.length; i++) {
      for (let j = i + 1; j < seen.length; j++) {
        const key = seen[i] * base + seen[j];
        const count = counts.get(key);
        if (count === undefined) {
          counts.set(key, 1);
          order.push(key);
        } else counts.set(key, count + 1);
      }
    }
  }
  const top: { key: number; count: number }[] = [];
  for (const key of order) {
    const count = counts.get(key)!;
    if (top.length === 5 && count <= top[4].count) continue;
    let at = top.length;
    while (at > 0 && top[at - 1].count < count) at--;
    top.splice(at, 0, { key, count });
    if (top.length > 5) top.pop();
  }
  return top.map(({ key, count }) => ({
    first: productLabel(productById.get(ids[Math.floor(key / base)])),
    second: productLabel(productById.get(ids[key % base])),
    count,
  }));
}
