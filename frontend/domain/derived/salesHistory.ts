// Sales as groups of lines, and the movement histories.
import type { Movement, SalePayment } from "../records";
import { groupRows } from "./groups";
import { newestFirst, revenueOf, saleKey, saleLinesOf, withTimeOf } from "./saleLines";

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

/** Sale lines by sale key, in the order each sale's first line is met, each sale's lines in their order; added to `groups` when given. */
export function groupBySale(lines: readonly Movement[], groups = new Map<string, Movement[]>()): Map<string, Movement[]> {
  return groupRows(lines, saleKey, groups);
}

/** Payment rows by sale id, each sale's in list order; added to `bySale` when given. */
export function paymentsBySale(salePayments: readonly SalePayment[], bySale = new Map<string, SalePayment[]>()): Map<string, SalePayment[]> {
  return groupRows(salePayments, (payment) => payment.saleId, bySale);
}

/** The sale of `items` (its lines, newest first): its payment rows, or without them the one payment its first line's method implies. */
export function saleOf(id: string, items: Movement[], rows: SalePayment[] | undefined): Sale {
  const total = revenueOf(items);
  const method = items[0].paymentMethod;
  const payments: SalePaymentEntry[] = rows ?? (method ? [{ method, value: total }] : []);
  return withTimeOf({ id, date: items[0].date, items, total, payments }, items[0]);
}

/** Every sale, newest first: by its newest line, equal ones in list order (see `SalesIndex` for the same kept up to date). */
export function salesHistory(movements: readonly Movement[], salePayments: readonly SalePayment[]): Sale[] {
  const groups = groupBySale(newestFirst(saleLinesOf(movements)));
  const bySale = paymentsBySale(salePayments);
  return [...groups].map(([id, items]) => saleOf(id, items, bySale.get(id)));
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
