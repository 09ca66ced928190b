// The period's revenue by local day, week (from Monday) or month.
import { formatDayMonth, localDayOf, monthKey } from "../../data/dates";
import type { Sale } from "../../app/derived/salesHistory";

export type ChartGrouping = "dia" | "semana" | "mes";

export interface RevenueBucket {
  key: string;
  label: string;
  revenue: number;
  count: number;
}

const monthLabel = new Intl.DateTimeFormat("pt-BR", { month: "short", year: "2-digit" });

/** The Monday 00:00 of a local date's week (a Sunday belongs to the Monday before). */
function mondayOf(d: Date): Date {
  const back = (d.getDay() + 6) % 7;
  return new Date(d.getFullYear(), d.getMonth(), d.getDate() - back);
}

function bucketOf(d: Date, grouping: ChartGrouping | string): { key: string; label: string } {
  if (grouping === "semana") {
    const monday = mondayOf(d);
    return { key: localDayOf(monday), label: `Sem. ${formatDayMonth(monday)}` };
  }
  if (grouping === "mes") return { key: monthKey(d), label: monthLabel.format(new Date(d.getFullYear(), d.getMonth(), 1)) };
  return { key: localDayOf(d), label: formatDayMonth(d) };
}

export function revenueBuckets(sales: readonly Sale[], grouping: ChartGrouping | string): RevenueBucket[] {
  const buckets = new Map<string, RevenueBucket>();
  for (const sale of sales) {
    const d = new Date(sale.date);
    if (Number.isNaN(d.getTime())) continue;
    const { key, label } = bucketOf(d, grouping);
    let bucket = buckets.get(key);
    if (!bucket) buckets.set(key, (bucket = { key, label, revenue: 0, count: 0 }));
    bucket.revenue += sale.total;
    bucket.count += 1;
  }
  return [...buckets.values()].sort((a, b) => (a.key < b.key ? -1 : a.key > b.key ? 1 : 0));
}

/** An axis value: "12k" from 1000 on. */
export function revenueTick(value: number): string {
  return Math.abs(value) >= 1000 ? `${Math.round(value / 1000)}k` : String(value);
}
