// Figures of a combo: its regular price and cost over its items' products,
// discount, margin, short items, and the sales per combo id.
import type { Combo, Movement, Product } from "./records";

type PricedItemProduct = Pick<Product, "price" | "cost" | "qty">;
type ProductLookup = ReadonlyMap<string, PricedItemProduct> | Readonly<Record<string, PricedItemProduct | undefined>>;
type ComboLike = Pick<Combo, "price"> & { items?: Combo["items"] | null };

const num = (x: unknown) => {
  const n = Number(x);
  return Number.isFinite(n) ? n : 0;
};

function lookup(byId: ProductLookup, id: string): PricedItemProduct | undefined {
  if (byId instanceof Map) return byId.get(id);
  const table = byId as Readonly<Record<string, PricedItemProduct | undefined>>;
  return Object.hasOwn(table, id) ? table[id] : undefined;
}

function itemSum(combo: ComboLike, byId: ProductLookup, field: "price" | "cost"): number {
  let total = 0;
  for (const item of combo.items ?? []) {
    const product = lookup(byId, item.productId);
    if (product) total += num(product[field]) * num(item.qty);
  }
  return total;
}

/** List price × quantity over the items whose product is known (never a promotion price). */
export const comboRegularPrice = (combo: ComboLike, productById: ProductLookup) => itemSum(combo, productById, "price");

/** Cost × quantity over the items whose product is known. */
export const comboCost = (combo: ComboLike, productById: ProductLookup) => itemSum(combo, productById, "cost");

/** (regular − price) ÷ regular × 100; 0 without a regular price. Negative when the combo costs more. */
export const comboDiscountPct = (regular: number, price: number) => (regular > 0 ? ((regular - price) / regular) * 100 : 0);

/** (price − cost) ÷ price × 100; 0 without a price. */
export const comboMarginPct = (price: number, cost: number) => (price > 0 ? ((price - cost) / price) * 100 : 0);

/** The items whose product is known and holds fewer units than the item asks. */
export function shortItems(combo: ComboLike, productById: ProductLookup): Combo["items"] {
  return (combo.items ?? []).filter((item) => {
    const product = lookup(productById, item.productId);
    return product !== undefined && num(product.qty) < num(item.qty);
  });
}

export interface ComboSales {
  count: number;
  revenue: number;
}

type SaleLine = Pick<Movement, "id" | "type" | "comboId" | "saleId" | "value">;

/** Per combo id (removed combos included): distinct sales (a line's `saleId`, else its own id) and revenue. */
export function comboSales(movements: readonly SaleLine[]): Map<string, ComboSales> {
  const sales = new Map<string, { ids: Set<string>; revenue: number }>();
  for (const m of movements) {
    if (m.type !== "saida" || !m.comboId) continue;
    let entry = sales.get(m.comboId);
    if (!entry) sales.set(m.comboId, (entry = { ids: new Set(), revenue: 0 }));
    entry.ids.add(m.saleId || m.id);
    entry.revenue += num(m.value);
  }
  const out = new Map<string, ComboSales>();
  for (const [id, { ids, revenue }] of sales) out.set(id, { count: ids.size, revenue });
  return out;
}

export interface CombosSummary {
  totalSales: number;
  totalRevenue: number;
  /** The combo of the list with the most sales (the earlier on a tie); null when none sold. */
  bestSeller: { combo: Combo; count: number } | null;
  shortCombos: number;
  /** Mean discount % over the combos with a regular price; null with none. */
  meanDiscount: number | null;
}

export function combosSummary(combos: readonly Combo[], productById: ProductLookup, sales: ReadonlyMap<string, ComboSales>): CombosSummary {
  let totalSales = 0;
  let totalRevenue = 0;
  for (const s of sales.values()) {
    totalSales += s.count;
    totalRevenue += s.revenue;
  }
  let bestSeller: CombosSummary["bestSeller"] = null;
  let shortCombos = 0;
  let discountSum = 0;
  let discounted = 0;
  for (const combo of combos) {
    const count = sales.get(combo.id)?.count ?? 0;
    if (count > 0 && (bestSeller === null || count > bestSeller.count)) bestSeller = { combo, count };
    if (shortItems(combo, productById).length > 0) shortCombos += 1;
    const regular = comboRegularPrice(combo, productById);
    if (regular > 0) {
      discountSum += comboDiscountPct(regular, num(combo.price));
      discounted += 1;
    }
  }
  return { totalSales, totalRevenue, bestSeller, shortCombos, meanDiscount: discounted > 0 ? discountSum / discounted : null };
}
