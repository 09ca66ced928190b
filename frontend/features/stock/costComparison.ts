// The last cost per supplier of a product, compared between suppliers.
import type { Lot, Product } from "../../domain/records";
import { normalizeSupplierKey } from "./supplierUsage";

export interface SupplierCost {
  supplier: string;
  cost: number;
  receivedAt: string;
}

export interface SupplierCostComparison {
  product: Product;
  suppliers: SupplierCost[];
  cheapest: SupplierCost;
  highest: SupplierCost;
}

const MAX_ROWS = 8;
const timeOf = (at: string) => {
  const t = Date.parse(at);
  return Number.isFinite(t) ? t : -Infinity;
};

/** Rows for the products with lots from two suppliers or more, widest gap first, at most 8. */
export function supplierCostComparison(
  products: readonly Product[],
  lots: readonly Pick<Lot, "productId" | "supplier" | "cost" | "receivedAt">[],
): SupplierCostComparison[] {
  const byId = new Map(products.map((p) => [p.id, p]));
  const latest = new Map<string, SupplierCost & { productId: string; time: number }>();
  for (const lot of lots) {
    const supplier = (lot.supplier ?? "").trim();
    if (supplier === "" || !byId.has(lot.productId)) continue;
    const key = `${lot.productId}::${normalizeSupplierKey(supplier)}`;
    const time = timeOf(lot.receivedAt);
    const kept = latest.get(key);
    if (kept && !(time > kept.time)) continue;
    latest.set(key, { productId: lot.productId, supplier, cost: Number(lot.cost) || 0, receivedAt: lot.receivedAt, time });
  }
  const byProduct = new Map<string, SupplierCost[]>();
  for (const { productId, supplier, cost, receivedAt } of latest.values()) {
    let list = byProduct.get(productId);
    if (!list) byProduct.set(productId, (list = []));
    list.push({ supplier, cost, receivedAt });
  }
  const rows: SupplierCostComparison[] = [];
  for (const [productId, suppliers] of byProduct) {
    if (suppliers.length < 2) continue;
    suppliers.sort((a, b) => a.cost - b.cost);
    rows.push({ product: byId.get(productId)!, suppliers, cheapest: suppliers[0], highest: suppliers[suppliers.length - 1] });
  }
  rows.sort((a, b) => b.highest.cost - b.cheapest.cost - (a.highest.cost - a.cheapest.cost));
  return rows.slice(0, MAX_ROWS);
}
