// The short texts of a sale as the history shows it.
import type { Product } from "../../data/records";
import type { Sale } from "../../app/derived/salesHistory";
import { productLabel } from "./productSalesStats";

/** A quantity: whole numbers as they are, others with two decimals. */
export function formatQty(qty: number): string {
  return Number.isInteger(qty) ? String(qty) : qty.toFixed(2);
}

/** "<n> produtos" for several items, else the one product's label. */
export function saleTitle(sale: Sale, productById: ReadonlyMap<string, Product>): string {
  if (sale.items.length > 1) return `${sale.items.length} produtos`;
  const id = sale.items[0]?.productId;
  return productLabel(id ? productById.get(id) : undefined);
}

/** The sum of the items' quantities. */
export function saleItemCount(sale: Sale): number {
  return sale.items.reduce((sum, item) => sum + (Number(item.qty) || 0), 0);
}

export const itemsText = (n: number) => `${formatQty(n)} ${n === 1 ? "item" : "itens"}`;
