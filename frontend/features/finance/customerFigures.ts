// The customers screen's figures, its list and the birthday test.
import type { Customer } from "../../domain/records";
import type { CustomerStats } from "../../domain/derived/customerStats";
import { waiting, whole, type Figure } from "../../domain/figure";

const DAY_MS = 86_400_000;

export interface CustomerFigures {
  count: number;
  /** What customers owe: a credit in one's favour does not lower another's debt. */
  fiadoTotal: number;
  averageTicket: number;
  top: { customer: Customer; total: number } | null;
}

export function customerFigures(customers: readonly Customer[], stats: (id: string) => CustomerStats): CustomerFigures {
  let fiadoTotal = 0;
  let total = 0;
  let count = 0;
  let top: CustomerFigures["top"] = null;
  for (const c of customers) {
    const s = stats(c.id);
    fiadoTotal += Math.max(0, s.saldoDevedor);
    total += s.total;
    count += s.count;
    if (s.total > 0 && (!top || s.total > top.total)) top = { customer: c, total: s.total };
  }
  return { count: customers.length, fiadoTotal, averageTicket: count ? total / count : 0, top };
}

/** Bought before, and more than 60 whole days ago. */
export function isInactive(s: CustomerStats, now: Date | number = Date.now()): boolean {
  if (s.count <= 0 || !s.last) return false;
  return Math.floor((new Date(now).getTime() - new Date(s.last).getTime()) / DAY_MS) > 60;
}

/** The birthday's month (read at local midnight) is this month; the year is ignored. */
export function isBirthdayThisMonth(birthday: string | null | undefined, now: Date | number = Date.now()): boolean {
  if (!birthday) return false;
  const day = new Date(`${birthday.slice(0, 10)}T00:00:00`);
  return !Number.isNaN(day.getTime()) && day.getMonth() === new Date(now).getMonth();
}

export type CustomerSort = "total" | "last" | "name";

export interface CustomerQuery {
  search: string;
  inactiveOnly: boolean;
  sort: CustomerSort;
}

const nameOrder = new Intl.Collator("pt-BR");

/** The customers whose name holds the term, or whose phone holds it as typed. */
function searched(customers: readonly Customer[], search: string): Customer[] {
  const term = search.trim().toLowerCase();
  if (!term) return [...customers];
  return customers.filter((c) => c.name.toLowerCase().includes(term) || (c.phone ?? "").includes(search.trim()));
}

const byName = (list: Customer[]) => list.sort((a, b) => nameOrder.compare(a.name, b.name));

export function filterCustomers(
  customers: readonly Customer[],
  stats: (id: string) => CustomerStats,
  query: CustomerQuery,
  now: Date | number = Date.now(),
): Customer[] {
  const kept = searched(customers, query.search).filter((c) => !query.inactiveOnly || isInactive(stats(c.id), now));
  const lastTime = (c: Customer) => {
    const last = stats(c.id).last;
    return last ? new Date(last).getTime() : -Infinity;
  };
  // Array sort is stable: equal keys keep the list order.
  if (query.sort === "name") return byName(kept);
  if (query.sort === "last") return kept.sort((a, b) => lastTime(b) - lastTime(a) || 0);
  return kept.sort((a, b) => stats(b.id).total - stats(a.id).total);
}

/**
 * The customers listed: searched at once; while the figures wait, in the
 * list's own order unless sorted by name, and the inactive ones (a figure
 * themselves) only once the figures are whole.
 */
export function shownCustomers(
  customers: readonly Customer[],
  stats: Figure<(id: string) => CustomerStats>,
  query: CustomerQuery,
  now: Date | number = Date.now(),
): Figure<Customer[]> {
  if (stats.whole) return whole(filterCustomers(customers, stats.value, query, now));
  if (query.inactiveOnly) return waiting;
  const kept = searched(customers, query.search);
  return whole(query.sort === "name" ? byName(kept) : kept);
}
