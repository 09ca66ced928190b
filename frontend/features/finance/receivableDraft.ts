// The reconciliation dialog's fields as typed, and when they cannot be saved.
import { numberOrNull } from "../../domain/convert";
import { fieldText, readField, type NumberKind } from "../../domain/money";
import type { SalePayment } from "../../domain/records";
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
    installments: fieldText(numberOrNull(p.installments), "whole"),
    grossValue: fieldText(numberOrNull(p.grossValue ?? p.value), "amount"),
    feeRate: fieldText(numberOrNull(p.feeRate), "quantity"),
    feeValue: fieldText(numberOrNull(p.feeValue), "amount"),
    netValue: fieldText(numberOrNull(p.netValue ?? p.value), "amount"),
    expectedSettlementAt: toDateInput(p.expectedSettlementAt),
    reconciliationStatus: p.reconciliationStatus === "settled" ? "settled" : "pending",
    settledAt: toDateInput(p.settledAt),
    reconciliationNotes: text(p.reconciliationNotes),
  };
}

export const checkValuesText = "Confira os valores";

/** How each typed figure reads. */
export const receivableFigureKinds = {
  installments: "whole",
  grossValue: "amount",
  feeRate: "quantity",
  feeValue: "amount",
  netValue: "amount",
} as const satisfies Partial<Record<keyof ReceivableDraft, NumberKind>>;

type FigureKey = keyof typeof receivableFigureKinds;
const figureKeys = Object.keys(receivableFigureKinds) as FigureKey[];

/** The stored figure a field was filled from. */
function storedFigure(p: SalePayment, key: FigureKey): number | null {
  return numberOrNull(key === "grossValue" || key === "netValue" ? (p[key] ?? p.value) : p[key]);
}

/** A figure's number; "" when the field is empty (the stored value is then worked out), null when unreadable. */
function figure(d: ReceivableDraft, key: FigureKey, p?: SalePayment): number | "" | null {
  return d[key].trim() === "" ? "" : readField(d[key], receivableFigureKinds[key], p ? storedFigure(p, key) : null);
}

/** An unreadable figure or a rate above 100 blocks the save. */
export function receivableIssues(d: ReceivableDraft): string | null {
  if (figureKeys.some((key) => figure(d, key) === null)) return checkValuesText;
  const rate = figure(d, "feeRate");
  return rate !== "" && rate !== null && rate > 100 ? checkValuesText : null;
}

/** The payment as sent: every field as edited, figures as numbers, the settlement day only while settled. */
export function receivableToSave(p: SalePayment, d: ReceivableDraft) {
  const figures = Object.fromEntries(figureKeys.map((key) => [key, figure(d, key, p)])) as Record<FigureKey, number | "">;
  return { ...p, ...d, ...figures, settledAt: d.reconciliationStatus === "settled" ? d.settledAt : "" };
}
