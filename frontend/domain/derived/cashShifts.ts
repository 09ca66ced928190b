// The sales of a window of time, found by binary search: a shift's sales and
// their sums, the month's sales, and every sale's payments by method.
import { paymentMethodById, paymentMethods } from "../constants";
import { countBefore } from "./cashRegister";
import { timeOf } from "./saleLines";
import type { Sale } from "./salesHistory";

/** The sales ordered by time with running totals. */
export interface SalesByTime {
  /** Oldest first. */
  sales: Sale[];
  times: number[];
  /** totals[i] = the totals of the first i sales. */
  totals: number[];
}

export function salesByTime(salesHistory: readonly Sale[]): SalesByTime {
  const keyed = salesHistory.map((sale) => ({ sale, time: timeOf(sale.date) })).filter((s) => !Number.isNaN(s.time));
  // The history is newest first: reversing it is usually enough; sort only when it is not.
  keyed.reverse();
  let ordered = true;
  for (let i = 1; i < keyed.length && ordered; i += 1) ordered = keyed[i - 1].time <= keyed[i].time;
  if (!ordered) keyed.sort((a, b) => a.time - b.time);
  const totals = [0];
  for (const { sale } of keyed) totals.push(totals[totals.length - 1] + sale.total);
  return { sales: keyed.map((s) => s.sale), times: keyed.map((s) => s.time), totals };
}

/** The positions [start, end) of the sales dated from `from` to `to`, both included. */
export function salesWindow(index: SalesByTime, from: number, to: number): [number, number] {
  if (!(from <= to)) return [0, 0];
  return [countBefore(index.times, from, false), countBefore(index.times, to, true)];
}

/** The window's sales, newest first. */
export function salesBetween(index: SalesByTime, from: number, to: number): Sale[] {
  const [start, end] = salesWindow(index, from, to);
  return index.sales.slice(start, end).reverse();
}

export interface WindowSales {
  count: number;
  total: number;
}

/** How many sales the window holds and their totals' sum. */
export function windowSales(index: SalesByTime, from: number, to: number): WindowSales {
  const [start, end] = salesWindow(index, from, to);
  return { count: end - start, total: index.totals[end] - index.totals[start] };
}

/** The sales' payments summed per method, and their total (the sum of payments, not of sale totals). */
export function paymentsByMethod(sales: readonly Sale[]): { byMethod: Map<string, number>; total: number } {
  const byMethod = new Map<string, number>();
  let total = 0;
  for (const sale of sales) {
    for (const payment of sale.payments) {
      byMethod.set(payment.method, (byMethod.get(payment.method) ?? 0) + payment.value);
      total += payment.value;
    }
  }
  return { byMethod, total };
}

export const unknownMethodText = "Não informado";

export interface PaymentShare {
  id: string;
  label: string;
  value: number;
  /** Whole percent of the total. */
  share: number;
}

export interface PaymentDistribution {
  total: number;
  cash: number;
  digital: number;
  /** Whole percent; 0 without sales. */
  cashShare: number;
  /** In the methods' order, those with an amount; unknown ids last, as "Não informado". */
  methods: PaymentShare[];
  /** The label of the largest amount (the first met on a tie), or "Sem dados". */
  mostUsed: string;
}

const percent = (value: number, total: number) => (total > 0 ? Math.round((value / total) * 100) : 0);

/** Every sale's payments by method. */
export function paymentDistribution(salesHistory: readonly Sale[]): PaymentDistribution {
  const { byMethod, total } = paymentsByMethod(salesHistory);
  const cash = byMethod.get("dinheiro") ?? 0;
  const methods: PaymentShare[] = [];
  for (const method of paymentMethods) {
    const value = byMethod.get(method.id) ?? 0;
    if (value !== 0) methods.push({ id: method.id, label: method.label, value, share: percent(value, total) });
  }
  for (const [id, value] of byMethod) {
    if (!paymentMethodById(id) && value !== 0) methods.push({ id, label: unknownMethodText, value, share: percent(value, total) });
  }
  let mostUsed = "Sem dados";
  let largest = -Infinity;
  for (const [id, value] of byMethod) {
    if (value > largest) {
      largest = value;
      mostUsed = paymentMethodById(id)?.label ?? unknownMethodText;
    }
  }
  return { total, cash, digital: Math.max(0, total - cash), cashShare: percent(cash, total), methods, mostUsed };
}
