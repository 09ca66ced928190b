// The sales-goal dialog's field: the target typed as text.
import { fieldText, readField } from "../../domain/money";

/** The text the field starts with: the current goal when there is one. */
export function initialGoalText(currentTarget: number): string {
  return currentTarget > 0 ? fieldText(currentTarget, "amount") : "";
}

/** The target to save, or null while the text is empty, unreadable or not above 0 ("Salvar meta" disabled). */
export function goalFromText(text: string, currentTarget?: number): number | null {
  const target = readField(text, "amount", currentTarget);
  return target !== null && target > 0 ? target : null;
}
