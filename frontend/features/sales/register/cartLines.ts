// The point of sale's cart as pure functions of the cart and the products on
// sale: availability, adding units, packs and combos, a line's quantity, and
// the rows the cart panel lists. A refused change answers the cart it was given.
import { round2 } from "../../../domain/money";
import type { Combo, Product, ProductPackage } from "../../../domain/records";
import { comboRegularPrice } from "../../../domain/comboFigures";
import type { CartItem } from "../../../domain/cart";
import { bulkMixerMl } from "../dose/doseConstants";
import type { DoseRequest } from "../dose/doseRequest";
import { withBottleVolume } from "../dose/withBottleVolume";
import { cartUnitsOfProduct, effectiveUnitPrice, fitsInStock, presentationPrice, stockTolerance } from "../../../domain/pricing";
import { productLabel } from "../../../domain/stockTexts";

export type SaleProduct = Product;
export type ProductIndex = ReadonlyMap<string, SaleProduct>;
export type Cart = readonly CartItem[];

export interface AddOptions {
  price?: number;
  comboName?: string;
  comboId?: string;
  presentationId?: string;
  presentationName?: string;
  unitsPerPresentation?: number;
}

const num = (x: unknown) => {
  const n = Number(x ?? 0);
  return Number.isFinite(n) ? n : 0;
};

/** The packs a product is sold in, in its own order. */
export function activePacks(product: Pick<SaleProduct, "packages"> | null | undefined): ProductPackage[] {
  return (product?.packages ?? []).filter((pack) => pack.active !== false);
}

/** Units of a product not yet in the cart; 0 for a product not on sale. */
export function availableUnits(cart: Cart, productById: ProductIndex, productId: string): number {
  const product = productById.get(productId);
  return product ? num(product.qty) - cartUnitsOfProduct(cart, productId) : 0;
}

/** The products with `qty` lowered by the units the cart already takes of each. */
export function productsLeft(products: readonly SaleProduct[], cart: Cart): SaleProduct[] {
  return products.map((product) => {
    const taken = cartUnitsOfProduct(cart, product.id);
    return taken === 0 ? product : { ...product, qty: num(product.qty) - taken };
  });
}

/** The most whole units (or packs of `pack`) that `available` units allow; never below 0. */
export function largestAddable(available: number, pack: Pick<ProductPackage, "unitsPerPresentation"> | null | undefined): number {
  const units = pack ? num(pack.unitsPerPresentation) || 1 : 1;
  return Math.max(0, Math.floor((available + stockTolerance) / units));
}

const sameLine = (a: CartItem, b: CartItem) =>
  a.doseGroupId === undefined &&
  a.productId === b.productId &&
  a.price === b.price &&
  a.comboName === b.comboName &&
  a.presentationId === b.presentationId;

/**
 * `qty` of a product as a line: merged into the line of the same product, price,
 * combo and pack, else appended. Unchanged when the product is not on sale, the
 * quantity is not above 0 or the stock does not hold it.
 */
export function addToCart(cart: Cart, productById: ProductIndex, productId: string, qty: number, options: AddOptions = {}): Cart {
  const product = productById.get(productId);
  if (!product || !(qty > 0)) return cart;
  const line: CartItem = { productId, qty, unitsPerPresentation: 1 };
  for (const [key, value] of Object.entries(options)) if (value !== undefined) (line as unknown as Record<string, unknown>)[key] = value;
  if (!fitsInStock(product.qty, cart, line)) return cart;
  const index = cart.findIndex((existing) => sameLine(existing, line));
  if (index < 0) return [...cart, line];
  return cart.map((existing, i) => (i === index ? { ...existing, qty: existing.qty + qty } : existing));
}

/** One pack as a line's options, priced now. */
export function packOptions(product: SaleProduct, pack: ProductPackage): AddOptions {
  return {
    price: presentationPrice(product, pack),
    presentationId: pack.id,
    presentationName: pack.name,
    unitsPerPresentation: num(pack.unitsPerPresentation) || 1,
  };
}

export interface Selection {
  productId: string | null;
  packId: string | null;
  quantity: number;
}

/** The largest quantity of the selection the stock allows: units, or packs of the chosen pack. */
export function selectionLimit(cart: Cart, productById: ProductIndex, selection: Pick<Selection, "productId" | "packId">): number {
  if (!selection.productId) return 0;
  const product = productById.get(selection.productId);
  const pack = activePacks(product).find((p) => p.id === selection.packId) ?? null;
  return largestAddable(availableUnits(cart, productById, selection.productId), pack);
}

/** The selection's quantity (held to what the stock allows) as a unit line or a line of the chosen pack. */
export function addSelection(cart: Cart, productById: ProductIndex, selection: Selection): Cart {
  const product = selection.productId ? productById.get(selection.productId) : undefined;
  if (!product) return cart;
  const n = Math.min(selection.quantity, selectionLimit(cart, productById, selection));
  if (!(n > 0)) return cart;
  const pack = activePacks(product).find((p) => p.id === selection.packId);
  return addToCart(cart, productById, product.id, n, pack ? packOptions(product, pack) : {});
}

/**
 * A combo's items as lines priced from the list prices scaled to the combo's
 * price. Unchanged when the items have no list price or any product lacks stock
 * (a product no longer on sale has none).
 */
export function addComboToCart(cart: Cart, productById: ProductIndex, combo: Pick<Combo, "id" | "name" | "price" | "items">): Cart {
  const regular = comboRegularPrice(combo, productById);
  if (!(regular > 0)) return cart;
  const needed = new Map<string, number>();
  for (const item of combo.items ?? []) needed.set(item.productId, (needed.get(item.productId) ?? 0) + num(item.qty));
  for (const [productId, units] of needed) {
    if (units > availableUnits(cart, productById, productId) + stockTolerance) return cart;
  }
  const ratio = num(combo.price) / regular;
  let next = cart;
  for (const item of combo.items ?? []) {
    const product = productById.get(item.productId);
    if (!product) continue;
    next = addToCart(next, productById, item.productId, num(item.qty), {
      price: round2(num(product.price) * ratio),
      comboName: combo.name,
      comboId: combo.id,
    });
  }
  return next;
}

