// Per-product quantities, revenue and cost of a list of sales.
import type { Movement, Product } from "../records";
import type { Sale } from "./salesHistory";
import { docProductLabel } from "../labels";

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
      if (!row) rows.set(item.productId, (row = statRow(item.productId, productById)));
      const qty = itemQty(item);
      row.qty += qty;
      row.revenue += Number(item.value) || 0;
      row.cogs += unitCost(item.productId, productById) * qty;
    }
  }
  return finished([...rows.values()]);
}

/** An item's quantity in stock units, 0 when missing. */
export const itemQty = (item: Movement): number => Number(item.qty ?? 0) || 0;

/** A product's current cost, 0 when it is gone or has none. */
export const unitCost = (productId: string, productById: ReadonlyMap<string, Product>): number => Number(productById.get(productId)?.cost) || 0;

/** A product's row before its items are added. */
export function statRow(productId: string, productById: ReadonlyMap<string, Product>): ProductSalesStat {
  const product = productById.get(productId);
  return { productId, name: productLabel(product), unit: product?.unit || "un", qty: 0, revenue: 0, cogs: 0, profit: 0, margin: 0 };
}

/** The rows with their profit and margin. */
export function finished(rows: ProductSalesStat[]): ProductSalesStat[] {
  for (const row of rows) {
    row.profit = row.revenue - row.cogs;
    row.margin = row.revenue ? (row.profit / row.revenue) * 100 : 0;
  }
  return rows;
}
