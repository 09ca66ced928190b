// Stock indicators: the stock screen's list, last movements and purchases, the
// newest entries, adjustments and losses, low, expiring and stock value by category.
import { daysToExpiry } from "../dates";
import { defaultMinStock } from "../constants";
import { productSearch } from "../search";
import type { Category, Movement, Product } from "../records";
import { waiting, whole, type Figure } from "../figure";
import { highestFirst, rowTime } from "./saleLines";

const collator = new Intl.Collator("pt-BR");

/** The active products the stock screen lists, filtered by its category and search text, by name. */
export function stockScreenProducts(products: readonly Product[], search: string, catFilter: string): Product[] {
  const matches = productSearch(search, true);
  return products
    .filter((product) => {
      if (product.archived) return false;
      if (catFilter !== "all" && product.categoryId !== catFilter) return false;
      return matches(product);
    })
    .sort((a, b) => collator.compare(a.name, b.name));
}

/** Per product, the movement with the latest date; the first met wins a tie. */
function latestPerProduct(movements: readonly Movement[], accept: (movement: Movement) => boolean): Map<string, Movement> {
  const latest = new Map<string, { movement: Movement; time: number }>();
  for (const movement of movements) {
    if (!movement.productId || !accept(movement)) continue;
    const time = rowTime(movement);
    const held = latest.get(movement.productId);
    if (!held || time > held.time) latest.set(movement.productId, { movement, time });
  }
  return new Map([...latest].map(([id, { movement }]) => [id, movement]));
}

export function lastMovementByProduct(movements: readonly Movement[]): Map<string, Movement> {
  return latestPerProduct(movements, () => true);
}

export interface LastPurchase {
  date: string;
  qty: number;
  /** The entry's unit cost, or the product's current cost when the entry has no quantity. */
  cost: number;
  /** The product's current supplier, not the entry's. */
  supplier: string | null;
}

export function lastPurchaseByProduct(movements: readonly Movement[], productById: ReadonlyMap<string, Product>): Map<string, LastPurchase> {
  const purchases = new Map<string, LastPurchase>();
  for (const [productId, entry] of latestPerProduct(movements, (movement) => movement.type === "entrada")) {
    const product = productById.get(productId);
    const qty = Number(entry.qty) || 0;
    purchases.set(productId, {
      date: entry.date,
      qty,
      cost: qty > 0 ? entry.value / qty : (product?.cost ?? 0),
      supplier: product?.supplier || null,
    });
  }
  return purchases;
}

/**
 * Per product, its entry of `entries` as a figure: whole when `isWhole` says
 * so of it, waiting otherwise. Each product's figure is made once, so a card's
 * props stay the same objects from one draw to the next.
 */
export function entryFigures<V>(entries: ReadonlyMap<string, V>, isWhole: (entry: V | undefined) => boolean): (productId: string) => Figure<V | undefined> {
  const made = new Map<string, Figure<V | undefined>>();
  return (productId) => {
    let figure = made.get(productId);
    if (!figure) {
      const entry = entries.get(productId);
      made.set(productId, (figure = isWhole(entry) ? whole(entry) : waiting));
    }
    return figure;
  };
}

/**
 * A product's latest movement (or entry) in memory is whole once the older
 * history is in, or when it lies from `edge` (the recent history's start) on,
 * since every older row is older than it.
 */
export const latestIsWhole = (edge: number, olderIn: boolean) => (entry: { readonly date: string } | undefined): boolean =>
  olderIn || (entry !== undefined && rowTime(entry) >= edge);

export interface LossTotals {
  /** The losses' value, each counted as its size. */
  total: number;
  count: number;
}

/** The losses ever registered. */
export function stockLosses(movements: readonly Movement[]): LossTotals {
  const losses: LossTotals = { total: 0, count: 0 };
  for (const movement of movements) {
    if (movement.type !== "perda" && movement.type !== "loss") continue;
    losses.total += Math.abs(Number(movement.value) || 0);
    losses.count += 1;
  }
  return losses;
}

/**
 * The first `limit` movements of the list that `accept` takes (the list comes
 * newest first and the older history joins it behind), and whether they are
 * the whole answer: they are once `limit` are found, since what memory lacks is
 * older than all of them, or once the older history is in.
 */
export interface NewestRows {
  rows: Movement[];
  whole: boolean;
}

export function newestMovements(movements: readonly Movement[], accept: (movement: Movement) => boolean, limit: number, olderIn: boolean): NewestRows {
  const rows: Movement[] = [];
  for (const movement of movements) {
    if (rows.length === limit) break;
    if (accept(movement)) rows.push(movement);
  }
  return { rows, whole: olderIn || rows.length === limit };
}

/** Which newest movements a list reads from the database: one product's, or one type's. */
export type NewestOf = { productId: string } | { type: "entrada" | "ajuste" };

/** Reads the newest `limit` movements of `which`, newest first. */
export type NewestReader = (which: NewestOf, limit: number) => Promise<Movement[]>;

/** How many of the newest movements the stock screen lists: entries, adjustments and one product's. */
export const newestLimits = { entries: 40, adjustments: 20, product: 20 } as const;

/** The minimum a product's stock should keep: its own, or the default when it has none (0 counts). */
export function minStockOf(product: Product): number {
  return product.minStock ?? defaultMinStock;
}

/** Active products at or below their minimum, lowest quantity first. */
export function lowStock(products: readonly Product[]): Product[] {
  return products.filter((product) => !product.archived && product.qty <= minStockOf(product)).sort((a, b) => a.qty - b.qty);
}

/** Active products expired or expiring within 30 days, earliest first. */
export function expiringProducts(products: readonly Product[], now: number): Product[] {
  return products
    .filter((product) => !product.archived && daysToExpiry(product.expiryDate, now) !== null)
    .sort((a, b) => (a.expiryDate! < b.expiryDate! ? -1 : a.expiryDate! > b.expiryDate! ? 1 : 0));
}

export interface ChartSlice {
  name: string;
  value: number;
  color: string;
}

/** A category's short label: its first word, cut before any "&". */
function shortName(name: string): string {
  return name.split(" ")[0].split("&")[0].trim();
}

/** Stock value at cost per category (archived products included): the eight largest. */
export function chartData(categories: readonly Category[], products: readonly Product[]): ChartSlice[] {
  const value = new Map<string, number>();
  for (const product of products) value.set(product.categoryId, (value.get(product.categoryId) ?? 0) + product.cost * product.qty);
  const slices = categories
    .map((category) => ({ name: shortName(category.name), value: Math.round(value.get(category.id) ?? 0), color: category.color }))
    .filter((slice) => slice.value > 0);
  return highestFirst(slices, (slice) => slice.value).slice(0, 8);
}
