// The conference of one shift: its figures and the exported spreadsheet text.
import { formatDateTime } from "../../../domain/dates";
import { round2 } from "../../../domain/money";
import { formulaGuarded } from "../../../domain/csv";
import { paymentMethodById } from "../../../domain/constants";
import type { AuditLog, CancelledSale, CashSession, Product } from "../../../domain/records";
import type { CashExpectation } from "../../../domain/derived/cashRegister";
import type { Sale } from "../../../domain/derived/salesHistory";
import { timeOf } from "../../../domain/derived/saleLines";
import { cashDifference } from "../../../domain/derived/cashRegister";
import { paymentsByMethod } from "../../../domain/derived/cashShifts";

export const noOperatorText = "Sem operador";

export interface ConferenceFigures {
  /** The sales of the window, newest first. */
  sales: Sale[];
  byMethod: Map<string, number>;
  paymentsTotal: number;
  difference: number;
  cancelled: CancelledSale[];
}

/** Opening to closing (now while open), both ends included. */
export function inShiftWindow(session: CashSession, date: string, now: number): boolean {
  const time = timeOf(date);
  const to = session.closedAt ? timeOf(session.closedAt) : now;
  return time >= timeOf(session.openedAt) && time <= to;
}

export function conferenceFigures(
  session: CashSession,
  salesHistory: readonly Sale[],
  expectation: CashExpectation,
  cancelledSales: readonly CancelledSale[],
  now: number,
): ConferenceFigures {
  const sales = salesHistory.filter((sale) => inShiftWindow(session, sale.date, now));
  const { byMethod, total: paymentsTotal } = paymentsByMethod(sales);
  return {
    sales,
    byMethod,
    paymentsTotal,
    difference: cashDifference(session.countedAmount ?? 0, expectation.expected),
    cancelled: cancelledSales.filter((sale) => inShiftWindow(session, sale.date, now)),
  };
}

/** Every cell guarded against formulas, quoted, inner quotes doubled. */
function csvRow(cells: readonly string[]): string {
  return cells.map((cell) => `"${formulaGuarded(cell).replaceAll('"', '""')}"`).join(";");
}

const cents = (value: number) => {
  const rounded = round2(value);
  return (rounded === 0 ? 0 : rounded).toFixed(2);
};

/** The sixteen rows, joined by LF with none after the last. */
export function conferenceCsv(session: CashSession, expectation: CashExpectation, figures: ConferenceFigures): string {
  const rows: string[][] = [
    ["RELATÓRIO DE CONFERÊNCIA DE CAIXA"],
    ["Abertura", formatDateTime(session.openedAt)],
    ["Fechamento", session.closedAt ? formatDateTime(session.closedAt) : ""],
    ["Responsável", session.operator || noOperatorText],
    [],
    ["Saldo inicial", cents(session.openingAmount)],
    ["Vendas", cents(figures.paymentsTotal)],
    ["Saldo esperado", cents(expectation.expected)],
    ["Saldo contado", cents(session.countedAmount ?? 0)],
    ["Diferença", cents(figures.difference)],
    [],
    ["Sangrias", cents(expectation.sangrias)],
    ["Suprimentos", cents(expectation.suprimentos)],
    ["Cancelamentos", String(figures.cancelled.length)],
    [],
    ["Assinatura do responsável", "_".repeat(32)],
  ];
  return rows.map((cells) => (cells.length === 0 ? "" : csvRow(cells))).join("\n");
}

/** "Quintavo-conferencia-caixa-<day of the closing, or of the opening>.csv". */
export function conferenceFileName(session: CashSession): string {
  return `Quintavo-conferencia-caixa-${(session.closedAt ?? session.openedAt).slice(0, 10)}.csv`;
}

export const conferenceAuditActions: readonly string[] = ["caixa_aberto", "caixa_fechado", "sangria", "suprimento", "cancelamento"];

/**
 * When a closed shift's own "caixa_fechado" entry was written: the first one at
 * or after its closing, unless another shift's opening comes first (the entry
 * itself was never written). Null for an open shift or a lost entry.
 */
function closingEntryTime(auditLogs: readonly AuditLog[], session: CashSession): number | null {
  if (!session.closedAt) return null;
  const closed = timeOf(session.closedAt);
  const after = auditLogs
    .filter((log) => (log.action === "caixa_fechado" || log.action === "caixa_aberto") && timeOf(log.createdAt) >= closed)
    .sort((a, b) => timeOf(a.createdAt) - timeOf(b.createdAt));
  const first = after[0];
  return first?.action === "caixa_fechado" ? timeOf(first.createdAt) : null;
}

/**
 * The window's cash-related audit entries, newest first; the first six are
 * shown. The closing is recorded after the shift's closing instant, so a
 * closed shift's window runs to its own "caixa_fechado" entry.
 */
export function conferenceAudit(auditLogs: readonly AuditLog[], session: CashSession, now: number): AuditLog[] {
  const from = timeOf(session.openedAt);
  const to = closingEntryTime(auditLogs, session) ?? (session.closedAt ? timeOf(session.closedAt) : now);
  return auditLogs
    .filter((log) => {
      if (!conferenceAuditActions.includes(log.action)) return false;
      const time = timeOf(log.createdAt);
      return time >= from && time <= to;
    })
    .slice(0, 6);
}

/** A sale's title in the report: its first three products still in the catalogue, or "Venda". */
export function conferenceSaleTitle(sale: Sale, productById: ReadonlyMap<string, Product>): string {
  const names: string[] = [];
  for (const line of sale.items) {
    const product = line.productId ? productById.get(line.productId) : undefined;
    if (product) names.push(product.name);
    if (names.length === 3) break;
  }
  return names.length > 0 ? names.join(", ") : "Venda";
}

/** The labels of the sale's payment methods (the id when unknown). */
export function conferenceSaleMethods(sale: Sale): string {
  return sale.payments.map((p) => paymentMethodById(p.method)?.label ?? p.method).join(", ");
}
