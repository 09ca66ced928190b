// The revenue dialog's figures: the last day's windows and hours, and every product ever sold.
import type { Movement, Product } from "../../../../domain/records";
import { lineCost, qtyOf, timeOf } from "../../../../domain/derived/saleLines";
import { salesWindowSummary, type SalesWindowSummary } from "./salesWindowSummary";

export interface HourRevenue {
  hour: number;
  revenue: number;
  profit: number;
}

/** Today's lines (from local midnight) per local hour; only hours with revenue above 0. */
export function revenueByHourToday(saleLines: readonly Movement[], productById: ReadonlyMap<string, Product>, now: number): HourRevenue[] {
  const today = new Date(now);
  const midnight = new Date(today.getFullYear(), today.getMonth(), today.getDate()).getTime();
  const hours = Array.from({ length: 24 }, (_, hour) => ({ hour, revenue: 0, profit: 0 }));
  for (const line of saleLines) {
    const t = timeOf(line.date);
    if (!(t >= midnight)) continue;
    const row = hours[new Date(t).getHours()];
    row.revenue += line.value;
    row.profit += line.value - lineCost(line, productById);
  }
  return hours.filter((row) => row.revenue > 0);
}

export interface ProductProfit {
  productId: string;
  product: Product | null;
  qty: number;
  revenue: number;
  cost: number;
  profit: number;
}

/** Every product ever sold (lines without a product left out), by profit, highest first. */
export function profitByProduct(saleLines: readonly Movement[], productById: ReadonlyMap<string, Product>): ProductProfit[] {
  const rows = new Map<string, ProductProfit>();
  for (const line of saleLines) {
    if (!line.productId) continue;
    let row = rows.get(line.productId);
    if (!row) {
      row = { productId: line.productId, product: productById.get(line.productId) ?? null, qty: 0, revenue: 0, cost: 0, profit: 0 };
      rows.set(line.productId, row);
    }
    row.qty += qtyOf(line);
    row.revenue += line.value;
    row.cost += lineCost(line, productById);
  }
  for (const row of rows.values()) row.profit = row.revenue - row.cost;
  return [...rows.values()].sort((a, b) => b.profit - a.profit);
}

/** profit ÷ revenue × 100, 0 without revenue. */
export function marginPercent(profit: number, revenue: number): number {
  return revenue > 0 ? (profit / revenue) * 100 : 0;
}

export interface RecentRevenue {
  windows: { hours: number; summary: SalesWindowSummary }[];
  hours: HourRevenue[];
}

export const revenueWindowHours = [3, 12, 24] as const;

/** The first instant the windows and today's hours read: 24 hours back, or local midnight when that is earlier. */
export function revenueWindowStart(now: number): number {
  const today = new Date(now);
  return Math.min(now - 24 * 3_600_000, new Date(today.getFullYear(), today.getMonth(), today.getDate()).getTime());
}

/** The dialog's windows and today's hours, over the sale lines; only those from `revenueWindowStart(now)` on are read. */
export function recentRevenue(saleLines: readonly Movement[], productById: ReadonlyMap<string, Product>, now: number): RecentRevenue {
  const from = revenueWindowStart(now);
  const recent = saleLines.filter((line) => timeOf(line.date) >= from);
  return {
    windows: revenueWindowHours.map((hours) => ({ hours, summary: salesWindowSummary(recent, productById, hours, now) })),
    hours: revenueByHourToday(recent, productById, now),
  };
}
