// A sales list's filter and sort over sales in memory: the period's list
// as it was drawn from every row, kept as the model the database reader
// (`data/salesPages.ts`) is held to.
import { readNumber } from "../money";
import type { Customer, Product } from "../records";
import type { Sale } from "./salesHistory";
import type { HistoryWindow } from "./salesWindow";
import { NO_OPERATOR } from "./salesInsights";
import { rowTime } from "./saleLines";
import { productLabel } from "./productSalesStats";

export type SalesSort = "recent" | "oldest" | "highest" | "lowest";

export interface SalesFilters {
  query: string;
  productId: string;
  customerId: string;
  operatorName: string;
  paymentMethod: string;
  minValue: string;
  maxValue: string;
  sort: SalesSort | string;
}

export const defaultSalesFilters: Readonly<SalesFilters> = {
  query: "", productId: "", customerId: "", operatorName: "", paymentMethod: "", minValue: "", maxValue: "", sort: "recent",
};

export const salesSorts: readonly { id: SalesSort; label: string }[] = [
  { id: "recent", label: "Mais recentes" },
  { id: "oldest", label: "Mais antigas" },
  { id: "highest", label: "Maior valor" },
  { id: "lowest", label: "Menor valor" },
];

export type Lookups = {
  productById: ReadonlyMap<string, Product>;
  customerById: ReadonlyMap<string, Pick<Customer, "name">>;
};

// Portuguese has no special casing rules, so this is the pt-BR lower case, and much faster.
const lower = (text: string) => text.toLowerCase();

/** A value bound typed in Brazilian form; null when the text gives no finite number. */
export function valueBound(text: string): number | null {
  return readNumber(text, "amount");
}

/** The text a search looks in: id, customer, operator label and the items' products, lower case. */
export function saleSearchText(sale: Sale, { productById, customerById }: Lookups): string {
  const first = sale.items[0];
  const customer = first?.customerId ? (customerById.get(first.customerId)?.name ?? "") : "";
  const parts = [sale.id, customer, first?.operatorName || NO_OPERATOR];
  for (const item of sale.items) parts.push(productLabel(item.productId ? productById.get(item.productId) : undefined));
  return lower(parts.join(" "));
}

/** Search texts kept per sale object while the lookups stay the same. */
export function searchIndex(lookups: Lookups): (sale: Sale) => string {
  const texts = new WeakMap<Sale, string>();
  return (sale) => {
    let text = texts.get(sale);
    if (text === undefined) texts.set(sale, (text = saleSearchText(sale, lookups)));
    return text;
  };
}

export function filterSales(sales: readonly Sale[], filters: SalesFilters, textOf: (sale: Sale) => string): Sale[] {
  const min = valueBound(filters.minValue);
  const max = valueBound(filters.maxValue);
  const query = lower(filters.query.trim());
  if (!filters.productId && !filters.customerId && !filters.operatorName && !filters.paymentMethod && min === null && max === null && !query) return sales.slice();
  return sales.filter((sale) => {
    const first = sale.items[0];
    if (filters.productId && !sale.items.some((i) => i.productId === filters.productId)) return false;
    if (filters.customerId && (first?.customerId || "") !== filters.customerId) return false;
    if (filters.operatorName && (first?.operatorName || NO_OPERATOR) !== filters.operatorName) return false;
    if (filters.paymentMethod && !sale.payments.some((p) => p.method === filters.paymentMethod)) return false;
    if (min !== null && sale.total < min) return false;
    if (max !== null && sale.total > max) return false;
    return !query || textOf(sale).includes(query);
  });
}

export function sortSales(sales: readonly Sale[], sort: string): Sale[] {
  // The history comes newest first: the newest-first sort would keep it as it is.
  if (!(sort in sortOrders) && newestFirstAlready(sales)) return sales.slice();
  const keyed = sales.map((sale) => ({ sale, time: rowTime(sale) }));
  keyed.sort(sortOrders[sort] ?? ((a, b) => b.time - a.time));
  return keyed.map((k) => k.sale);
}

type Keyed = { sale: Sale; time: number };

const sortOrders: Record<string, (a: Keyed, b: Keyed) => number> = {
  oldest: (a, b) => a.time - b.time,
  highest: (a, b) => b.sale.total - a.sale.total,
  lowest: (a, b) => a.sale.total - b.sale.total,
};

/** Whether each sale is no newer than the one before it (then the newest-first sort changes nothing). */
function newestFirstAlready(sales: readonly Sale[]): boolean {
  for (let i = 1; i < sales.length; i += 1) if (!(rowTime(sales[i]) <= rowTime(sales[i - 1]))) return false;
  return true;
}

/** The filter fields other than the sort that hold something. */
export function activeFilterCount(filters: SalesFilters): number {
  const fields = ["query", "productId", "customerId", "operatorName", "paymentMethod", "minValue", "maxValue"] as const;
  return fields.filter((f) => filters[f].trim() !== "").length;
}

/** What a sales list asks for: its filter over the window's sales. */
export interface SalesListQuery {
  filters: SalesFilters;
  window: Pick<HistoryWindow, "start" | "end">;
}

/** Where a page of a sales list ended: its last sale's newest line (date and rowid) and its total. */
export interface SalesCursor {
  date: string;
  rowid: number;
  total: number;
}

export interface SalesPage {
  sales: Sale[];
  /** Where the next page starts; null when this one was the last. */
  next: SalesCursor | null;
}

/** How a sales list reads its pages and its count. */
export interface SalesReads {
  page(query: SalesListQuery, after: SalesCursor | null, size: number): Promise<SalesPage>;
  /** How many sales pass the query; null when `live` turned false before the count was done. */
  count(query: SalesListQuery, live?: () => boolean): Promise<number | null>;
}
