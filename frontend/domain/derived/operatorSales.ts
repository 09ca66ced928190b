// Each operator's sales over the whole history, by the exact name on the lines.

/** What is read of a sale: its lines' operator and its total. */
export interface OperatorSale {
  items: readonly { operatorName?: string | null }[];
  total?: number | null;
}

export interface OperatorSales {
  /** The sales with a line of the operator. */
  sales: number;
  /** Those sales' totals, added in the list's order. */
  revenue: number;
}

/** One walk over the sales: a sale with lines of several operators counts for each of them, once. */
export function salesByOperator(sales: readonly OperatorSale[]): Map<string, OperatorSales> {
  const byName = new Map<string, OperatorSales>();
  const seen = new Set<string>();
  for (const sale of sales) {
    seen.clear();
    const total = Number(sale.total) || 0;
    for (const item of sale.items) {
      const name = item.operatorName;
      if (typeof name !== "string" || seen.has(name)) continue;
      seen.add(name);
      const held = byName.get(name);
      if (held) {
        held.sales += 1;
        held.revenue += total;
      } else byName.set(name, { sales: 1, revenue: total });
    }
  }
  return byName;
}

const none: OperatorSales = Object.freeze({ sales: 0, revenue: 0 });

/** The figures of `name`: no sales when none carries a line of it. */
export function operatorSalesOf(byName: ReadonlyMap<string, OperatorSales>, name: string): OperatorSales {
  return byName.get(name) ?? none;
}
