// The period's takings by payment method.
import type { Movement, SalePayment } from "../records";
import { saleLinesOf } from "./saleLines";

/** Method id → amount, not rounded; a sale stored without payment rows counts under its line's method, or "outro". */
export function paymentTotals(
  paymentsInPeriod: readonly SalePayment[],
  movementsInPeriod: readonly Movement[],
  saleIdsWithPayments: ReadonlySet<string>,
): Map<string, number> {
  const totals = new Map<string, number>();
  const add = (method: string, value: number) => totals.set(method, (totals.get(method) ?? 0) + value);
  for (const payment of paymentsInPeriod) add(payment.method, payment.value);
  for (const line of saleLinesOf(movementsInPeriod)) {
    if (line.saleId && saleIdsWithPayments.has(line.saleId)) continue;
    add(line.paymentMethod || "outro", line.value);
  }
  return totals;
}

/** A day's payments summed by method, methods in the order first met (an index keeps them per day: `DayIndex.sumOf`). */
export function methodsOfDay(rows: readonly SalePayment[]): ReadonlyMap<string, number> {
  const sums = new Map<string, number>();
  for (const payment of rows) sums.set(payment.method, (sums.get(payment.method) ?? 0) + payment.value);
  return sums;
}

/**
 * The same from the period's payments by day and the lines of its sales
 * without payment rows, in list order. The methods come in the order the
 * payments list meets them: the days' order while the list runs newest first,
 * else `outOfOrder`, the period's payments in list order. `methodsOf` sums a
 * day's payments by method (an index keeps them).
 */
export function paymentTotalsOfDays(
  paymentDays: readonly { rows: readonly SalePayment[] }[],
  unpaidLines: readonly Movement[],
  outOfOrder?: readonly SalePayment[],
  methodsOf: (rows: readonly SalePayment[]) => ReadonlyMap<string, number> = methodsOfDay,
): Map<string, number> {
  const sums = new Map<string, number>();
  for (const day of paymentDays) for (const [method, value] of methodsOf(day.rows)) sums.set(method, (sums.get(method) ?? 0) + value);
  let totals = sums;
  if (outOfOrder) {
    totals = new Map();
    for (const payment of outOfOrder) {
      if (totals.size === sums.size) break;
      if (!totals.has(payment.method)) totals.set(payment.method, sums.get(payment.method)!);
    }
  }
  for (const line of unpaidLines) totals.set(line.paymentMethod || "outro", (totals.get(line.paymentMethod || "outro") ?? 0) + line.value);
  return totals;
}
