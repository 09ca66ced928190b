// The period's takings by payment method.
import type { Movement, SalePayment } from "../../../records";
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
