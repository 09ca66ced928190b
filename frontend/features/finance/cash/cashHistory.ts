// The closed shifts: their sales, the filters, the overview, the operators'
// mean differences and the month's movements and commissions.
import { monthKey, monthKeyOf } from "../../../domain/dates";
import { round2 } from "../../../domain/money";
import type { CashMovement, CashSession, Operator } from "../../../domain/records";
import { allWhole, mapFigure, waiting, whole, type Figure } from "../../../domain/figure";
import { cashDifference, type CashExpectation } from "../../../domain/derived/cashRegister";
import type { WindowSales } from "../../../domain/derived/cashShifts";
import { DAY_MS, timeOf } from "../../../domain/derived/saleLines";
import type { Sale } from "../../../domain/derived/salesHistory";
import { noOperatorText } from "./cashConference";

export type HistoryPeriod = "todos" | "hoje" | "7d" | "30d";
export type HistoryStatus = "todos" | "conferido" | "diferenca";

export interface HistoryFilters {
  period: HistoryPeriod;
  /** "todos" or an operator name ("Sem operador" for shifts without one). */
  operator: string;
  status: HistoryStatus;
}

export const allHistoryFilters: HistoryFilters = { period: "todos", operator: "todos", status: "todos" };

export interface ShiftTotals {
  expectation: CashExpectation;
  difference: number;
  salesCount: number;
  salesTotal: number;
}

export interface ClosedShift {
  session: CashSession;
  operator: string;
  /** Whole once the sales and cash payments of its window are in memory. */
  totals: Figure<ShiftTotals>;
}

export function closedShifts(
  cashSessions: readonly CashSession[],
  salesSumBetween: (from: number, to: number) => Figure<WindowSales>,
  cashExpectedForSession: (session: CashSession) => Figure<CashExpectation>,
): ClosedShift[] {
  const shifts: ClosedShift[] = [];
  for (const session of cashSessions) {
    if (!session.closedAt) continue;
    const figures = allWhole(cashExpectedForSession(session), salesSumBetween(timeOf(session.openedAt), timeOf(session.closedAt)));
    shifts.push({
      session,
      operator: session.operator || noOperatorText,
      totals: mapFigure(figures, ([expectation, sales]) => ({
        expectation,
        difference: cashDifference(session.countedAmount ?? 0, expectation.expected),
        salesCount: sales.count,
        salesTotal: sales.total,
      })),
    });
  }
  return shifts;
}

const periodMs: Record<Exclude<HistoryPeriod, "todos">, number> = { hoje: DAY_MS, "7d": 7 * DAY_MS, "30d": 30 * DAY_MS };

/** The shifts the filters keep; waiting while the status filter is asked of a shift whose totals wait. */
export function filterClosedShifts(shifts: readonly ClosedShift[], filters: HistoryFilters, now: number): Figure<ClosedShift[]> {
  const since = filters.period === "todos" ? -Infinity : now - periodMs[filters.period];
  const kept = shifts.filter(
    (shift) => timeOf(shift.session.closedAt) >= since && (filters.operator === "todos" || shift.operator === filters.operator),
  );
  if (filters.status === "todos") return whole(kept);
  const conferido = filters.status === "conferido";
  const shown: ClosedShift[] = [];
  for (const shift of kept) {
    if (!shift.totals.whole) return waiting;
    if (conferido === (shift.totals.value.difference === 0)) shown.push(shift);
  }
  return whole(shown);
}

/** Every distinct operator name of the closed shifts, in list order. */
export function historyOperators(shifts: readonly ClosedShift[]): string[] {
  return [...new Set(shifts.map((shift) => shift.operator))];
}

export interface HistoryOverview {
  conferidos: number;
  sales: number;
  withDifference: number;
}

/** Over the shifts shown: whole once each shift's totals are. */
export function historyOverview(shifts: readonly ClosedShift[]): Figure<HistoryOverview> {
  let conferidos = 0;
  let sales = 0;
  for (const { totals } of shifts) {
    if (!totals.whole) return waiting;
    if (totals.value.difference === 0) conferidos += 1;
    sales += totals.value.salesTotal;
  }
  return whole({ conferidos, sales, withDifference: shifts.length - conferidos });
}

export interface OperatorCashDifference {
  operator: string;
  count: number;
  total: number;
  mean: number;
}

/** Over every closed shift, whatever the filters; the largest mean in absolute value first. Waiting while a shift's totals wait. */
export function operatorCashDifferences(shifts: readonly ClosedShift[]): Figure<OperatorCashDifference[]> {
  const groups = new Map<string, { count: number; total: number }>();
  for (const shift of shifts) {
    if (!shift.totals.whole) return waiting;
    const group = groups.get(shift.operator) ?? { count: 0, total: 0 };
    group.count += 1;
    group.total += shift.totals.value.difference;
    groups.set(shift.operator, group);
  }
  return whole(
    [...groups]
      .map(([operator, { count, total }]) => ({ operator, count, total, mean: round2(total / count) }))
      .sort((a, b) => Math.abs(b.mean) - Math.abs(a.mean)),
  );
}

export function isWithoutDifference(mean: number): boolean {
  return Math.abs(mean) < 0.005;
}

export interface MonthCashMovements {
  sangrias: { count: number; total: number };
  suprimentos: { count: number; total: number };
}

/** The movements dated in today's local month (not by the stored UTC text). */
export function monthCashMovements(cashMovements: readonly CashMovement[], today: Date): MonthCashMovements {
  const month = monthKey(today);
  const result = { sangrias: { count: 0, total: 0 }, suprimentos: { count: 0, total: 0 } };
  for (const movement of cashMovements) {
    if (monthKeyOf(movement.date) !== month) continue;
    const bucket = movement.type === "sangria" ? result.sangrias : movement.type === "suprimento" ? result.suprimentos : null;
    if (!bucket) continue;
    bucket.count += 1;
    bucket.total += movement.value;
  }
  return result;
}

export interface MonthlyCommission {
  name: string;
  pct: number;
  total: number;
  commission: number;
}

/** Today's local month, from its first instant to its last. */
export function monthWindow(today: Date): [number, number] {
  const from = new Date(today.getFullYear(), today.getMonth(), 1).getTime();
  return [from, new Date(today.getFullYear(), today.getMonth() + 1, 1).getTime() - 1];
}

/** Today's local month's sales summed by their first line's operator; operators with a commission, the largest first. */
export function monthlyCommissions(
  salesHistory: readonly Sale[],
  operators: readonly Pick<Operator, "name" | "commissionPct">[],
  today: Date,
): MonthlyCommission[] {
  const month = monthKey(today);
  const byOperator = new Map<string, number>();
  for (const sale of salesHistory) {
    if (monthKeyOf(sale.date) !== month) continue;
    const name = sale.items[0]?.operatorName ?? "";
    byOperator.set(name, (byOperator.get(name) ?? 0) + sale.total);
  }
  return operators
    .filter((operator) => (operator.commissionPct ?? 0) > 0)
    .map((operator) => {
      const pct = operator.commissionPct ?? 0;
      const total = byOperator.get(operator.name) ?? 0;
      return { name: operator.name, pct, total, commission: round2((total * pct) / 100) };
    })
    .sort((a, b) => b.commission - a.commission);
}
