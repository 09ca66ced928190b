// The short texts of a sale as the history shows it.
import { formatCount, formatQuantity } from "../../../domain/money";
import type { Product } from "../../../domain/records";
import type { Sale } from "../../../domain/derived/salesHistory";
import { productLabel } from "../../../domain/derived/productSalesStats";

/** "<n> produtos" for several items, else the one product's label. */
export function saleTitle(sale: Sale, productById: ReadonlyMap<string, Product>): string {
  if (sale.items.length > 1) return `${formatCount(sale.items.length)} produtos`;
  const id = sale.items[0]?.productId;
  return productLabel(id ? productById.get(id) : undefined);
}

/** The sum of the items' quantities. */
export function saleItemCount(sale: Sale): number {
  return sale.items.reduce((sum, item) => sum + (Number(item.qty) || 0), 0);
}

export const itemsText = (n: number) => `${formatQuantity(n)} ${n === 1 ? "item" : "itens"}`;
