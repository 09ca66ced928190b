// Signs that the open shift needs a closer look.
import type { CancelledSale, CashMovement, CashSession } from "../../../domain/records";
import type { Figure } from "../../../domain/figure";
import { cashDifference, type CashExpectation } from "../../../domain/derived/cashRegister";
import { timeOf } from "../../../domain/derived/saleLines";

export const manySangriasText = "muitas sangrias";
export const manyCancellationsText = "cancelamentos acima do normal";
export const operatorDifferencesText = "diferenças recorrentes do operador";

export interface CashRiskSignals {
  signals: string[];
  /** Whether the operator's past differences are still to be known: a shift of theirs waits for the older history. */
  pending: boolean;
}

export function cashRiskSignals(input: {
  session: CashSession;
  sessionMovements: readonly CashMovement[];
  cancelledSales: readonly CancelledSale[];
  cashSessions: readonly CashSession[];
  cashExpectedForSession(session: CashSession): Figure<CashExpectation>;
}): CashRiskSignals {
  const { session } = input;
  const signals: string[] = [];
  let pending = false;
  if (input.sessionMovements.filter((m) => m.type === "sangria").length >= 3) signals.push(manySangriasText);
  const from = timeOf(session.openedAt);
  if (input.cancelledSales.filter((sale) => timeOf(sale.date) >= from).length >= 2) signals.push(manyCancellationsText);
  if (session.operator) {
    let sum = 0;
    let count = 0;
    for (const other of input.cashSessions) {
      if (!other.closedAt || other.operator !== session.operator) continue;
      const expectation = input.cashExpectedForSession(other);
      if (!expectation.whole) {
        pending = true;
        break;
      }
      sum += Math.abs(cashDifference(other.countedAmount ?? 0, expectation.value.expected));
      count += 1;
    }
    if (!pending && count > 0 && sum / count >= 5) signals.push(operatorDifferencesText);
  }
  return { signals, pending };
}
