// The products the promotions view lists: those with an expiry badge.
import { expiryBadge, type Badge } from "../../ui/badges";
import type { Product } from "../../domain/records";
import { effectiveUnitPrice } from "../../domain/pricing";
import { formatCount } from "../../domain/money";

export interface PromotionRow {
  product: Product;
  badge: Badge;
  /** The offer's price now, when the product has a promotional price above 0. */
  offer: number | null;
}

export const hasOffer = (p: Product): boolean => typeof p.promoPrice === "number" && p.promoPrice > 0;

/** The listed products with an expiry badge, by expiry day. */
export function promotionRows(products: readonly Product[], now: number = Date.now()): PromotionRow[] {
  const rows: PromotionRow[] = [];
  for (const product of products) {
    const badge = expiryBadge(product.expiryDate, now);
    if (badge) rows.push({ product, badge, offer: hasOffer(product) ? effectiveUnitPrice(product, now) : null });
  }
  return rows.sort((a, b) => String(a.product.expiryDate).localeCompare(String(b.product.expiryDate)));
}

export const promotionSummary = (rows: readonly PromotionRow[], products: readonly Product[]) => {
  const n = rows.length;
  const m = products.filter(hasOffer).length;
  return {
    expiring: `${formatCount(n)} produto${n === 1 ? "" : "s"} com validade em até 30 dias`,
    offers: `${m} oferta${m === 1 ? "" : "s"} configurada${m === 1 ? "" : "s"}`,
  };
};
