// Purchasing indicators from the pace of sales: ruptures, weekend needs, turnover, restock and slow movers.
import type { Movement, Product } from "../records";
import { minStockOf } from "./stockIndicators";
import { DAY_MS, highestFirst, qtyOf, saleLinesOf, rowTime } from "./saleLines";

/** Per product, the quantities of its sale lines dated in [since, now]. */
function soldSince(movements: readonly Movement[], since: number, now: number, accept: (time: number) => boolean = () => true) {
  const sums = new Map<string, number>();
  for (const line of saleLinesOf(movements)) {
    if (!line.productId) continue;
    const time = rowTime(line);
    if (time >= since && time <= now && accept(time)) sums.set(line.productId, (sums.get(line.productId) ?? 0) + qtyOf(line));
  }
  return sums;
}

export interface RuptureRow {
  productId: string;
  daysSince: number;
  lostQty: number;
  lostValue: number;
}

/** Products at exactly 0 that have sold, with the sales lost since their last sale at their latest pace. */
export function stockRuptures(products: readonly Product[], movements: readonly Movement[], now: number): RuptureRow[] {
  const linesByProduct = new Map<string, { time: number; qty: number }[]>();
  for (const line of saleLinesOf(movements)) {
    if (!line.productId) continue;
    const list = linesByProduct.get(line.productId) ?? [];
    list.push({ time: rowTime(line), qty: qtyOf(line) });
    linesByProduct.set(line.productId, list);
  }
  const rows: RuptureRow[] = [];
  for (const product of products) {
    const lines = product.qty === 0 ? linesByProduct.get(product.id) : undefined;
    if (!lines) continue;
    let last = -Infinity;
    for (const line of lines) if (line.time > last) last = line.time;
    const daysSince = Math.max(1, Math.floor((now - last) / DAY_MS));
    let sold = 0;
    for (const line of lines) if (line.time >= last - 30 * DAY_MS) sold += line.qty;
    const lostQty = (sold / Math.min(30, daysSince)) * daysSince;
    const lostValue = lostQty * product.price;
    if (lostValue > 0) rows.push({ productId: product.id, daysSince, lostQty, lostValue });
  }
  return highestFirst(rows, (row) => row.lostValue);
}

export interface PurchaseSuggestion {
  productId: string;
  avgPerWeekend: number;
  currentQty: number;
  suggestion: number;
}

/** What to buy for the weekend: the average of the last 8 Fridays to Sundays (local weekdays) beyond the stock. */
export function purchaseSuggestions(movements: readonly Movement[], productById: ReadonlyMap<string, Product>, now: number): PurchaseSuggestion[] {
  const weekend = (time: number) => [5, 6, 0].includes(new Date(time).getDay());
  const rows: PurchaseSuggestion[] = [];
  for (const [productId, sold] of soldSince(movements, now - 56 * DAY_MS, now, weekend)) {
    const avgPerWeekend = sold / 8;
    const currentQty = productById.get(productId)?.qty ?? 0;
    const suggestion = Math.ceil(avgPerWeekend - currentQty);
    if (suggestion > 0) rows.push({ productId, avgPerWeekend, currentQty, suggestion });
  }
  return highestFirst(rows, (row) => row.suggestion).slice(0, 8);
}

export interface Turnover {
  qty30d: number;
  /** Days to sell one unit at the last 30 days' pace; null when nothing sold. */
  daysToSellOne: number | null;
}

/** Only the products sold in the last 30 days. */
export function turnoverByProduct(movements: readonly Movement[], now: number): Map<string, Turnover> {
  const map = new Map<string, Turnover>();
  for (const [productId, qty30d] of soldSince(movements, now - 30 * DAY_MS, now)) {
    map.set(productId, { qty30d, daysToSellOne: qty30d > 0 ? 1 / (qty30d / 30) : null });
  }
  return map;
}

export interface RestockForecast {
  sold14d: number;
  daily: number;
  daysUntilEmpty: number | null;
  suggestedQty: number;
}

/** Every product (archived ones included), at the last 14 days' pace. */
export function restockForecastByProduct(products: readonly Product[], movements: readonly Movement[], now: number): Map<string, RestockForecast> {
  const sold = soldSince(movements, now - 14 * DAY_MS, now);
  const map = new Map<string, RestockForecast>();
  for (const product of products) {
    const sold14d = sold.get(product.id) ?? 0;
    const daily = sold14d / 14;
    map.set(product.id, {
      sold14d,
      daily,
      daysUntilEmpty: daily === 0 ? null : product.qty / daily,
      suggestedQty: Math.max(0, Math.ceil(daily * 14) - product.qty),
    });
  }
  return map;
}

export interface SlowMover {
  productId: string;
  qty: number;
  soldQty: number;
  stockValue: number;
  score: number;
}

/** Products stocked above their minimum (and above 2) that sold 2 or fewer in 30 days: the five that tie up the most. */
export function slowMovingProducts(products: readonly Product[], movements: readonly Movement[], now: number): SlowMover[] {
  const sold = soldSince(movements, now - 30 * DAY_MS, now);
  const rows: SlowMover[] = [];
  for (const product of products) {
    if (!(product.qty > Math.max(minStockOf(product), 2))) continue;
    const soldQty = sold.get(product.id) ?? 0;
    if (soldQty > 2) continue;
    const stockValue = product.qty * product.cost;
    rows.push({ productId: product.id, qty: product.qty, soldQty, stockValue, score: stockValue / (soldQty + 1) });
  }
  return highestFirst(rows, (row) => row.score).slice(0, 5);
}
