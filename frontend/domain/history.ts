// The recent history read at start-up, the older history read behind it, and
// which figures need the older part.
import { previousWindow } from "./derived/comparisons";
import { olderCustomers, prepareOlderCustomers } from "./derived/customerLedger";
import { hasPreviousWindow, periodEnd, periodStart, type PeriodChoice } from "./derived/period";
import { HOUR_MS } from "./derived/saleLines";
import { olderSales, prepareOlderSales } from "./derived/salesIndex";
import type { Movement, SalePayment } from "./records";
import { filterInSlices } from "./tasks";

/** Whole days of movements and sale payments the first batch of start-up reads, today included. */
export const RECENT_HISTORY_DAYS = 60;

/** Local midnight `RECENT_HISTORY_DAYS` days before the day of `now`: the first instant of the recent history. */
export function recentHistoryStart(now: number): number {
  const today = new Date(now);
  return new Date(today.getFullYear(), today.getMonth(), today.getDate() - RECENT_HISTORY_DAYS).getTime();
}

/**
 * The instant start-up reads movements and sale payments from, as an ISO
 * text: the recent history's start, down to its UTC hour, where the
 * database's hourly summaries of the older rows end.
 */
export function recentReadStart(now: number): string {
  return new Date(Math.floor(recentHistoryStart(now) / HOUR_MS) * HOUR_MS).toISOString();
}

/** The text of an export, print or share of a figure still waiting for the older history. */
export const exportWaitText = "Aguarde o histórico carregar para exportar.";

/** Whether a figure reading from `instant` on needs rows older than the recent history. */
export function readsOlderHistory(instant: number, now: number): boolean {
  return instant < recentHistoryStart(now);
}

/** The earliest instant a period's figures read: its own start, or that of the window it is compared with. */
function earliestRead(choice: PeriodChoice, now: number): number {
  const window = { start: periodStart(choice.period, choice.customFrom, now), end: periodEnd(choice.period, choice.customTo) };
  if (!hasPreviousWindow(choice)) return window.start;
  return Math.min(window.start, previousWindow(window, now)?.start ?? window.start);
}

/** Whether figures over the period read rows older than the recent history: "tudo", or a window starting before it. */
export function periodNeedsWholeHistory(choice: PeriodChoice, now: number): boolean {
  return choice.period === "tudo" || readsOlderHistory(earliestRead(choice, now), now);
}

/** Whether a figure over the period must wait: it needs the older history and that is not in yet. */
export function waitsForHistory(historyLoaded: boolean, choice: PeriodChoice, now: number): boolean {
  return !historyLoaded && periodNeedsWholeHistory(choice, now);
}

/** Older rows already checked against a list that memory held: `rows` are those whose ids were not in `checked`. */
export interface CheckedOlderRows<T> {
  checked: readonly T[];
  rows: readonly T[];
}

/** Rows looked up between two yields while the older rows are checked. */
const CHECK_SLICE_ROWS = 5_000;

/** The older rows whose ids are not in `current`, looked up in slices, so that setting them later only looks at rows new since. */
export async function checkOlderRows<T extends { id: string }>(current: readonly T[], older: readonly T[]): Promise<CheckedOlderRows<T>> {
  const held = new Set(current.map((row) => row.id));
  const rows = held.size === 0 ? older : await filterInSlices(older, (row) => !held.has(row.id), CHECK_SLICE_ROWS);
  return { checked: current, rows };
}

/**
 * The rows in memory followed by the older rows read behind them, a row
 * already in memory (written or changed while the history loaded) kept as it
 * is. Older rows already checked against an earlier list are looked up only
 * against the rows that list did not hold.
 */
export function withOlderRows<T extends { id: string }>(current: readonly T[], older: readonly T[] | CheckedOlderRows<T>): T[] {
  const { checked, rows } = "checked" in older ? older : { checked: [], rows: older };
  const known = new Set<T>(checked);
  const held = new Set<string>();
  for (const row of current) if (!known.has(row)) held.add(row.id);
  if (held.size === 0) return current.concat(rows);
  const merged = current.slice();
  for (const row of rows) if (!held.has(row.id)) merged.push(row);
  return merged;
}

/**
 * Makes the sales of the recent history in slices before it is shown, so the
 * first draw's sales index is made of them rather than grouped in that draw;
 * held until an index takes them or the older history's sales take their place.
 */
export const prepareRecentSales = prepareOlderSales;

/**
 * Works out, in slices, what the sales index and the customer ledger take
 * from the older rows about to be appended behind the lists, so the update
 * that appends exactly these rows joins them in place of grouping them.
 * Answers the release of what no update took.
 */
export async function prepareOlderHistory(movements: readonly Movement[], salePayments: readonly SalePayment[]): Promise<() => void> {
  await prepareOlderSales(movements, salePayments);
  await prepareOlderCustomers(movements, salePayments);
  return () => {
    olderSales.release();
    olderCustomers.release();
  };
}
