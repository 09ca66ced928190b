// Per-product quantities, revenue and cost of a list of sales.
import type { Product } from "../../../domain/records";
import type { Sale } from "../../../domain/derived/salesHistory";
import { docProductLabel } from "../../../domain/labels";

/** "<brand> <name>" trimmed, or "Produto removido" for a missing product. */
export const productLabel = docProductLabel;

export interface ProductSalesStat {
  productId: string;
  name: string;
  unit: string;
  qty: number;
  revenue: number;
  cogs: number;
  profit: number;
  margin: number;
}

/** Quantities are stock units (a pack line counts its units); cost is each product's current cost. */
export function productSalesStats(sales: readonly Sale[], productById: ReadonlyMap<string, Product>): ProductSalesStat[] {
  const rows = new Map<string, ProductSalesStat>();
  for (const sale of sales) {
    for (const item of sale.items) {
      if (!item.productId) continue;
      let row = rows.get(item.productId);
      if (!row) {
        const product = productById.get(item.productId);
        row = { productId: item.productId, name: productLabel(product), unit: product?.unit || "un", qty: 0, revenue: 0, cogs: 0, profit: 0, margin: 0 };
        rows.set(item.productId, row);
      }
      const qty = Number(item.qty ?? 0) || 0;
      row.qty += qty;
      row.revenue += Number(item.value) || 0;
      row.cogs += (Number(productById.get(item.productId)?.cost) || 0) * qty;
    }
  }
  for (const row of rows.values()) {
    row.profit = row.revenue - row.cogs;
    row.margin = row.revenue ? (row.profit / row.revenue) * 100 : 0;
  }
  return [...rows.values()];
}
