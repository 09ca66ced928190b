// The sales-goal dialog's field: the target typed as text.
import { amountText, readNumber } from "../../domain/money";

/** The text the field starts with: the current goal when there is one. */
export function initialGoalText(currentTarget: number): string {
  return currentTarget > 0 ? amountText(currentTarget) : "";
}

/** The target to save, or null while the text is empty, unreadable or not above 0 ("Salvar meta" disabled). */
export function goalFromText(text: string): number | null {
  const target = readNumber(text, "amount");
  return target !== null && target > 0 ? target : null;
}
