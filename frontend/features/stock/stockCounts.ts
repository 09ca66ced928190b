// The stock screen's counts over its product list, the forecast suggestions
// and the seven quick filters with their counts and subtitles.
import { expiryBadge } from "../../ui/badges";
import { historyPendingText } from "../../ui/HistoryPending";
import { mapFigure, type Figure } from "../../domain/figure";
import { colors, type ColorValue } from "../../ui/colors";
import { daysUntil } from "../../domain/dates";
import { formatCurrency, formatPercent, formatQuantity } from "../../domain/money";
import type { Product } from "../../domain/records";
import type { PurchaseSuggestion, RestockForecast, RuptureRow } from "../../domain/derived/purchasing";
import { isLow, isLowMargin, isZero, marginPct, qtyOf, saleValue, stockValue } from "./stockProductFigures";

export interface StockFacts {
  /** Every active product with an expiry badge, not narrowed by search or category. */
  expiringProducts: readonly Product[];
  /** The sales lost to empty shelves: they read back to each product's last sale, so they wait for the older history. */
  stockRuptures: Figure<readonly Pick<RuptureRow, "productId" | "lostValue">[]>;
  purchaseSuggestions: readonly Pick<PurchaseSuggestion, "productId" | "suggestion">[];
  restockForecastByProduct: ReadonlyMap<string, RestockForecast>;
  /** Products already in the purchase queue. */
  queuedIds: ReadonlySet<string>;
  now: number;
}

export interface ForecastSuggestion extends RestockForecast {
  productId: string;
}

/** A purchase suggestion or a forecast one: what the purchases section lists. */
export type AnySuggestion = { productId: string; suggestion?: number; suggestedQty?: number; daysUntilEmpty?: number | null };

/** Products of the list due to run out within 14 days at their recent pace, soonest first. */
export function forecastSuggestions(products: readonly Product[], forecast: ReadonlyMap<string, RestockForecast>): ForecastSuggestion[] {
  const rows: ForecastSuggestion[] = [];
  for (const p of products) {
    const f = forecast.get(p.id);
    if (!f || !(f.daily > 0) || !(f.suggestedQty > 0) || f.daysUntilEmpty === null || f.daysUntilEmpty > 14) continue;
    rows.push({ productId: p.id, ...f });
  }
  return rows.sort((a, b) => (a.daysUntilEmpty ?? 0) - (b.daysUntilEmpty ?? 0));
}

export interface StockCounts {
  listLength: number;
  zero: number;
  low: number;
  /** Products of the list with an expiry badge. */
  expiring: number;
  uncategorised: number;
  lowMargin: Product[];
  totalCost: number;
  totalSale: number;
  lostSales: Figure<number>;
  zeroCategories: number;
  /** Days to the nearest expiry among all expiring products; null when there is none. */
  nearestExpiryDays: number | null;
  unitsExpiring: number;
  averageLowMargin: number;
  forecastSuggestions: ForecastSuggestion[];
  /** The purchase suggestions of the list's products, then the forecast ones. */
  allSuggestions: AnySuggestion[];
  /** Products among the suggestions and not in the purchase queue. */
  suggestedIds: ReadonlySet<string>;
  suggestedUnits: number;
  now: number;
}

