// Sales as groups of lines, and the movement histories.
import type { Movement, SalePayment } from "../../../records";
import { newestFirst, revenueOf, saleKey, saleLinesOf } from "./saleLines";

/** A payment of a sale: a stored row, or the one a sale stored without payment rows implies. */
export type SalePaymentEntry = Pick<SalePayment, "method" | "value"> & Partial<SalePayment>;

export interface Sale {
  id: string;
  /** The date of its newest line. */
  date: string;
  /** Its lines, newest first. */
  items: Movement[];
  total: number;
  payments: SalePaymentEntry[];
}

/** Every sale, newest first. */
export function salesHistory(movements: readonly Movement[], salePayments: readonly SalePayment[]): Sale[] {
  const groups = new Map<string, Movement[]>();
  for (const line of newestFirst(saleLinesOf(movements))) {
    const key = saleKey(line);
    const group = groups.get(key);
    if (group) group.push(line);
    else groups.set(key, [line]);
  }
  const paymentsBySale = new Map<string, SalePayment[]>();
  for (const payment of salePayments) {
    const list = paymentsBySale.get(payment.saleId);
    if (list) list.push(payment);
    else paymentsBySale.set(payment.saleId, [payment]);
  }
  return [...groups].map(([id, items]) => {
    const total = revenueOf(items);
    const method = items[0].paymentMethod;
    const payments: SalePaymentEntry[] = paymentsBySale.get(id) ?? (method ? [{ method, value: total }] : []);
    return { id, date: items[0].date, items, total, payments };
  });
}

/** The period's sale lines, newest first (the report export). */
export function salesDetail(movementsInPeriod: readonly Movement[]): Movement[] {
  return newestFirst(saleLinesOf(movementsInPeriod));
}

export function expenseHistory(movements: readonly Movement[]): Movement[] {
  return newestFirst(movements.filter((movement) => movement.type === "despesa"));
}

/** The six newest movements of any type. */
export function recentMovements(movements: readonly Movement[]): Movement[] {
  return newestFirst(movements).slice(0, 6);
}
