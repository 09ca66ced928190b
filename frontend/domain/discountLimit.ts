// The operator's discount limit over a sale: the discount the limit applies to
// plus what the doses give away below their spirit's price.
import { formatPercent, round2 } from "./money";
import type { CartItem } from "./cart";
import { effectiveUnitPrice, type PricedProduct } from "./pricing";

const TOLERANCE = 1e-9;

/**
 * Reais the doses of the cart give away: per dose group, the spirit's price for
 * its millilitres (its line's fraction of the bottle) less the dose's price,
 * never below 0. The spirit is the group's first line.
 */
export function doseGiveAway(
  cart: readonly CartItem[],
  products: ReadonlyMap<string, PricedProduct>,
  now: number = Date.now(),
): number {
  const seen = new Set<string>();
  let total = 0;
  for (const line of cart) {
    if (line.doseGroupId === undefined || seen.has(line.doseGroupId)) continue;
    seen.add(line.doseGroupId);
    const product = products.get(line.productId);
    const fraction = Number(line.qty);
    if (!product || !(fraction > 0)) continue;
    const listed = round2(effectiveUnitPrice(product, now) * fraction);
    const charged = round2((Number(line.price) || 0) * fraction);
    total += Math.max(0, round2(listed - charged));
  }
  return round2(total);
}

export function discountLimitText(limit: number): string {
  return `Seu limite de desconto é ${formatPercent(limit, 0, 3)}. Peça autorização a um administrador.`;
}

export interface DiscountLimitCheck {
  /** The operator's limit in percent; none when null or missing. */
  limit: number | null | undefined;
  /** The cart's value at the prices it is sold for. */
  subtotal: number;
  /** The part of the discount the limit applies to. */
  discountForLimit: number;
  /** What the doses give away (`doseGiveAway`). */
  giveAway: number;
}

/**
 * The refusal when the discount and the doses' give-away pass the limit; null
 * otherwise. Compared in cents: within while the amount is at most the limit's
 * share of the value rounded to the cent, so 5 % of R$ 44,38 allows R$ 2,22.
 */
export function discountLimitRefusal({ limit, subtotal, discountForLimit, giveAway }: DiscountLimitCheck): string | null {
  if (limit === null || limit === undefined) return null;
  const discount = Math.max(0, discountForLimit) + Math.max(0, giveAway);
  const base = subtotal + Math.max(0, giveAway);
  if (!(base > 0) || !(discount > 0)) return null;
  const allowed = round2((base * Number(limit)) / 100);
  return round2(discount) > allowed + TOLERANCE ? discountLimitText(Number(limit)) : null;
}
