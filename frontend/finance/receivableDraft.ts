// The reconciliation dialog's fields as typed, and when they cannot be saved.
import type { SalePayment } from "../data/records";
import { toDateInput } from "./receivables";

export interface ReceivableDraft {
  provider: string;
  cardBrand: string;
  nsu: string;
  transactionCode: string;
  installments: string;
  grossValue: string;
  feeRate: string;
  feeValue: string;
  netValue: string;
  expectedSettlementAt: string;
  reconciliationStatus: "pending" | "settled";
  settledAt: string;
  reconciliationNotes: string;
}

const text = (v: unknown) => (v === null || v === undefined ? "" : String(v));

export function receivableDraft(p: SalePayment): ReceivableDraft {
  return {
    provider: text(p.provider),
    cardBrand: text(p.cardBrand),
    nsu: text(p.nsu),
    transactionCode: text(p.transactionCode),
    installments: text(p.installments),
    grossValue: text(p.grossValue ?? p.value),
    feeRate: text(p.feeRate),
    feeValue: text(p.feeValue),
    netValue: text(p.netValue ?? p.value),
    expectedSettlementAt: toDateInput(p.expectedSettlementAt),
    reconciliationStatus: p.reconciliationStatus === "settled" ? "settled" : "pending",
    settledAt: toDateInput(p.settledAt),
    reconciliationNotes: text(p.reconciliationNotes),
  };
}

export const checkValuesText = "Confira os valores";

/** An unreadable number, a negative amount or a rate above 100 blocks the save. */
export function receivableIssues(d: ReceivableDraft, input: { badInput: boolean }): string | null {
  if (input.badInput) return checkValuesText;
  const amounts = [d.grossValue, d.feeValue, d.netValue, d.feeRate].filter((t) => t.trim() !== "").map(Number);
  if (amounts.some((n) => !Number.isFinite(n) || n < 0)) return checkValuesText;
  if (d.feeRate.trim() !== "" && Number(d.feeRate) > 100) return checkValuesText;
  return null;
}

/** The payment as sent: every field as edited, the settlement day only while settled. */
export function receivableToSave(p: SalePayment, d: ReceivableDraft) {
  return { ...p, ...d, settledAt: d.reconciliationStatus === "settled" ? d.settledAt : "" };
}
