// The advanced filter of the history's list: the filter, the sort, the label the
// exports carry, and the choices offered.
import type { Sale } from "../../../domain/derived/salesHistory";
import { methodLabel } from "../../../domain/derived/salesInsights";
import { productLabel } from "../../../domain/derived/productSalesStats";
import { valueBound, type Lookups, type SalesFilters } from "../../../domain/derived/salesFilter";

export {
  activeFilterCount, defaultSalesFilters, filterSales, saleSearchText, salesSorts, searchIndex, sortSales, valueBound,
  type SalesFilters, type SalesSort,
} from "../../../domain/derived/salesFilter";

/** "Busca: … · Produto: … · Valor: 10 a sem limite", each part only when set. */
export function salesFiltersLabel(filters: SalesFilters, { productById, customerById }: Lookups): string {
  const parts: string[] = [];
  const query = filters.query.trim();
  if (query) parts.push(`Busca: ${query}`);
  if (filters.productId) parts.push(`Produto: ${productLabel(productById.get(filters.productId))}`);
  if (filters.customerId) parts.push(`Cliente: ${customerById.get(filters.customerId)?.name || "Selecionado"}`);
  if (filters.operatorName) parts.push(`Vendedor: ${filters.operatorName}`);
  if (filters.paymentMethod) parts.push(`Pagamento: ${methodLabel(filters.paymentMethod)}`);
  const min = valueBound(filters.minValue) === null ? "" : filters.minValue.trim();
  const max = valueBound(filters.maxValue) === null ? "" : filters.maxValue.trim();
  if (min || max) parts.push(`Valor: ${min || "0"} a ${max || "sem limite"}`);
  return parts.join(" · ");
}

export interface FilterChoices {
  products: { id: string; label: string }[];
  customers: { id: string; name: string }[];
  operators: string[];
}

/** Drawn from the whole history: products sold, customers still known and operators met on first items. */
export function filterChoices(history: readonly Sale[], { productById, customerById }: Lookups): FilterChoices {
  const productIds = new Set<string>();
  const customerIds = new Set<string>();
  const operators = new Set<string>();
  for (const sale of history) {
    for (const item of sale.items) if (item.productId) productIds.add(item.productId);
    const first = sale.items[0];
    if (first?.customerId) customerIds.add(first.customerId);
    if (first?.operatorName) operators.add(first.operatorName);
  }
  const compare = (a: string, b: string) => a.localeCompare(b, "pt-BR");
  return {
    products: [...productIds].map((id) => ({ id, label: productLabel(productById.get(id)) })).sort((a, b) => compare(a.label, b.label)),
    customers: [...customerIds]
      .filter((id) => customerById.has(id))
      .map((id) => ({ id, name: customerById.get(id)!.name }))
      .sort((a, b) => compare(a.name, b.name)),
    operators: [...operators].sort(compare),
  };
}
