// The period against the window before it, and this month against the last.
import { monthKey, monthKeyOf } from "../../../dates";
import type { CancelledSale, Movement, Product, SalesGoal } from "../../../records";
import { hasPreviousWindow, inWindow, type PeriodChoice, type PeriodWindow } from "./period";
import { change, costOf, distinctSales, itemsOf, revenueOf, saleLinesOf } from "./saleLines";

export interface PeriodComparison {
  label: string;
  receitaPct: number;
  despesasPct: number;
  lucroPct: number;
  vendasPct: number;
  itensPct: number;
  ticketPct: number;
  canceladasPct: number;
}

const comparisonLabels: Record<string, string> = {
  hoje: "vs. 24h anteriores",
  "7d": "vs. 7 dias anteriores",
  "30d": "vs. 30 dias anteriores",
};

function windowFigures(movements: readonly Movement[], productById: ReadonlyMap<string, Product>) {
  const lines = saleLinesOf(movements);
  const revenue = revenueOf(lines);
  let expenses = 0;
  for (const movement of movements) if (movement.type === "despesa") expenses += movement.value;
  const salesCount = distinctSales(lines);
  return {
    revenue,
    expenses,
    // Losses are not subtracted here.
    profit: revenue - costOf(lines, productById) - expenses,
    salesCount,
    itemsSold: itemsOf(lines),
    ticket: salesCount > 0 ? revenue / salesCount : 0,
  };
}

/** The window of the same length just before the period: [start − length, start − 1]. */
export function previousWindow(window: PeriodWindow, now: number): PeriodWindow | null {
  const length = (Number.isFinite(window.end) ? window.end : now) - window.start + 1;
  if (!Number.isFinite(length) || length <= 0) return null;
  return { start: window.start - length, end: window.start - 1 };
}

/** Null for "tudo" and for a custom period missing either date. */
export function periodComparison(
  choice: PeriodChoice,
  window: PeriodWindow,
  movements: readonly Movement[],
  movementsInPeriod: readonly Movement[],
  cancelledSales: readonly CancelledSale[],
  cancelledSalesInPeriod: readonly CancelledSale[],
  productById: ReadonlyMap<string, Product>,
  now: number,
): PeriodComparison | null {
  if (!hasPreviousWindow(choice)) return null;
  const previous = previousWindow(window, now);
  if (!previous) return null;
  const cur = windowFigures(movementsInPeriod, productById);
  const ant = windowFigures(inWindow(movements, previous), productById);
  return {
    label: comparisonLabels[choice.period] ?? "vs. período anterior equivalente",
    receitaPct: change(cur.revenue, ant.revenue),
    despesasPct: change(cur.expenses, ant.expenses),
    lucroPct: change(cur.profit, ant.profit),
    vendasPct: change(cur.salesCount, ant.salesCount),
    itensPct: change(cur.itemsSold, ant.itemsSold),
    ticketPct: change(cur.ticket, ant.ticket),
    canceladasPct: change(cancelledSalesInPeriod.length, inWindow(cancelledSales, previous).length),
  };
}

export function goalsByMonth(salesGoals: readonly SalesGoal[]): Map<string, number> {
  return new Map(salesGoals.map((goal) => [goal.yearMonth, goal.target]));
}

export interface MonthFigures {
  receita: number;
  lucro: number;
  vendas: number;
}

export interface MonthlyComparison {
  thisMonth: string;
  prevMonth: string;
  cur: MonthFigures;
  ant: MonthFigures;
  receitaPct: number;
  lucroPct: number;
  vendasPct: number;
  goal: number;
}

/** Over every sale line, whatever the period. */
export function monthlyComparison(
  movements: readonly Movement[],
  productById: ReadonlyMap<string, Product>,
  goals: ReadonlyMap<string, number>,
  now: number,
): MonthlyComparison {
  const today = new Date(now);
  const thisMonth = monthKey(today);
  const prevMonth = monthKey(new Date(today.getFullYear(), today.getMonth() - 1, 1));
  const byMonth = new Map<string, Movement[]>([
    [thisMonth, []],
    [prevMonth, []],
  ]);
  for (const line of saleLinesOf(movements)) byMonth.get(monthKeyOf(line.date))?.push(line);
  const figures = (month: string): MonthFigures => {
    const lines = byMonth.get(month)!;
    const receita = revenueOf(lines);
    return { receita, lucro: receita - costOf(lines, productById), vendas: distinctSales(lines) };
  };
  const cur = figures(thisMonth);
  const ant = figures(prevMonth);
  return {
    thisMonth,
    prevMonth,
    cur,
    ant,
    receitaPct: change(cur.receita, ant.receita),
    lucroPct: change(cur.lucro, ant.lucro),
    vendasPct: change(cur.vendas, ant.vendas),
    goal: goals.get(thisMonth) ?? 0,
  };
}
