// The expenses dialog's figures, over the period's expenses.
import type { Movement } from "../../../../domain/records";
import { newestFirst } from "../../../../domain/derived/saleLines";

export interface ExpensesDetail {
  total: number;
  count: number;
  /** The largest sum per category, null without expenses. */
  largest: { name: string; value: number } | null;
  ticket: number;
  byCategory: { name: string; value: number }[];
  /** The period's expenses, newest first. */
  entries: Movement[];
}

export function expenseSumsByCategory(expenses: readonly Movement[]): { name: string; value: number }[] {
  const sums = new Map<string, number>();
  for (const expense of expenses) {
    const name = expense.categoria ?? "";
    sums.set(name, (sums.get(name) ?? 0) + expense.value);
  }
  return [...sums].map(([name, value]) => ({ name, value })).sort((a, b) => b.value - a.value);
}

export function expensesDetail(movementsInPeriod: readonly Movement[]): ExpensesDetail {
  const entries = newestFirst(movementsInPeriod.filter((movement) => movement.type === "despesa"));
  const total = entries.reduce((sum, expense) => sum + expense.value, 0);
  const byCategory = expenseSumsByCategory(entries);
  return { total, count: entries.length, largest: byCategory[0] ?? null, ticket: entries.length > 0 ? total / entries.length : 0, byCategory, entries };
}