const iceText: Readonly<Record<string, string>> = { coco: " + gelo de coco", comum: " + gelo comum" };

/**
 * A dose as a group of lines appended under `groupId` (never merged, the builder
 * checked the stock): the spirit's fraction of its bottle priced so that the
 * line comes to the dose's price, and each mixer at price 0, by the millilitre
 * from a bottle of 2 litres or more, else whole. Unchanged when the spirit is
 * not on sale, has no volume or no millilitres are asked.
 */
export function addDoseLines(cart: Cart, productById: ProductIndex, request: DoseRequest, groupId: string): Cart {
  const base = withBottleVolume(productById.get(request.baseId));
  const baseVolume = num(base?.volumeMl);
  const baseMl = num(request.baseMl);
  if (!base || !(baseVolume > 0) || !(baseMl > 0)) return cart;
  const fraction = baseMl / baseVolume;
  const lines: CartItem[] = [{ productId: base.id, qty: fraction, price: num(request.price) / fraction, unitsPerPresentation: 1 }];
  let label = `Dose: ${productLabel(base)} ${baseMl}ml`;
  const mixers: [string | null, number][] = [
    [request.mixerId, num(request.mixerMl)],
    [request.secondMixerId, num(request.secondMixerMl)],
  ];
  for (const [mixerId, ml] of mixers) {
    const mixer = mixerId ? withBottleVolume(productById.get(mixerId)) : undefined;
    const volume = num(mixer?.volumeMl);
    if (!mixer || !(volume > 0)) continue;
    const bulk = volume >= bulkMixerMl;
    lines.push({ productId: mixer.id, qty: bulk ? ml / volume : 1, price: 0, unitsPerPresentation: 1 });
    label += ` + ${productLabel(mixer)}${bulk ? ` ${ml}ml` : " inteiro"}`;
  }
  label += iceText[request.iceType] ?? "";
  return [...cart, ...lines.map((line) => ({ ...line, doseGroupId: groupId, doseLabel: label }))];
}

/** The most a plain line may hold: the stock left by the product's other lines, in the line's packs. */
export function lineLimit(cart: Cart, productById: ProductIndex, index: number): number {
  const line = cart[index];
  const product = line ? productById.get(line.productId) : undefined;
  if (!line || !product) return 0;
  const units = num(line.unitsPerPresentation) || 1;
  return Math.floor((num(product.qty) - cartUnitsOfProduct(cart, line.productId, index) + stockTolerance) / units);
}

/** Whether one more of the line's quantity fits in the stock. */
export function canIncreaseLine(cart: Cart, productById: ProductIndex, index: number): boolean {
  const line = cart[index];
  const product = line ? productById.get(line.productId) : undefined;
  if (!line || !product || line.doseGroupId !== undefined) return false;
  return fitsInStock(product.qty, cart, { ...line, qty: line.qty + 1 }, index);
}

/** A plain line one up or down (`delta` ±1), held to its limit; at 0 or below it leaves the cart. */
export function changeLineQty(cart: Cart, productById: ProductIndex, index: number, delta: number): Cart {
  const line = cart[index];
  if (!line || line.doseGroupId !== undefined) return cart;
  const qty = Math.min(lineLimit(cart, productById, index), line.qty + delta);
  if (qty <= 0) return removeLine(cart, index);
  if (qty === line.qty) return cart;
  return cart.map((existing, i) => (i === index ? { ...existing, qty } : existing));
}

export function removeLine(cart: Cart, index: number): Cart {
  return index >= 0 && index < cart.length ? cart.filter((_, i) => i !== index) : cart;
}

export function removeDoseGroup(cart: Cart, groupId: string): Cart {
  return cart.some((line) => line.doseGroupId === groupId) ? cart.filter((line) => line.doseGroupId !== groupId) : cart;
}

export type CartRow =
  | { kind: "line"; key: string; index: number; line: CartItem; product: SaleProduct; unitPrice: number; value: number }
  | { kind: "dose"; key: string; groupId: string; label: string; value: number };

/**
 * What the cart panel lists, in cart order: each plain line, and each dose group
 * as one row where its first line stands. Lines of products no longer on sale
 * stay in the cart and are not listed.
 */
export function cartRows(cart: Cart, productById: ProductIndex, now: number = Date.now()): CartRow[] {
  const rows: CartRow[] = [];
  const doses = new Map<string, { kind: "dose"; key: string; groupId: string; label: string; value: number }>();
  cart.forEach((line, index) => {
    const product = productById.get(line.productId);
    if (!product) return;
    if (line.doseGroupId !== undefined) {
      const value = num(line.price) * num(line.qty);
      const dose = doses.get(line.doseGroupId);
      if (dose) dose.value += value;
      else {
        const row = { kind: "dose" as const, key: line.doseGroupId, groupId: line.doseGroupId, label: line.doseLabel ?? "", value };
        doses.set(line.doseGroupId, row);
        rows.push(row);
      }
      return;
    }
    const unitPrice = line.price ?? effectiveUnitPrice(product, now);
    rows.push({
      kind: "line",
      key: `${line.productId}|${line.presentationId ?? ""}|${line.comboName ?? ""}|${line.price ?? ""}`,
      index,
      line,
      product,
      unitPrice,
      value: unitPrice * line.qty,
    });
  });
  return rows;
}
