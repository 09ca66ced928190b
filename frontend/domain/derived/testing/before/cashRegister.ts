// The cash that should be in the drawer, for a session and for the days ahead.
import type { CashMovement, CashSession, SalePayment } from "../../../records";
import { timeOf } from "./saleLines";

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
    .map((payment) => ({ time: timeOf(payment.date), value: payment.value }))
    .filter((payment) => !Number.isNaN(payment.time))
    .sort((a, b) => a.time - b.time);
  const sums = [0];
  for (const payment of cash) sums.push(sums[sums.length - 1] + payment.value);
  const movementsBySession = new Map<string, CashMovement[]>();
  for (const movement of cashMovements) {
    const list = movementsBySession.get(movement.sessionId);
    if (list) list.push(movement);
    else movementsBySession.set(movement.sessionId, [movement]);
  }
  return { times: cash.map((payment) => payment.time), sums, movementsBySession };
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

function expectation(session: CashSession, dinheiroSales: number, sessionMovements: CashMovement[]): CashExpectation {
  let sangrias = 0;
  let suprimentos = 0;
  for (const movement of sessionMovements) {
    if (movement.type === "sangria") sangrias += movement.value;
    else if (movement.type === "suprimento") suprimentos += movement.value;
  }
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
    const time = timeOf(payment.date);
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
