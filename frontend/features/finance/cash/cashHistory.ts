// The closed shifts: their sales, the filters, the overview, the operators'
// mean differences and the month's movements and commissions.
import { monthKey, monthKeyOf } from "../../../domain/dates";
import { round2 } from "../../../domain/money";
import type { CashMovement, CashSession, Operator } from "../../../domain/records";
import { countBefore, type CashExpectation } from "../../../domain/derived/cashRegister";
import { DAY_MS, timeOf } from "../../../domain/derived/saleLines";
import type { Sale } from "../../../domain/derived/salesHistory";
import { noOperatorText } from "./cashConference";
import { cashDifference } from "./cashSigned";

export type HistoryPeriod = "todos" | "hoje" | "7d" | "30d";
export type HistoryStatus = "todos" | "conferido" | "diferenca";

export interface HistoryFilters {
  period: HistoryPeriod;
  /** "todos" or an operator name ("Sem operador" for shifts without one). */
  operator: string;
  status: HistoryStatus;
}

export const allHistoryFilters: HistoryFilters = { period: "todos", operator: "todos", status: "todos" };

export interface ClosedShift {
  session: CashSession;
  operator: string;
  expectation: CashExpectation;
  difference: number;
  salesCount: number;
  salesTotal: number;
}

/** The sales ordered by time with running totals, for finding a window's sales by binary search. */
export interface SalesIndex {
  /** Oldest first. */
  sales: Sale[];
  times: number[];
  /** totals[i] = the totals of the first i sales. */
  totals: number[];
}

const indexes = new WeakMap<readonly Sale[], SalesIndex>();

/** The index of a sales list, built once per list. */
export function salesIndexOf(salesHistory: readonly Sale[]): SalesIndex {
  let index = indexes.get(salesHistory);
  if (!index) indexes.set(salesHistory, (index = buildSalesIndex(salesHistory)));
  return index;
}

export function buildSalesIndex(salesHistory: readonly Sale[]): SalesIndex {
  const keyed = salesHistory.map((sale) => ({ sale, time: timeOf(sale.date) })).filter((s) => !Number.isNaN(s.time));
  // The history is newest first: reversing it is usually enough; sort only when it is not.
  keyed.reverse();
  let ordered = true;
  for (let i = 1; i < keyed.length && ordered; i += 1) ordered = keyed[i - 1].time <= keyed[i].time;
  if (!ordered) keyed.sort((a, b) => a.time - b.time);
  const totals = [0];
  for (const { sale } of keyed) totals.push(totals[totals.length - 1] + sale.total);
  return { sales: keyed.map((s) => s.sale), times: keyed.map((s) => s.time), totals };
}

/** The positions [start, end) of the sales dated from `from` to `to`, both included. */
export function salesWindow(index: SalesIndex, from: number, to: number): [number, number] {
  if (!(from <= to)) return [0, 0];
  return [countBefore(index.times, from, false), countBefore(index.times, to, true)];
}

/** The window's sales, newest first. */
export function salesBetween(index: SalesIndex, from: number, to: number): Sale[] {
  const [start, end] = salesWindow(index, from, to);
  return index.sales.slice(start, end).reverse();
}

export function closedShifts(
  cashSessions: readonly CashSession[],
  index: SalesIndex,
  cashExpectedForSession: (session: CashSession) => CashExpectation,
): ClosedShift[] {
  const shifts: ClosedShift[] = [];
  for (const session of cashSessions) {
    if (!session.closedAt) continue;
    const expectation = cashExpectedForSession(session);
    const [start, end] = salesWindow(index, timeOf(session.openedAt), timeOf(session.closedAt));
    shifts.push({
      session,
      operator: session.operator || noOperatorText,
      expectation,
      difference: cashDifference(session.countedAmount ?? 0, expectation.expected),
      salesCount: end - start,
      salesTotal: index.totals[end] - index.totals[start],
    });
  }
  return shifts;
}

const periodMs: Record<Exclude<HistoryPeriod, "todos">, number> = { hoje: DAY_MS, "7d": 7 * DAY_MS, "30d": 30 * DAY_MS };

export function filterClosedShifts(shifts: readonly ClosedShift[], filters: HistoryFilters, now: number): ClosedShift[] {
  const since = filters.period === "todos" ? -Infinity : now - periodMs[filters.period];
  return shifts.filter(
    (shift) =>
      timeOf(shift.session.closedAt) >= since &&
      (filters.operator === "todos" || shift.operator === filters.operator) &&
      (filters.status === "todos" || (filters.status === "conferido") === (shift.difference === 0)),
  );
}

/** Every distinct operator name of the closed shifts, in list order. */
export function historyOperators(shifts: readonly ClosedShift[]): string[] {
  return [...new Set(shifts.map((shift) => shift.operator))];
}

export interface HistoryOverview {
  shifts: number;
  conferidos: number;
  sales: number;
  withDifference: number;
}

export function historyOverview(shifts: readonly ClosedShift[]): HistoryOverview {
  let conferidos = 0;
  let sales = 0;
  for (const shift of shifts) {
    if (shift.difference === 0) conferidos += 1;
    sales += shift.salesTotal;
  }
  return { shifts: shifts.length, conferidos, sales, withDifference: shifts.length - conferidos };
}

export interface OperatorCashDifference {
  operator: string;
  count: number;
  total: number;
  mean: number;
}

/** Over every closed shift, whatever the filters; the largest mean in absolute value first. */
export function operatorCashDifferences(shifts: readonly ClosedShift[]): OperatorCashDifference[] {
  const groups = new Map<string, { count: number; total: number }>();
  for (const shift of shifts) {
    const group = groups.get(shift.operator) ?? { count: 0, total: 0 };
    group.count += 1;
    group.total += shift.difference;
    groups.set(shift.operator, group);
  }
  return [...groups]
    .map(([operator, { count, total }]) => ({ operator, count, total, mean: round2(total / count) }))
    .sort((a, b) => Math.abs(b.mean) - Math.abs(a.mean));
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

/** The sales of today's local month, newest first, found in the index. */
export function monthSales(index: SalesIndex, today: Date): Sale[] {
  const from = new Date(today.getFullYear(), today.getMonth(), 1).getTime();
  const to = new Date(today.getFullYear(), today.getMonth() + 1, 1).getTime() - 1;
  return salesBetween(index, from, to);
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
