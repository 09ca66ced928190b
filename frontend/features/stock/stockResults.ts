// The products section's result list: stock type, quick filter, ordering or
// column sort; and the pages of 60 it is drawn in.
import type { Movement, Product } from "../../domain/records";
import type { RestockForecast, Turnover } from "../../domain/derived/purchasing";
import type { Figure } from "../../domain/figure";
import { quickFilterById, type QuickFilterId, type StockCounts } from "./stockCounts";
import { isPackProduct, qtyOf, stockValue } from "./stockProductFigures";

export type StockType = "all" | "unidades" | "fardos";

export const stockTypeTabs: readonly { id: StockType; label: string }[] = [
  { id: "all", label: "Tudo" },
  { id: "unidades", label: "Unidades" },
  { id: "fardos", label: "Fardos" },
];

export function stockTypeCounts(products: readonly Product[]): Record<StockType, number> {
  const fardos = products.filter(isPackProduct).length;
  return { all: products.length, unidades: products.length - fardos, fardos };
}

const keepsType = (type: StockType) => (p: Product) => type === "all" || isPackProduct(p) === (type === "fardos");

export type OrderingId = "default" | "capital" | "coverage" | "validity" | "turnover" | "lastMovement";

export interface OrderingInputs {
  restockForecastByProduct: ReadonlyMap<string, RestockForecast>;
  turnoverByProduct: ReadonlyMap<string, Turnover>;
  lastMovementByProduct: Figure<ReadonlyMap<string, Movement>>;
}

type Compare = (a: Product, b: Product, inputs: OrderingInputs) => number;

const byText = (key: (p: Product) => string): Compare => (a, b) => {
  const x = key(a);
  const y = key(b);
  return x < y ? -1 : x > y ? 1 : 0;
};

const coverage = (p: Product, i: OrderingInputs) => i.restockForecastByProduct.get(p.id)?.daysUntilEmpty ?? null;

export interface Ordering {
  id: OrderingId;
  label: string;
  compare?: Compare;
  /** Whether what it orders by is whole; an ordering that waits leaves the list as it is. */
  ready?: (inputs: OrderingInputs) => boolean;
}

export const orderings: readonly Ordering[] = [
  { id: "default", label: "Padrão" },
  { id: "capital", label: "Maior capital", compare: (a, b) => stockValue(b) - stockValue(a) },
  {
    id: "coverage",
    label: "Menor cobertura",
    compare: (a, b, i) => {
      const x = coverage(a, i);
      const y = coverage(b, i);
      if (x === null || y === null) return x === y ? 0 : x === null ? 1 : -1;
      return x - y;
    },
  },
  { id: "validity", label: "Validade próxima", compare: byText((p) => p.expiryDate || "9999-12-31") },
  {
    id: "turnover",
    label: "Maior giro",
    compare: (a, b, i) => (i.turnoverByProduct.get(b.id)?.qty30d ?? 0) - (i.turnoverByProduct.get(a.id)?.qty30d ?? 0),
  },
  {
    id: "lastMovement",
    label: "Sem movimentação há mais tempo",
    ready: (i) => i.lastMovementByProduct.whole,
    compare: (a, b, i) => {
      const last = i.lastMovementByProduct;
      return last.whole ? byText((p) => last.value.get(p.id)?.date ?? "")(a, b, i) : 0;
    },
  },
];

export type SortField = "brand" | "qty" | "cost" | "price" | "margem";
export type SortDirection = "asc" | "desc";

export interface ColumnSort {
  field: SortField | null;
  direction: SortDirection;
}

export const noColumnSort: ColumnSort = { field: null, direction: "asc" };

/** The active column flips its direction; another column starts ascending. */
export function nextColumnSort(sort: ColumnSort, field: SortField): ColumnSort {
  if (sort.field === field) return { field, direction: sort.direction === "asc" ? "desc" : "asc" };
  return { field, direction: "asc" };
}

const collator = new Intl.Collator("pt-BR");
const num = (value: unknown) => Number(value) || 0;
const sortKey: Record<SortField, (p: Product) => string | number> = {
  brand: (p) => p.brand ?? "",
  qty: (p) => qtyOf(p),
  cost: (p) => num(p.cost),
  price: (p) => num(p.price),
  margem: (p) => (num(p.price) > 0 ? (num(p.price) - num(p.cost)) / num(p.price) : 0),
};

function compareColumn(field: SortField): (a: Product, b: Product) => number {
  const key = sortKey[field];
  return (a, b) => {
    const x = key(a);
    const y = key(b);
    return typeof x === "string" || typeof y === "string" ? collator.compare(String(x), String(y)) : x - y;
  };
}

export interface ResultChoice extends OrderingInputs {
  stockType: StockType;
  quickFilter: QuickFilterId;
  ordering: OrderingId;
  sort: ColumnSort;
  counts: StockCounts;
}

/** The orderings that wait for the older history. */
export function waitingOrderings(inputs: OrderingInputs): ReadonlySet<OrderingId> {
  return new Set(orderings.filter((o) => o.ready?.(inputs) === false).map((o) => o.id));
}

/** The list narrowed by stock type and quick filter, then ordered (an ordering wins over a column sort). */
export function stockResults(products: readonly Product[], choice: ResultChoice): Product[] {
  const filter = quickFilterById.get(choice.quickFilter) ?? quickFilterById.get("all")!;
  const keepType = keepsType(choice.stockType);
  const kept = products.filter((p) => keepType(p) && filter.keeps(p, choice.counts));
  const ordering = orderings.find((o) => o.id === choice.ordering);
  if (ordering?.compare) return ordering.ready?.(choice) === false ? kept : kept.sort((a, b) => ordering.compare!(a, b, choice));
  if (choice.sort.field) {
    const compare = compareColumn(choice.sort.field);
    const sign = choice.sort.direction === "desc" ? -1 : 1;
    return kept.sort((a, b) => sign * compare(a, b));
  }
  return kept;
}

export const pageSize = 60;

export const loadMoreText = (remaining: number) => `Carregar mais (${remaining} restantes)`;

/** The choices whose change brings the page back to its first 60 results. */
export function pageResetKey(parts: {
  quickFilter: string;
  catFilter: string;
  search: string;
  sort: ColumnSort;
  ordering: string;
}): string {
  return JSON.stringify([parts.quickFilter, parts.catFilter, parts.search, parts.sort.field, parts.sort.direction, parts.ordering]);
}

/** The results drawn for a page count, and the "Carregar mais" text while some are left. */
export function resultPage<T>(results: readonly T[], limit: number): { shown: readonly T[]; moreText: string | null } {
  const remaining = results.length - limit;
  return { shown: remaining > 0 ? results.slice(0, limit) : results, moreText: remaining > 0 ? loadMoreText(remaining) : null };
}
