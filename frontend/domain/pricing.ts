// Pricing rules: unit and pack prices under their promotions, the quantity promotion,
// the stock units a cart takes and stock quantities worded in packs. Pure functions:
// nothing here reads storage, keeps state or throws.
import { numberOrNull } from "./convert";
import type { CartItem } from "./cart";
import { formatQuantity, round2 } from "./money";

/** A value the screens may hand over for a number: a number, its text, empty text or nothing. */
type NumberLike = number | string | null | undefined;
type Instant = Date | number;

/** The product fields the rules read (a stored `Product` or a form's draft). */
export interface PricedProduct {
  price?: NumberLike;
  promoPrice?: NumberLike;
  promoStartsAt?: string | null;
  promoEndsAt?: string | null;
  quantityPromoQty?: NumberLike;
  quantityPromoPrice?: NumberLike;
  quantityPromoEndsAt?: string | null;
}

/** The pack fields the rules read. */
export interface PricedPackage {
  name?: string | null;
  unitsPerPresentation?: NumberLike;
  price?: NumberLike;
  promoPrice?: NumberLike;
  promoStartsAt?: string | null;
  promoEndsAt?: string | null;
  active?: boolean;
}

/** The cart-line fields that count stock. */
export type StockLine = Partial<Pick<CartItem, "productId" | "qty" | "unitsPerPresentation">>;

/** Pack sizes offered as one-click shortcuts in the pack editor. */
export const quickPackSizes: readonly number[] = [6, 12, 24];

/** Categories whose products are whole packs recorded as products of their own. */
export const packCategoryIds: readonly string[] = ["fardo_agua", "fardo_cerveja", "refrigerante_2l", "energetico_2l"];

/** Display names by category id, in place of the stored name. */
export const categoryDisplayOverrides: Readonly<Record<string, string>> = {
  fardo_agua: "Fardo de Água",
  fardo_cerveja: "Fardo de Cerveja",
  refrigerante_2l: "Fardo de Refrigerante",
  energetico_2l: "Fardo de Energético",
  energeticos: "Energéticos e Refrigerantes",
};

/** Added to the stock when a cart is checked against it, so float sums that reach it exactly fit. */
export const stockTolerance = 1e-9;

/** A number, with a missing or unreadable value as 0. */
function amount(value: NumberLike): number {
  const n = Number(value ?? 0);
  return Number.isFinite(n) ? n : 0;
}

/** Units in one pack where units are multiplied: a missing or 0 count is 1. */
function unitsOf(value: NumberLike): number {
  return amount(value) || 1;
}

function timeOf(now: Instant): number {
  return now instanceof Date ? now.getTime() : now;
}

function hasBound(day: string | null | undefined): day is string {
  return day != null && day !== "";
}

/** The first instant of a promotion starting on a day: its local 00:00:00.000. */
export function promoStartTime(day: string): number {
  return new Date(`${day.slice(0, 10)}T00:00:00.000`).getTime();
}

/** The last instant of a promotion ending on a day: its local 23:59:59.999. */
export function promoEndTime(day: string): number {
  return new Date(`${day.slice(0, 10)}T23:59:59.999`).getTime();
}

/**
 * Whether an instant lies within a promotion's days, both ends inclusive; a null or
 * empty bound is open. A bound that is not a day keeps the promotion off.
 */
export function isInPromoWindow(startsAt: string | null | undefined, endsAt: string | null | undefined, now: Instant = Date.now()): boolean {
  const t = timeOf(now);
  if (hasBound(startsAt) && !(t >= promoStartTime(startsAt))) return false;
  if (hasBound(endsAt) && !(t <= promoEndTime(endsAt))) return false;
  return true;
}

/** The promotional price when it is set and its window holds at `now`; else null. */
function runningPromo(
  item: { promoPrice?: NumberLike; promoStartsAt?: string | null; promoEndsAt?: string | null },
  now: Instant,
): number | null {
  const promo = numberOrNull(item.promoPrice);
  if (promo === null) return null;
  return isInPromoWindow(item.promoStartsAt, item.promoEndsAt, now) ? promo : null;
}

