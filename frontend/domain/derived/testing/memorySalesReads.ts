// A sales list's reads over sales held in memory, for screens drawn without a
// host: the in-memory filter the database reader is checked against, its
// cursor's rowid the position the next page starts at.
import { filterSales, searchIndex, sortSales, type Lookups, type SalesListQuery, type SalesReads } from "../salesFilter";
import type { Sale } from "../salesHistory";
import { splitByWindow } from "../salesWindow";

export function memorySalesReads(history: readonly Sale[], lookups: Lookups): SalesReads {
  const textOf = searchIndex(lookups);
  const listed = ({ filters, window }: SalesListQuery) =>
    filterSales(sortSales(splitByWindow(history, { ...window, previous: null }).current, filters.sort), filters, textOf);
  return {
    page: async (query, after, size) => {
      const sales = listed(query);
      const from = after?.rowid ?? 0;
      const to = from + size;
      return { sales: sales.slice(from, to), next: to < sales.length ? { date: "", rowid: to, total: 0 } : null };
    },
    count: async (query) => listed(query).length,
  };
}
