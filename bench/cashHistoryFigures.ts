// What "Caixas anteriores" computes from the root's lists, without drawing:
// the bench runs it alone in Node beside the tab's click-to-paint figure.
import { mapCashMovement, mapCashSession, mapMovement, mapOperator, mapSalePayment } from "../frontend/data/mappers";
import { buildCashIndex, cashExpectedForSession } from "../frontend/domain/derived/cashRegister";
import { salesBetween, salesByTime, windowSales } from "../frontend/domain/derived/cashShifts";
import { salesHistory } from "../frontend/domain/derived/salesHistory";
import { whole } from "../frontend/domain/figure";
import {
  allHistoryFilters,
  closedShifts,
  filterClosedShifts,
  historyOperators,
  historyOverview,
  monthCashMovements,
  monthlyCommissions,
  monthWindow,
  operatorCashDifferences,
} from "../frontend/features/finance/cash/cashHistory";

type Row = Record<string, unknown>;

/** The root's lists as the tab receives them. */
export function rootLists(tables: { movements: Row[]; payments: Row[]; sessions: Row[]; cash: Row[]; operators: Row[] }) {
  const payments = tables.payments.map(mapSalePayment);
  const cashMovements = tables.cash.map(mapCashMovement);
  const index = buildCashIndex(payments, cashMovements);
  const now = Date.now();
  return {
    sales: salesHistory(tables.movements.map(mapMovement), payments),
    sessions: tables.sessions.map(mapCashSession),
    cashMovements,
    operators: tables.operators.map(mapOperator),
    expected: (session: Parameters<typeof cashExpectedForSession>[1]) => whole(cashExpectedForSession(index, session, now)),
  };
}

/** The tab's figures; answers the number of shifts shown. */
export function historyFigures(lists: ReturnType<typeof rootLists>): number {
  const now = Date.now();
  const index = salesByTime(lists.sales);
  const shifts = closedShifts(lists.sessions, (from, to) => whole(windowSales(index, from, to)), lists.expected);
  const shown = filterClosedShifts(shifts, allHistoryFilters, now);
  if (!shown.whole) throw new Error("the whole history is given: no shift waits");
  historyOverview(shown.value);
  historyOperators(shifts);
  operatorCashDifferences(shifts);
  monthCashMovements(lists.cashMovements, new Date(now));
  monthlyCommissions(salesBetween(index, ...monthWindow(new Date(now))), lists.operators, new Date(now));
  return shown.value.length;
}
