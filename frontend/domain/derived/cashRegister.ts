// The cash that should be in the drawer, for a session and for the days ahead.
import { round2 } from "../money";
import type { CashMovement, CashSession, SalePayment } from "../records";
import { groupRows } from "./groups";
import { rowTime, timeOf } from "./saleLines";

/** The newest open session (`cashSessions` holds the newest first), or null. */
export function openCashSession(cashSessions: readonly CashSession[]): CashSession | null {
  return cashSessions.find((session) => !session.closedAt) ?? null;
}

export interface CashExpectation {
  dinheiroSales: number;
  sangrias: number;
  suprimentos: number;
  sessionMovements: CashMovement[];
  expected: number;
}

/** The difference of a count against the expected cash, in cents; never −0. */
export function cashDifference(counted: number, expected: number): number {
  const difference = round2(counted - expected);
  return difference === 0 ? 0 : difference;
}

export interface CashIndex {
  /** The cash payments' instants, ascending. */
  times: number[];
  /** sums[i] = the values of the first i cash payments in that order. */
  sums: number[];
  movementsBySession: ReadonlyMap<string, CashMovement[]>;
}

/** To rebuild when the sale payments or the cash movements change. */
export function buildCashIndex(salePayments: readonly SalePayment[], cashMovements: readonly CashMovement[]): CashIndex {
  const cash = salePayments
    .filter((payment) => payment.method === "dinheiro")
    .map((payment) => ({ time: rowTime(payment), value: payment.value }))
    .filter((payment) => !Number.isNaN(payment.time))
    .sort((a, b) => a.time - b.time);
  const sums = [0];
  for (const payment of cash) sums.push(sums[sums.length - 1] + payment.value);
  return { times: cash.map((payment) => payment.time), sums, movementsBySession: movementsBySession(cashMovements) };
}

/** The cash movements by session, each session's in list order. */
export function movementsBySession(cashMovements: readonly CashMovement[]): Map<string, CashMovement[]> {
  return groupRows(cashMovements, (movement) => movement.sessionId);
}

/** The number of ascending times below `time` (or at most `time` when `inclusive`), by binary search. */
export function countBefore(times: readonly number[], time: number, inclusive: boolean): number {
  let low = 0;
  let high = times.length;
  while (low < high) {
    const mid = (low + high) >> 1;
    if (times[mid] < time || (inclusive && times[mid] === time)) low = mid + 1;
    else high = mid;
  }
  return low;
}

/** The withdrawals and deposits of a session's movements. */
export function movementTotals(sessionMovements: readonly CashMovement[]): { sangrias: number; suprimentos: number } {
  let sangrias = 0;
  let suprimentos = 0;
  for (const movement of sessionMovements) {
    if (movement.type === "sangria") sangrias += movement.value;
    else if (movement.type === "suprimento") suprimentos += movement.value;
  }
  return { sangrias, suprimentos };
}

function expectation(session: CashSession, dinheiroSales: number, sessionMovements: CashMovement[]): CashExpectation {
  const { sangrias, suprimentos } = movementTotals(sessionMovements);
  return { dinheiroSales, sangrias, suprimentos, sessionMovements, expected: session.openingAmount + dinheiroSales + suprimentos - sangrias };
}

/** The session's window runs from its opening to its closing, or to `now` while it is open; both ends count. */
function windowOf(session: CashSession, now: number): [number, number] {
  return [timeOf(session.openedAt), session.closedAt ? timeOf(session.closedAt) : now];
}

/** From the index: every cash payment of any operator dated inside the session's window. */
export function cashExpectedForSession(index: CashIndex, session: CashSession, now: number): CashExpectation {
  const [from, to] = windowOf(session, now);
  let dinheiroSales = 0;
  if (from <= to) {
    dinheiroSales = index.sums[countBefore(index.times, to, true)] - index.sums[countBefore(index.times, from, false)];
  }
  return expectation(session, dinheiroSales, index.movementsBySession.get(session.id) ?? []);
}

/** The same by scanning both lists. */
export function cashExpectedForSessionScan(
  session: CashSession,
  salePayments: readonly SalePayment[],
  cashMovements: readonly CashMovement[],
  now: number,
): CashExpectation {
  const [from, to] = windowOf(session, now);
  let dinheiroSales = 0;
  for (const payment of salePayments) {
    const time = rowTime(payment);
    if (payment.method === "dinheiro" && time >= from && time <= to) dinheiroSales += payment.value;
  }
  return expectation(
    session,
    dinheiroSales,
    cashMovements.filter((movement) => movement.sessionId === session.id),
  );
}

export interface CashProjection {
  currentBalance: number;
  projectedBalance: number;
  hasOpenSession: boolean;
}

/** The open session's expected cash less the open bills due within 7 days. */
export function cashProjection(index: CashIndex, openSession: CashSession | null, billsNext7Total: number, now: number): CashProjection {
  const currentBalance = openSession ? cashExpectedForSession(index, openSession, now).expected : 0;
  return { currentBalance, projectedBalance: currentBalance - billsNext7Total, hasOpenSession: openSession !== null };
}
