// The period's revenue, profit and margin against the window before, and the three product rankings.
import type { Product } from "../records";
import type { Sale } from "./salesHistory";
import { change } from "./saleLines";
import { productSalesStats, type ProductSalesStat } from "./productSalesStats";


export interface HistoryMetrics {
  count: number;
  revenue: number;
  previousRevenue: number;
  revenueChange: number;
  ticket: number;
  previousTicket: number;
  ticketChange: number;
  previousCount: number;
  cogs: number;
  profit: number;
  margin: number;
}

/** A list of sales' revenue and count. */
export interface SalesTotal {
  revenue: number;
  count: number;
}

export const totalOf = (sales: readonly Sale[]): SalesTotal => ({ revenue: sales.reduce((sum, s) => sum + s.total, 0), count: sales.length });

export function historyMetrics(current: SalesTotal, previous: SalesTotal, stats: readonly ProductSalesStat[]): HistoryMetrics {
  const revenue = current.revenue;
  const previousRevenue = previous.revenue;
  const ticket = current.count ? revenue / current.count : 0;
  const previousTicket = previous.count ? previousRevenue / previous.count : 0;
  const cogs = stats.reduce((sum, row) => sum + row.cogs, 0);
  const profit = revenue - cogs;
  return {
    count: current.count,
    revenue,
    previousRevenue,
    revenueChange: change(revenue, previousRevenue),
    ticket,
    previousTicket,
    ticketChange: change(ticket, previousTicket),
    previousCount: previous.count,
    cogs,
    profit,
    margin: revenue ? (profit / revenue) * 100 : 0,
  };
}

export interface SalesDrop {
  productId: string;
  name: string;
  unit: string;
  currentQty: number;
  previousQty: number;
  drop: number;
  dropPct: number;
}

export interface ProductRankings {
  profitable: ProductSalesStat[];
  bestSellers: ProductSalesStat[];
  drops: SalesDrop[];
}

const RANKING_ROWS = 6;

export function productRankings(stats: readonly ProductSalesStat[], previousStats: readonly ProductSalesStat[]): ProductRankings {
  const profitable = stats.filter((s) => s.profit > 0).sort((a, b) => b.profit - a.profit).slice(0, RANKING_ROWS);
  const bestSellers = [...stats].sort((a, b) => b.qty - a.qty || b.revenue - a.revenue).slice(0, RANKING_ROWS);
  const currentQty = new Map(stats.map((s) => [s.productId, s.qty]));
  const drops = previousStats
    .map((prev) => {
      const now = currentQty.get(prev.productId) ?? 0;
      const drop = prev.qty - now;
      return { productId: prev.productId, name: prev.name, unit: prev.unit, currentQty: now, previousQty: prev.qty, drop, dropPct: prev.qty ? (drop / prev.qty) * 100 : 0 };
    })
    .filter((row) => row.drop > 0)
    .sort((a, b) => b.dropPct - a.dropPct || b.drop - a.drop)
    .slice(0, RANKING_ROWS);
  return { profitable, bestSellers, drops };
}

export interface PeriodFigures {
  stats: ProductSalesStat[];
  metrics: HistoryMetrics;
  rankings: ProductRankings;
}

export function periodFigures(current: readonly Sale[], previous: readonly Sale[], productById: ReadonlyMap<string, Product>): PeriodFigures {
  return periodFiguresOf(totalOf(current), productSalesStats(current, productById), totalOf(previous), productSalesStats(previous, productById));
}

/** The same from each window's total and product figures. */
export function periodFiguresOf(current: SalesTotal, stats: ProductSalesStat[], previous: SalesTotal, previousStats: readonly ProductSalesStat[]): PeriodFigures {
  return { stats, metrics: historyMetrics(current, previous, stats), rankings: productRankings(stats, previousStats) };
}
