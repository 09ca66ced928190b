// The cancelled sales dialog's figures, over the period's cancellations.
import type { CancelledSale } from "../../../../domain/records";
import { newestFirst } from "../../../../domain/derived/saleLines";

export interface CancelledSalesDetail {
  count: number;
  items: number;
  total: number;
  ticket: number;
  /** Newest first. */
  entries: CancelledSale[];
}

export function cancelledSalesDetail(cancelledSalesInPeriod: readonly CancelledSale[]): CancelledSalesDetail {
  const entries = newestFirst(cancelledSalesInPeriod);
  let items = 0;
  let total = 0;
  for (const sale of entries) {
    items += sale.itemCount || 0;
    total += sale.total;
  }
  return { count: entries.length, items, total, ticket: entries.length > 0 ? total / entries.length : 0, entries };
}

/** "1 item", "3 itens" (also "0 itens"). */
export function itemsText(n: number): string {
  return `${n} ${n === 1 ? "item" : "itens"}`;
}
