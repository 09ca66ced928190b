// The sales-goal dialog's field: the target typed as text.

/** The text the field starts with: the current goal when there is one. */
export function initialGoalText(currentTarget: number): string {
  return currentTarget > 0 ? String(currentTarget) : "";
}

/** The target to save, or null while the text is empty or not above 0 ("Salvar meta" disabled). */
export function goalFromText(text: string): number | null {
  if (text.trim() === "") return null;
  const target = Number(text);
  return Number.isFinite(target) && target > 0 ? target : null;
}
