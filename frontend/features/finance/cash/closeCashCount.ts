// The closing count: what was counted, its difference, the label and the preview.
import { formatCurrency, readNumber } from "../../../domain/money";
import { denominationTotal, hasDenominationEntry, type CashDenomination } from "./cashDenominations";
import { cashDifference } from "../../../domain/derived/cashRegister";

export type CloseCashMode = "contador" | "manual";

export interface CloseCashCount {
  hasEntry: boolean;
  counted: number;
  difference: number;
  label: string;
  /** The difference as the preview shows it: "R$ 0,00", else "+" or "−" (U+2212) and the amount. */
  preview: string;
  needsReason: boolean;
  canClose: boolean;
}

export function closeCashCount(input: {
  mode: CloseCashMode;
  typed: string;
  rows: readonly CashDenomination[];
  counts: Readonly<Record<string, string>>;
  expected: number;
  reason: string;
}): CloseCashCount {
  const manual = input.mode === "manual";
  const typedNumber = readNumber(input.typed, "amount");
  const hasEntry = manual ? typedNumber !== null : hasDenominationEntry(input.rows, input.counts);
  const counted = manual ? (typedNumber ?? 0) : denominationTotal(input.rows, input.counts);
  const difference = hasEntry ? cashDifference(counted, input.expected) : 0;
  const amount = formatCurrency(Math.abs(difference));
  const label = difference === 0 ? "Valor conferido" : difference > 0 ? `Sobra ${amount}` : `Falta ${amount}`;
  const preview = difference === 0 ? formatCurrency(0) : `${difference > 0 ? "+" : "\u2212"}${amount}`;
  const needsReason = difference !== 0;
  return {
    hasEntry,
    counted,
    difference,
    label,
    preview,
    needsReason,
    canClose: hasEntry && (!needsReason || input.reason.trim() !== ""),
  };
}
