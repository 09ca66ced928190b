// The reason chips of a withdrawal or a deposit, and the description they make.
import { readNumber } from "../../../domain/money";

export type CashMovementType = "sangria" | "suprimento";

export const otherReason = "Outro";

export const cashMovementReasons: Readonly<Record<CashMovementType, readonly string[]>> = {
  sangria: ["Retirada do proprietário", "Pagamento de fornecedor", "Despesa emergencial", "Troco para operação", otherReason],
  suprimento: ["Reforço de troco", "Devolução de sangria", "Abertura complementar", otherReason],
};

/** The chip (left out for "Outro") and the trimmed text, the non-empty ones joined by " · ". */
export function cashMovementDescription(reason: string, text: string): string {
  return [reason === otherReason ? "" : reason, text.trim()].filter((part) => part !== "").join(" · ");
}

/** A value above 0, a chip, and for "Outro" a text that is not blank. */
export function canSaveCashMovement(value: string, reason: string | null, text: string): boolean {
  if (!((readNumber(value, "amount") ?? 0) > 0)) return false;
  if (!reason) return false;
  return reason !== otherReason || text.trim() !== "";
}

/** Opening: the value reads as an amount of 0 or more. */
export function canOpenCash(value: string): boolean {
  return (readNumber(value, "amount") ?? -1) >= 0;
}
