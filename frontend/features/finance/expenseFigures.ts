// The expenses screen's figures and its filtered, sorted list.
import type { Movement } from "../../domain/records";
import { round2 } from "../../domain/money";
import type { CategorySum, SortKey } from "./billFigures";

export interface ExpenseFigures {
  total: number;
  count: number;
  thisMonth: number;
  lastMonth: number;
  /** Percent against last month; null when last month is not above 0. */
  change: number | null;
  byCategory: CategorySum[];
  largest: CategorySum | null;
  average: number;
}

/** Over the whole history, months in local time. */
export function expenseFigures(history: readonly Movement[], now: Date | number = Date.now()): ExpenseFigures {
  const today = new Date(now);
  const thisKey = today.getFullYear() * 12 + today.getMonth();
  let total = 0;
  let thisMonth = 0;
  let lastMonth = 0;
  const sums = new Map<string, number>();
  for (const e of history) {
    const value = Number(e.value) || 0;
    total += value;
    const at = new Date(e.date);
    const key = at.getFullYear() * 12 + at.getMonth();
    if (key === thisKey) thisMonth += value;
    else if (key === thisKey - 1) lastMonth += value;
    const name = e.categoria ?? "";
    sums.set(name, (sums.get(name) ?? 0) + value);
  }
  const byCategory = [...sums].map(([name, value]) => ({ name, value: round2(value) })).sort((a, b) => b.value - a.value);
  return {
    total,
    count: history.length,
    thisMonth,
    lastMonth,
    change: lastMonth > 0 ? ((thisMonth - lastMonth) / lastMonth) * 100 : null,
    byCategory,
    largest: byCategory[0] ?? null,
    average: history.length ? total / history.length : 0,
  };
}

/** The distinct categories present, by character code ("Água" after the plain capitals). */
export function expenseCategoriesIn(history: readonly Movement[]): string[] {
  return [...new Set(history.map((e) => e.categoria ?? ""))].sort((a, b) => (a < b ? -1 : a > b ? 1 : 0));
}

export type ExpenseSortKey = "date" | "value";

export interface ExpenseQuery {
  /** "all" or a category. */
  category: string;
  search: string;
  sort: SortKey<ExpenseSortKey>;
}

export function filterExpenses(history: readonly Movement[], query: ExpenseQuery): Movement[] {
  const term = query.search.trim().toLowerCase();
  const kept = history.filter((e) => {
    if (query.category !== "all" && (e.categoria ?? "") !== query.category) return false;
    if (!term) return true;
    return (e.categoria ?? "").toLowerCase().includes(term) || (e.description ?? "").toLowerCase().includes(term);
  });
  const { key, ascending } = query.sort;
  const at = (e: Movement) => (key === "value" ? Number(e.value) || 0 : new Date(e.date).getTime() || 0);
  return kept.sort((a, b) => (ascending ? at(a) - at(b) : at(b) - at(a)));
}