/** The price of one unit at `now`: the running promotion (0 included), else the list price. */
export function effectiveUnitPrice(product: PricedProduct | null | undefined, now: Instant = Date.now()): number {
  if (!product) return 0;
  return runningPromo(product, now) ?? amount(product.price);
}

/**
 * The "N for X" discount on `qty` loose units: each whole bundle of N costs X in place
 * of N units at the current unit price. Never negative; not rounded (the caller rounds).
 */
export function quantityPromoDiscount(
  product: PricedProduct | null | undefined,
  qty: NumberLike,
  now: Instant = Date.now(),
): { discount: number; bundles: number } {
  const off = { discount: 0, bundles: 0 };
  if (!product) return off;
  const n = Math.trunc(amount(product.quantityPromoQty));
  // A bundle price left empty switches the promotion off rather than giving the bundle away.
  const x = numberOrNull(product.quantityPromoPrice);
  if (n < 2 || x === null || x < 0) return off;
  if (hasBound(product.quantityPromoEndsAt) && !(timeOf(now) <= promoEndTime(product.quantityPromoEndsAt))) return off;
  const bundles = Math.max(0, Math.trunc(amount(qty) / n));
  const discount = Math.max(0, bundles * (n * effectiveUnitPrice(product, now) - x));
  return { discount, bundles };
}

/** A line of loose units: no pack, no combo, no dose. Only these take the quantity promotion. */
export function isLooseUnitLine(line: CartItem): boolean {
  return (
    line.presentationId == null &&
    Number(line.unitsPerPresentation ?? 1) <= 1 &&
    line.comboId == null &&
    line.comboName == null &&
    line.doseGroupId == null
  );
}

/**
 * The price of one presentation of a cart line at `now`: the line's own price,
 * else the unit price then (times the pack's units on a pack line); 0 for an
 * unknown product.
 */
export function cartLinePrice(line: CartItem, product: PricedProduct | null | undefined, now: Instant): number {
  const own = numberOrNull(line.price);
  if (own !== null) return own;
  if (!product) return 0;
  const units = line.presentationId ? Number(line.unitsPerPresentation) || 1 : 1;
  return effectiveUnitPrice(product, now) * units;
}

export interface CartPrice {
  /** The lines of a quantity above 0 at their prices, not rounded. */
  subtotal: number;
  /** The quantity promotion on each product's loose units together, rounded to cents. */
  quantityPromo: number;
}

/**
 * What a cart comes to at `now`, before the sale's own discount and addition.
 * The register shows it and the sale action prices the lines it writes with it,
 * so the two differ only by the instant they are taken at.
 */
export function priceCart(cart: readonly CartItem[], productById: ReadonlyMap<string, PricedProduct>, now: Instant): CartPrice {
  let subtotal = 0;
  const looseUnits = new Map<string, number>();
  for (const line of cart) {
    const qty = Number(line.qty);
    // Lines of no quantity or less are never written, so they price nothing either.
    if (!(qty > 0)) continue;
    subtotal += cartLinePrice(line, productById.get(line.productId), now) * qty;
    if (isLooseUnitLine(line)) looseUnits.set(line.productId, (looseUnits.get(line.productId) ?? 0) + qty);
  }
  let promo = 0;
  for (const [productId, qty] of looseUnits) promo += quantityPromoDiscount(productById.get(productId), qty, now).discount;
  return { subtotal, quantityPromo: round2(promo) };
}

/** The price of one pack now: its own running promotion, else its own price, else its units at the unit price. */
export function presentationPrice(product: PricedProduct | null | undefined, pack: PricedPackage | null | undefined): number {
  const now = Date.now();
  if (pack) {
    const promo = runningPromo(pack, now);
    if (promo !== null) return promo;
    const own = numberOrNull(pack.price);
    if (own !== null) return own;
  }
  return effectiveUnitPrice(product, now) * unitsOf(pack?.unitsPerPresentation);
}

