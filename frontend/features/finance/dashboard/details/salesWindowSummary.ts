// A time window's sales: revenue, profit at today's cost and the number of sales.
import type { Movement, Product } from "../../../../domain/records";
import { lineCost, saleKey, timeOf } from "../../../../domain/derived/saleLines";

export interface SalesWindowSummary {
  revenue: number;
  profit: number;
  count: number;
}

/** The sale lines dated at or after now − hours. */
export function salesWindowSummary(
  saleLines: readonly Movement[],
  productById: ReadonlyMap<string, Product>,
  hours: number,
  now: number = Date.now(),
): SalesWindowSummary {
  const from = now - hours * 3_600_000;
  let revenue = 0;
  let cost = 0;
  const sales = new Set<string>();
  for (const line of saleLines) {
    if (!(timeOf(line.date) >= from)) continue;
    revenue += line.value;
    cost += lineCost(line, productById);
    sales.add(saleKey(line));
  }
  return { revenue, profit: revenue - cost, count: sales.size };
}
