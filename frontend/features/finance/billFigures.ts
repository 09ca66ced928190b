// The bills screen's figures and its filtered, sorted list.
import type { Bill } from "../../domain/records";
import { daysUntil } from "../../domain/dates";
import { round2 } from "../../domain/money";

export interface CategorySum {
  name: string;
  value: number;
}

export interface BillFigures {
  open: Bill[];
  paid: Bill[];
  overdue: Bill[];
  dueToday: Bill[];
  dueThisWeek: Bill[];
  totalOpen: number;
  totalOverdue: number;
  dueTodayTotal: number;
  dueThisWeekTotal: number;
  paidThisMonth: number;
  spendingByCategory: CategorySum[];
}

const sumOf = (bills: readonly Bill[]) => bills.reduce((sum, b) => sum + (Number(b.value) || 0), 0);
const isOpen = (b: Bill) => b.status === "aberta";

/** Whether an open bill is past its due day. */
export function isOverdue(bill: Bill, now: Date | number = Date.now()): boolean {
  return isOpen(bill) && daysUntil(bill.dueDate, now) < 0;
}

/** Over every bill, whatever the filter. */
export function billFigures(bills: readonly Bill[], now: Date | number = Date.now()): BillFigures {
  const open = bills.filter(isOpen);
  const paid = bills.filter((b) => b.status === "paga");
  const overdue = open.filter((b) => daysUntil(b.dueDate, now) < 0);
  const dueToday = open.filter((b) => daysUntil(b.dueDate, now) === 0);
  const dueThisWeek = open.filter((b) => {
    const d = daysUntil(b.dueDate, now);
    return d >= 0 && d <= 7;
  });
  const today = new Date(now);
  const paidThisMonth = sumOf(
    paid.filter((b) => {
      if (!b.paidAt) return false;
      const at = new Date(b.paidAt);
      return at.getMonth() === today.getMonth() && at.getFullYear() === today.getFullYear();
    }),
  );
  const byCategory = new Map<string, number>();
  for (const b of paid) {
    const name = b.category || "Sem categoria";
    byCategory.set(name, (byCategory.get(name) ?? 0) + (Number(b.value) || 0));
  }
  const spendingByCategory = [...byCategory]
    .map(([name, value]) => ({ name, value: round2(value) }))
    .sort((a, b) => b.value - a.value)
    .slice(0, 8);
  return {
    open,
    paid,
    overdue,
    dueToday,
    dueThisWeek,
    totalOpen: sumOf(open),
    totalOverdue: sumOf(overdue),
    dueTodayTotal: sumOf(dueToday),
    dueThisWeekTotal: sumOf(dueThisWeek),
    paidThisMonth,
    spendingByCategory,
  };
}

export type BillFilter = "all" | "aberta" | "atrasada" | "paga";
export type SortKey<K extends string> = { key: K; ascending: boolean };
export type BillSortKey = "dueDate" | "value";

/** Choosing the active key flips the direction; another key starts in `fresh` direction. */
export function nextSort<K extends string>(current: SortKey<K>, key: K, freshAscending: boolean): SortKey<K> {
  return current.key === key ? { key, ascending: !current.ascending } : { key, ascending: freshAscending };
}

export const sortArrow = (sort: SortKey<string>, key: string) => (sort.key === key ? (sort.ascending ? " ↑" : " ↓") : "");

export interface BillQuery {
  filter: BillFilter;
  search: string;
  sort: SortKey<BillSortKey>;
}

/** The list shown: open bills first, then the paid ones (the "Pagas" section). */
export function filterBills(bills: readonly Bill[], query: BillQuery, now: Date | number = Date.now()): { open: Bill[]; paid: Bill[] } {
  const term = query.search.trim().toLowerCase();
  const kept = bills.filter((b) => {
    if (query.filter === "aberta" && !(isOpen(b) && !isOverdue(b, now))) return false;
    if (query.filter === "atrasada" && !isOverdue(b, now)) return false;
    if (query.filter === "paga" && b.status !== "paga") return false;
    if (!term) return true;
    return [b.description, b.supplier, b.category].some((text) => (text ?? "").toLowerCase().includes(term));
  });
  const { key, ascending } = query.sort;
  const compare = (a: Bill, b: Bill) => {
    const order = key === "value" ? (Number(a.value) || 0) - (Number(b.value) || 0) : a.dueDate < b.dueDate ? -1 : a.dueDate > b.dueDate ? 1 : 0;
    return ascending ? order : -order;
  };
  const sorted = [...kept].sort(compare);
  return { open: sorted.filter(isOpen), paid: sorted.filter((b) => !isOpen(b)) };
}
