// Purchase and sales advice from the stock and the sales history: reorders, the
// seven-day forecast, stale stock and its promotions, low margins, products
// speeding up, products bought together, cost rises between lots and today's
// revenue against normal. A pure function of its inputs.
import { DAY_MS, highestFirst, isSaleLine, rowTime, saleKey, timeOf } from "./derived/saleLines";
import type { SaleProducts } from "./derived/movementIndex";
import { roundMillionth } from "./convert";
import type { Lot, Movement, Product } from "./records";

export const dayMs = DAY_MS;

/** The local midnight of an instant, in ms (NaN for something that is not a date). */
export function startOfDayMs(date: Date | number | string): number {
  const d = new Date(date);
  d.setHours(0, 0, 0, 0);
  return d.getTime();
}

/** A value as a number when it is a finite one, else 0. */
export function toNumber(x: unknown): number {
  const n = Number(x);
  return Number.isFinite(n) ? n : 0;
}

export interface ReorderSuggestion {
  product: Product;
  avgDaily: number;
  daysUntilEmpty: number | null;
  suggestedQty: number;
  estimatedCost: number;
}

export interface SalesForecast {
  product: Product;
  avgDaily: number;
  daysUntilEmpty: number | null;
  next7Qty: number;
  next7Revenue: number;
}

export interface StaleStock {
  product: Product;
  /** Whole days since the last sale; null when the product never sold. */
  daysWithoutSale: number | null;
  capital: number;
  marginPct: number | null;
}

export interface PromotionIdea {
  product: Product;
  daysWithoutSale: number | null;
  discountPct: number;
  potentialPrice: number;
  capital: number;
}

export interface LowMarginItem {
  product: Product;
  marginPct: number;
}

export interface HotProduct {
  product: Product;
  recentDaily: number;
  priorDaily: number;
  increasePct: number;
}

export interface BasketPair {
  first: Product;
  second: Product;
  /** Sales holding both. */
  count: number;
}

export interface CostAlert {
  product: Product;
  previousCost: number;
  latestCost: number;
  increasePct: number;
  supplier: string | null;
}

export interface RevenueAnomaly {
  type: "alta" | "queda";
  todayRevenue: number;
  averageDailyRevenue: number;
}

export interface Insights {
  reorder: ReorderSuggestion[];
  forecast: SalesForecast[];
  stale: StaleStock[];
  promotionIdeas: PromotionIdea[];
  lowMargin: LowMarginItem[];
  hot: HotProduct[];
  basket: BasketPair[];
  costAlerts: CostAlert[];
  anomaly: RevenueAnomaly | null;
  daily: { todayRevenue: number; averageDailyRevenue: number; staleCapital: number };
}

type InsightLot = Pick<Lot, "productId" | "cost" | "supplier" | "receivedAt">;
type Instant = Date | number;

const REVENUE_DAYS = 29;
const STALE_DAYS = 30;

interface Sold {
  qty28: number;
  qty7: number;
  qtyPrior21: number;
  lastSaleAt: number;
}

/** Float noise off a figure before it is rounded up, floored or compared (1 − 1e-16 is 1). */
const clean = roundMillionth;

/** The local midnight `days` calendar days before the day of `today` (a DST day keeps its midnight). */
function midnightDaysBack(today: number, days: number): number {
  const d = new Date(today);
  d.setDate(d.getDate() - days);
  return d.getTime();
}

/**
 * The sales history as an index over `movements` answers it, instead of a
 * pass over every movement: only while every movement is dated.
 */
export interface IndexedSales {
  /** The sale lines dated in [start, end], in list order. */
  saleLinesBetween(start: number, end: number): readonly Movement[];
  /** The instant of the product's newest sale line at or before `now`; -Infinity when none. */
  lastSaleAt(productId: string, now: number): number;
  /** The pairs of different products two sales or more hold: [lower id, higher id, sales]. */
  repeatedPairs(): readonly [string, string, number][];
  /** The sales holding the product, each with its first line that has a product. */
  salesWith(productId: string): readonly SaleProducts[];
  /** Numbers that sort the given dated lines in list order. */
  placesOf(lines: readonly Movement[]): ReadonlyMap<Movement, number>;
  /** What `compute` gives for `key`, kept while the sales stay as they are. */
  kept<T>(key: object, compute: () => T): T;
}

