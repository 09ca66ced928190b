// What "Caixas anteriores" computes from the root's lists, without drawing:
// the bench runs it alone in Node beside the tab's click-to-paint figure.
import { mapCashMovement, mapCashSession, mapMovement, mapOperator, mapSalePayment } from "../frontend/data/mappers";
import { buildCashIndex, cashExpectedForSession } from "../frontend/domain/derived/cashRegister";
import { salesHistory } from "../frontend/domain/derived/salesHistory";
import {
  allHistoryFilters,
  buildSalesIndex,
  closedShifts,
  filterClosedShifts,
  historyOperators,
  historyOverview,
  monthCashMovements,
  monthlyCommissions,
  monthSales,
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
    expected: (session: Parameters<typeof cashExpectedForSession>[1]) => cashExpectedForSession(index, session, now),
  };
}

/** The tab's figures; answers the number of shifts shown. */
export function historyFigures(lists: ReturnType<typeof rootLists>): number {
  const now = Date.now();
  const index = buildSalesIndex(lists.sales);
  const shifts = closedShifts(lists.sessions, index, lists.expected);
  const shown = filterClosedShifts(shifts, allHistoryFilters, now);
  historyOverview(shown);
  historyOperators(shifts);
  operatorCashDifferences(shifts);
  monthCashMovements(lists.cashMovements, new Date(now));
  monthlyCommissions(monthSales(index, new Date(now)), lists.operators, new Date(now));
  return shown.length;
}