/** What a pack saves against its units bought loose; a dearer pack saves 0, never a negative amount. */
export function presentationSavings(
  product: PricedProduct | null | undefined,
  pack: PricedPackage | null | undefined,
): { standardPrice: number; packagePrice: number; savings: number; percentage: number } {
  const standardPrice = effectiveUnitPrice(product) * unitsOf(pack?.unitsPerPresentation);
  const packagePrice = presentationPrice(product, pack);
  const savings = Math.max(0, standardPrice - packagePrice);
  const percentage = standardPrice > 0 ? (savings / standardPrice) * 100 : 0;
  return { standardPrice, packagePrice, savings, percentage };
}

/** Stock units one cart line takes: its quantity times the units of its pack. */
export function cartItemStockUnits(line: StockLine | null | undefined): number {
  if (!line) return 0;
  return amount(line.qty) * unitsOf(line.unitsPerPresentation);
}

/** Stock units of one product already in the cart, leaving out the line at `skipIndex`. */
export function cartUnitsOfProduct(cart: readonly StockLine[] | null | undefined, productId: string | null | undefined, skipIndex = -1): number {
  let units = 0;
  (cart ?? []).forEach((line, index) => {
    if (index !== skipIndex && line?.productId === productId) units += cartItemStockUnits(line);
  });
  return units;
}

/**
 * Whether the cart stays within the stock with `line` added to it (`skipIndex` -1, also
 * how a merge into an existing line is checked) or put in place of the line at `skipIndex`.
 */
export function fitsInStock(stockQty: NumberLike, cart: readonly StockLine[] | null | undefined, line: StockLine, skipIndex = -1): boolean {
  const wanted = cartUnitsOfProduct(cart, line?.productId, skipIndex) + cartItemStockUnits(line);
  return wanted <= amount(stockQty) + stockTolerance;
}

/** A stock quantity in whole packs and loose units: "2 fardos + 6 un"; "7 un" without a pack of several units. */
export function packStockText(qty: NumberLike, pack: PricedPackage | null | undefined): string {
  const n = Math.max(0, Math.trunc(amount(qty)));
  const u = amount(pack?.unitsPerPresentation);
  if (u <= 1) return `${n} un`;
  const k = Math.trunc(n / u);
  const name = String(pack?.name ?? "fardo").toLocaleLowerCase("pt-BR");
  const word = name.includes("caixa") ? "caixa" : name.includes("pack") ? "pack" : "fardo";
  return `${k} ${word}${k === 1 ? "" : "s"} + ${n % u} un`;
}

/** The active pack with the most units (the first of equals), or null. */
export function largestActivePack<P extends PricedPackage>(packages: readonly P[] | null | undefined): P | null {
  let largest: P | null = null;
  for (const pack of packages ?? []) {
    if (pack?.active === false) continue;
    if (!largest || amount(pack.unitsPerPresentation) > amount(largest.unitsPerPresentation)) largest = pack;
  }
  return largest;
}

/** A product's stock: "30 un · 2 fardos + 6 un" through its largest active pack, else "7 un" in its own unit. */
export function productStockText(product: {
  qty?: NumberLike;
  unit?: string | null;
  packages?: readonly PricedPackage[] | null;
}): string {
  const qty = product?.qty ?? 0;
  const largest = largestActivePack(product?.packages);
  if (largest) return `${formatQuantity(amount(qty))} un · ${packStockText(qty, largest)}`;
  return `${formatQuantity(amount(qty))} ${product?.unit ?? ""}`;
}

/** The name a category is shown by: its override, else its stored name. */
export function categoryDisplayName(category: { id?: string | null; name?: string | null } | null | undefined): string {
  const id = category?.id;
  if (id != null && Object.hasOwn(categoryDisplayOverrides, id)) return categoryDisplayOverrides[id];
  return category?.name ?? "";
}

/** A name as compared: trimmed, lower-cased in pt-BR, inner white space as one blank; accents stay. */
export function normalizeName(text: string | null | undefined): string {
  return String(text ?? "")
    .trim()
    .toLocaleLowerCase("pt-BR")
    .replace(/\s+/g, " ");
}