/** Products, sale lines and lots into the insights record as of `now`; `indexed` answers for `movements` when given. */
export function computeInsights(
  products: readonly Product[],
  movements: readonly Movement[],
  lots?: readonly InsightLot[] | Instant,
  now?: Instant,
  indexed?: IndexedSales,
): Insights {
  // `computeInsights(products, movements, now)`: a date in third place is the instant, with no lots.
  const lotList: readonly InsightLot[] = Array.isArray(lots) ? lots : [];
  const instant = lots instanceof Date || typeof lots === "number" ? lots : (now ?? Date.now());
  const nowMs = instant instanceof Date ? instant.getTime() : instant;
  const today = startOfDayMs(nowMs);
  const from28 = midnightDaysBack(today, 28);
  const from7 = midnightDaysBack(today, 7);

  const productById = new Map<string, Product>();
  const sold = new Map<string, Sold>();
  for (const product of products) {
    if (productById.has(product.id)) continue;
    productById.set(product.id, product);
    sold.set(product.id, { qty28: 0, qty7: 0, qtyPrior21: 0, lastSaleAt: -Infinity });
  }

  // The rates and the daily revenue from the sale lines of the last 28 days and today.
  const buckets = new Array<number>(REVENUE_DAYS).fill(0);
  /** A sale line dated in [from28, now]. */
  const tally = (line: Movement, t: number) => {
    // Local midnights differ by whole days, give or take a daylight-saving hour.
    buckets[Math.round((today - startOfDayMs(t)) / dayMs)] += toNumber(line.value);
    const stats = line.productId ? sold.get(line.productId) : undefined;
    if (!stats) return;
    const qty = toNumber(line.qty);
    stats.qty28 += qty;
    if (t >= from7) stats.qty7 += qty;
    else stats.qtyPrior21 += qty;
  };
  let basket: BasketPair[];
  if (indexed) {
    for (const [productId, stats] of sold) stats.lastSaleAt = indexed.lastSaleAt(productId, nowMs);
    for (const line of indexed.saleLinesBetween(from28, nowMs)) tally(line, rowTime(line));
    // The pairs do not go by the clock: the same for the same products while the sales stay.
    basket = indexed.kept(products, () => indexedBasketPairs(indexed, productById));
  } else {
    // One pass over the movements: the rates, the daily revenue and each sale's products.
    // A sale's product ids: one id while it has one, a list of distinct ids once it has more.
    const productsBySale = new Map<string, string | string[]>();
    for (const line of movements) {
      if (!isSaleLine(line)) continue;
      if (line.productId) {
        const key = saleKey(line);
        const ids = productsBySale.get(key);
        if (ids === undefined) productsBySale.set(key, line.productId);
        else if (typeof ids === "string") {
          if (ids !== line.productId) productsBySale.set(key, [ids, line.productId]);
        } else if (!ids.includes(line.productId)) ids.push(line.productId);
      }
      const t = rowTime(line);
      if (!(t <= nowMs)) continue; // after now, or no date
      const stats = line.productId ? sold.get(line.productId) : undefined;
      if (stats && t > stats.lastSaleAt) stats.lastSaleAt = t;
      if (t < from28) continue;
      tally(line, t);
    }
    basket = basketPairs(productsBySale, productById);
  }

  const reorder: ReorderSuggestion[] = [];
  const forecast: SalesForecast[] = [];
  const stale: StaleStock[] = [];
  const promotionIdeas: PromotionIdea[] = [];
  const lowMargin: LowMarginItem[] = [];
  const hot: HotProduct[] = [];

  for (const product of productById.values()) {
    const { qty28, qty7, qtyPrior21, lastSaleAt } = sold.get(product.id)!;
    const q = toNumber(product.qty);
    const p = toNumber(product.price);
    const c = toNumber(product.cost);
    const avgDaily = qty28 / 28;
    const margin = p > 0 ? ((p - c) / p) * 100 : null;
    const daysUntilEmpty = avgDaily > 0 ? q / avgDaily : null;

    if (avgDaily > 0) {
      const next7Qty = Math.ceil(clean((qty28 * 7) / 28));
      forecast.push({ product, avgDaily, daysUntilEmpty, next7Qty, next7Revenue: avgDaily * 7 * p });
      const target = Math.max(toNumber(product.minStock), Math.ceil(clean((qty28 * 14) / 28)));
      const suggestedQty = Math.max(0, Math.ceil(clean(target - q)));
      if (suggestedQty > 0) reorder.push({ product, avgDaily, daysUntilEmpty, suggestedQty, estimatedCost: suggestedQty * c });
    }

    const neverSold = lastSaleAt === -Infinity;
    if (q > 0 && (neverSold || nowMs - lastSaleAt >= STALE_DAYS * dayMs)) {
      const daysWithoutSale = neverSold ? null : Math.floor((nowMs - lastSaleAt) / dayMs);
      const capital = q * c;
      stale.push({ product, daysWithoutSale, capital, marginPct: margin });
      if (margin !== null && clean(margin) > 20) {
        const discountPct = Math.min(20, Math.floor(clean(margin - 15)));
        promotionIdeas.push({ product, daysWithoutSale, discountPct, potentialPrice: p * (1 - discountPct / 100), capital });
      }
    }

    if (margin !== null && clean(margin) < 25) lowMargin.push({ product, marginPct: margin });

    const priorDaily = qtyPrior21 / 21;
    const recentDaily = qty7 / 7;
    if (qty7 >= 2 && priorDaily > 0 && clean(recentDaily) >= clean(priorDaily * 1.3)) {
      hot.push({ product, recentDaily, priorDaily, increasePct: (recentDaily / priorDaily - 1) * 100 });
    }
  }

  // Revenue: today against the 28 whole days before it.
  const past = buckets.slice(1);
  const average = past.reduce((sum, v) => sum + v, 0) / past.length;
  const deviation = clean(Math.sqrt(past.reduce((sum, v) => sum + (v - average) ** 2, 0) / past.length));
  const todayRevenue = buckets[0];
  const anomaly: RevenueAnomaly | null =
    average > 0 && deviation > 0 && clean(Math.abs(todayRevenue - average)) >= 2 * deviation
      ? { type: todayRevenue > average ? "alta" : "queda", todayRevenue, averageDailyRevenue: average }
      : null;

  const lowestFirst = <T>(list: T[], key: (item: T) => number) => highestFirst(list, (item) => -key(item));
  return {
    reorder: lowestFirst(reorder, (r) => r.daysUntilEmpty ?? Infinity),
    forecast: highestFirst(forecast, (f) => f.next7Revenue),
    stale: highestFirst(stale, (s) => s.capital),
    promotionIdeas: highestFirst(promotionIdeas, (s) => s.capital),
    lowMargin: lowestFirst(lowMargin, (m) => m.marginPct),
    hot: highestFirst(hot, (h) => h.increasePct),
    basket,
    costAlerts: costAlerts(lotList, productById),
    anomaly,
    daily: { todayRevenue, averageDailyRevenue: average, staleCapital: stale.reduce((sum, s) => sum + s.capital, 0) },
  };
}

