// Signs that the open shift needs a closer look.
import type { CancelledSale, CashMovement, CashSession } from "../../../domain/records";
import type { CashExpectation } from "../../../domain/derived/cashRegister";
import { timeOf } from "../../../domain/derived/saleLines";
import { cashDifference } from "./cashSigned";

export const manySangriasText = "muitas sangrias";
export const manyCancellationsText = "cancelamentos acima do normal";
export const operatorDifferencesText = "diferenças recorrentes do operador";

export function cashRiskSignals(input: {
  session: CashSession;
  sessionMovements: readonly CashMovement[];
  cancelledSales: readonly CancelledSale[];
  cashSessions: readonly CashSession[];
  cashExpectedForSession(session: CashSession): CashExpectation;
}): string[] {
  const { session } = input;
  const signals: string[] = [];
  if (input.sessionMovements.filter((m) => m.type === "sangria").length >= 3) signals.push(manySangriasText);
  const from = timeOf(session.openedAt);
  if (input.cancelledSales.filter((sale) => timeOf(sale.date) >= from).length >= 2) signals.push(manyCancellationsText);
  if (session.operator) {
    let sum = 0;
    let count = 0;
    for (const other of input.cashSessions) {
      if (!other.closedAt || other.operator !== session.operator) continue;
      sum += Math.abs(cashDifference(other.countedAmount ?? 0, input.cashExpectedForSession(other).expected));
      count += 1;
    }
    if (count > 0 && sum / count >= 5) signals.push(operatorDifferencesText);
  }
  return signals;
}
