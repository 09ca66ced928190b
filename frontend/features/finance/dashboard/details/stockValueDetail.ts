// The stock dialog's figures, over every product.
import type { Category, Product } from "../../../../domain/records";

export interface StockTotals {
  cost: number;
  saleValue: number;
  potentialProfit: number;
  /** Potential profit ÷ sale value × 100, 0 without sale value. */
  margin: number;
  products: number;
  units: number;
}

export interface StockCategoryRow {
  categoryId: string;
  name: string;
  cost: number;
  saleValue: number;
  products: number;
  units: number;
  margin: number;
}

export interface StockValueDetail {
  totals: StockTotals;
  categories: StockCategoryRow[];
  /** The eight products with the largest cost × qty above 0. */
  valuable: { product: Product; value: number }[];
}

const margin = (saleValue: number, cost: number) => (saleValue > 0 ? ((saleValue - cost) / saleValue) * 100 : 0);

export function stockValueDetail(productById: ReadonlyMap<string, Product>, categoryById: ReadonlyMap<string, Category>): StockValueDetail {
  const totals = { cost: 0, saleValue: 0, products: 0, units: 0 };
  const groups = new Map<string, StockCategoryRow>();
  const valuable: { product: Product; value: number }[] = [];
  for (const product of productById.values()) {
    const cost = product.cost * product.qty;
    const saleValue = product.price * product.qty;
    totals.cost += cost;
    totals.saleValue += saleValue;
    totals.products += 1;
    totals.units += product.qty;
    const key = product.categoryId || "";
    let group = groups.get(key);
    if (!group) {
      group = { categoryId: key, name: (key && categoryById.get(key)?.name) || "Sem categoria", cost: 0, saleValue: 0, products: 0, units: 0, margin: 0 };
      groups.set(key, group);
    }
    group.cost += cost;
    group.saleValue += saleValue;
    group.products += 1;
    group.units += product.qty;
    if (cost > 0) valuable.push({ product, value: cost });
  }
  for (const group of groups.values()) group.margin = margin(group.saleValue, group.cost);
  return {
    totals: { ...totals, potentialProfit: totals.saleValue - totals.cost, margin: margin(totals.saleValue, totals.cost) },
    categories: [...groups.values()].sort((a, b) => b.cost - a.cost),
    valuable: valuable.sort((a, b) => b.value - a.value).slice(0, 8),
  };
}