/** Pairs of listed products found together in at least two sales; the five most frequent. */
function basketPairs(productsBySale: ReadonlyMap<string, string | readonly string[]>, productById: ReadonlyMap<string, Product>): BasketPair[] {
  // first id → second id → sales holding both; only pairs of listed products are counted.
  const counts = new Map<string, Map<string, number>>();
  for (const entry of productsBySale.values()) {
    if (typeof entry === "string") continue;
    const ids = entry.filter((id) => productById.has(id)).sort();
    for (let i = 0; i < ids.length; i++) {
      let seconds = counts.get(ids[i]);
      for (let j = i + 1; j < ids.length; j++) {
        if (!seconds) counts.set(ids[i], (seconds = new Map()));
        seconds.set(ids[j], (seconds.get(ids[j]) ?? 0) + 1);
      }
    }
  }
  const pairs: BasketPair[] = [];
  for (const [first, seconds] of counts) {
    for (const [second, count] of seconds) {
      if (count >= 2) pairs.push({ first: productById.get(first)!, second: productById.get(second)!, count });
    }
  }
  return pairs.sort((x, y) => y.count - x.count).slice(0, 5);
}

/**
 * The same pairs from the index's counts. Equal counts keep the order the pass
 * meets them in: a first product by the first sale where a listed product
 * above it goes with it, a second by the first sale holding both; within a
 * sale, by id.
 */