export function stockCounts(products: readonly Product[], facts: StockFacts): StockCounts {
  const inList = new Set(products.map((p) => p.id));
  let zero = 0;
  let low = 0;
  let expiring = 0;
  let uncategorised = 0;
  let totalCost = 0;
  let totalSale = 0;
  const lowMargin: Product[] = [];
  const zeroCategories = new Set<string>();
  for (const p of products) {
    if (isZero(p)) {
      zero += 1;
      zeroCategories.add(p.categoryId ?? "");
    } else if (isLow(p)) low += 1;
    if (expiryBadge(p.expiryDate, facts.now)) expiring += 1;
    if (!p.categoryId) uncategorised += 1;
    if (isLowMargin(p)) lowMargin.push(p);
    totalCost += stockValue(p);
    totalSale += saleValue(p);
  }
  const lostSales = mapFigure(facts.stockRuptures, (rows) => rows.reduce((sum, r) => sum + (inList.has(r.productId) ? Number(r.lostValue) || 0 : 0), 0));
  let nearestExpiryDays: number | null = null;
  let unitsExpiring = 0;
  for (const p of facts.expiringProducts) {
    if (p.expiryDate) {
      const d = daysUntil(p.expiryDate, facts.now);
      if (nearestExpiryDays === null || d < nearestExpiryDays) nearestExpiryDays = d;
    }
    unitsExpiring += qtyOf(p);
  }
  const forecast = forecastSuggestions(products, facts.restockForecastByProduct);
  const purchase = facts.purchaseSuggestions.filter((s) => inList.has(s.productId));
  const allSuggestions: AnySuggestion[] = [...purchase, ...forecast];
  const suggestedIds = new Set(allSuggestions.map((s) => s.productId).filter((id) => !facts.queuedIds.has(id)));
  const forecastUnits = forecast.reduce((sum, s) => sum + Math.max(0, s.suggestedQty), 0);
  const suggestedUnits = forecastUnits > 0 ? forecastUnits : purchase.reduce((sum, s) => sum + Math.max(0, Number(s.suggestion) || 0), 0);
  return {
    listLength: products.length,
    zero,
    low,
    expiring,
    uncategorised,
    lowMargin,
    totalCost,
    totalSale,
    lostSales,
    zeroCategories: zeroCategories.size,
    nearestExpiryDays,
    unitsExpiring,
    averageLowMargin: lowMargin.length ? lowMargin.reduce((sum, p) => sum + marginPct(p), 0) / lowMargin.length : 0,
    forecastSuggestions: forecast,
    allSuggestions,
    suggestedIds,
    suggestedUnits,
    now: facts.now,
  };
}

export type QuickFilterId = "all" | "zerado" | "baixo" | "vencendo" | "margem_baixa" | "sugestao" | "sem_categoria";

export interface QuickFilter {
  id: QuickFilterId;
  label: string;
  color: ColorValue;
  keeps: (p: Product, counts: StockCounts) => boolean;
  count: (counts: StockCounts) => number;
  subtitle: (counts: StockCounts) => string;
}

export const quickFilters: readonly QuickFilter[] = [
  {
    id: "all",
    label: "Todos os produtos",
    color: colors.mutedSoft,
    keeps: () => true,
    count: (c) => c.listLength,
    subtitle: (c) => `${formatCurrency(c.totalCost)} em custo`,
  },
  {
    id: "zerado",
    label: "Estoque zerado",
    color: colors.red,
    keeps: (p) => isZero(p),
    count: (c) => c.zero,
    subtitle: ({ lostSales }) =>
      !lostSales.whole ? historyPendingText : lostSales.value > 0 ? `~${formatCurrency(lostSales.value)} em vendas perdidas` : "nenhum produto zerado",
  },
  {
    id: "baixo",
    label: "Estoque baixo",
    color: colors.red,
    keeps: (p) => isLow(p),
    count: (c) => c.low,
    subtitle: () => "padrão 5 un (ou o alerta do produto)",
  },
  {
    id: "vencendo",
    label: "Vencendo",
    color: colors.red,
    keeps: (p, c) => expiryBadge(p.expiryDate, c.now) !== null,
    count: (c) => c.expiring,
    subtitle: (c) => (c.nearestExpiryDays !== null ? `mais próximo: ${c.nearestExpiryDays}d` : "nada vencendo"),
  },
  {
    id: "margem_baixa",
    label: "Margem baixa (<25%)",
    color: colors.red,
    keeps: (p) => isLowMargin(p),
    count: (c) => c.lowMargin.length,
    subtitle: (c) => (c.lowMargin.length ? `média ${formatPercent(c.averageLowMargin, 0)}` : "tudo com boa margem"),
  },
  {
    id: "sugestao",
    label: "Sugestão de compra",
    color: colors.brass,
    keeps: (p, c) => c.suggestedIds.has(p.id),
    count: (c) => c.suggestedIds.size,
    subtitle: (c) => (c.suggestedUnits > 0 ? `~${formatQuantity(c.suggestedUnits)} un sugeridas` : "nenhuma sugestão"),
  },
  {
    id: "sem_categoria",
    label: "Sem categoria",
    color: colors.mutedSoft,
    keeps: (p) => !p.categoryId,
    count: (c) => c.uncategorised,
    subtitle: () => "organize por categoria",
  },
];

export const quickFilterById = new Map(quickFilters.map((f) => [f.id, f]));

/** The chips shown while "Mais filtros" is closed. */
export const basicQuickFilters: readonly QuickFilterId[] = ["all", "zerado", "baixo"];
