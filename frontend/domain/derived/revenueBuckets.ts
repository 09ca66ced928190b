// The period's revenue by local day, week (from Monday) or month.
import { rowTime } from "./saleLines";
import type { Sale } from "./salesHistory";

export type ChartGrouping = "dia" | "semana" | "mes";

export interface RevenueBucket {
  key: string;
  label: string;
  revenue: number;
  count: number;
}

const monthLabel = new Intl.DateTimeFormat("pt-BR", { month: "short", year: "2-digit" });

const two = (n: number) => String(n).padStart(2, "0");

/** A bucket's number (yyyymmdd, or yyyymm by month) for a local date; a Sunday belongs to the Monday before. */
function bucketNumber(d: Date, grouping: string): number {
  if (grouping === "mes") return d.getFullYear() * 100 + d.getMonth() + 1;
  if (grouping === "semana") {
    const monday = new Date(d.getFullYear(), d.getMonth(), d.getDate() - ((d.getDay() + 6) % 7));
    return monday.getFullYear() * 10000 + (monday.getMonth() + 1) * 100 + monday.getDate();
  }
  return d.getFullYear() * 10000 + (d.getMonth() + 1) * 100 + d.getDate();
}

function describe(n: number, grouping: string): { key: string; label: string } {
  if (grouping === "mes") {
    const year = Math.floor(n / 100);
    const month = n % 100;
    return { key: `${year}-${two(month)}`, label: monthLabel.format(new Date(year, month - 1, 1)) };
  }
  const year = Math.floor(n / 10000);
  const month = Math.floor(n / 100) % 100;
  const day = n % 100;
  const dayMonth = `${two(day)}/${two(month)}`;
  return { key: `${year}-${two(month)}-${two(day)}`, label: grouping === "semana" ? `Sem. ${dayMonth}` : dayMonth };
}

/** Sales by local day (key year-month-day), week (its Monday) or month (year-month), sorted by key. */
export function revenueBuckets(sales: readonly Sale[], grouping: ChartGrouping | string): RevenueBucket[] {
  return revenueBucketsOf(sales, (sale) => [rowTime(sale), sale.total, 1], grouping);
}

/**
 * The same from runs of sales, each as its instant (any of its day), revenue
 * and count: `part` answers them for each.
 */
export function revenueBucketsOf<T>(parts: readonly T[], part: (entry: T) => [number, number, number], grouping: ChartGrouping | string): RevenueBucket[] {
  const sums = new Map<number, { revenue: number; count: number }>();
  const d = new Date(0);
  for (const entry of parts) {
    const [time, revenue, count] = part(entry);
    if (Number.isNaN(time)) continue;
    d.setTime(time);
    const n = bucketNumber(d, grouping);
    const sum = sums.get(n);
    if (sum) {
      sum.revenue += revenue;
      sum.count += count;
    } else sums.set(n, { revenue, count });
  }
  return [...sums.keys()].sort((a, b) => a - b).map((n) => ({ ...describe(n, grouping), ...sums.get(n)! }));
}