function indexedBasketPairs(indexed: IndexedSales, productById: ReadonlyMap<string, Product>): BasketPair[] {
  const pairs = indexed.repeatedPairs().filter(([first, second]) => productById.has(first) && productById.has(second));
  if (pairs.length === 0) return [];
  pairs.sort((x, y) => y[2] - x[2]);
  const least = pairs[Math.min(5, pairs.length) - 1][2];
  const candidates = pairs.filter((pair) => pair[2] >= least);
  const sales = new Map<string, readonly SaleProducts[]>();
  for (const [first] of candidates) if (!sales.has(first)) sales.set(first, indexed.salesWith(first));
  const places = indexed.placesOf([...sales.values()].flatMap((list) => list.map((sale) => sale.first)));
  /** Where the first of the sales that `holds` is met. */
  const firstPlace = (list: readonly SaleProducts[], holds: (sale: SaleProducts) => boolean) => {
    let place = Infinity;
    for (const sale of list) if (holds(sale)) place = Math.min(place, places.get(sale.first)!);
    return place;
  };
  const asFirst = new Map([...sales].map(([first, list]) => [first, firstPlace(list, (sale) => sale.ids.some((id) => id > first && productById.has(id)))]));
  const together = new Map(candidates.map((pair) => [pair, firstPlace(sales.get(pair[0])!, (sale) => sale.ids.includes(pair[1]))]));
  const byId = (a: string, b: string) => (a < b ? -1 : a > b ? 1 : 0);
  candidates.sort(
    (x, y) =>
      y[2] - x[2] ||
      asFirst.get(x[0])! - asFirst.get(y[0])! ||
      byId(x[0], y[0]) ||
      together.get(x)! - together.get(y)! ||
      byId(x[1], y[1]),
  );
  return candidates.slice(0, 5).map(([first, second, count]) => ({ first: productById.get(first)!, second: productById.get(second)!, count }));
}

/** The latest lot's cost against the one received before it (with a cost), where it rose 8 % or more. */
function costAlerts(lots: readonly InsightLot[], productById: ReadonlyMap<string, Product>): CostAlert[] {
  const byProduct = new Map<string, InsightLot[]>();
  for (const lot of lots) {
    if (!productById.has(lot.productId)) continue;
    const list = byProduct.get(lot.productId);
    if (list) list.push(lot);
    else byProduct.set(lot.productId, [lot]);
  }
  const received = (lot: InsightLot) => {
    const t = timeOf(lot.receivedAt);
    return Number.isNaN(t) ? -Infinity : t;
  };
  const alerts: CostAlert[] = [];
  for (const [productId, list] of byProduct) {
    let latest = list[0];
    for (const lot of list) if (received(lot) > received(latest)) latest = lot;
    let previous: InsightLot | null = null;
    for (const lot of list) {
      if (lot === latest || !(toNumber(lot.cost) > 0)) continue;
      if (!previous || received(lot) > received(previous)) previous = lot;
    }
    if (!previous) continue;
    const latestCost = toNumber(latest.cost);
    const previousCost = toNumber(previous.cost);
    const increasePct = (latestCost / previousCost - 1) * 100;
    if (clean(increasePct) < 8) continue;
    const product = productById.get(productId)!;
    alerts.push({ product, previousCost, latestCost, increasePct, supplier: latest.supplier || product.supplier || null });
  }
  return alerts.sort((a, b) => b.increasePct - a.increasePct);
}
