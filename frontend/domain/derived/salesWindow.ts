// The sales tab's window over the history, the window before it, and the sales of each.
import { localDay } from "../dates";
import { DAY_MS, rowTime } from "./saleLines";
import { sameRecords } from "./listChange";

/** [start, end] in milliseconds; `previous` is [start, end) of the window before, when there is one. */
export interface HistoryWindow {
  start: number;
  end: number;
  previous: { start: number; end: number } | null;
}

const rollingDays: Partial<Record<string, number>> = { hoje: 1, "7d": 7, "30d": 30 };

/** "Hoje" is the last 24 hours, not the calendar day; a custom period has no previous window. */
export function historyWindow(period: string, from: string, to: string, now: number): HistoryWindow {
  const days = rollingDays[period];
  if (days !== undefined) {
    const start = now - days * DAY_MS;
    return { start, end: now, previous: { start: start - days * DAY_MS, end: start } };
  }
  if (period === "custom") {
    const start = from ? localDay(from).getTime() : 0;
    const end = to ? new Date(`${to}T23:59:59.999`).getTime() : now;
    return { start, end, previous: null };
  }
  return { start: 0, end: Infinity, previous: null };
}

export interface WindowedSales<T> {
  current: T[];
  previous: T[];
}

/** The records of the window and of the one before it, each in list order. */
export function splitByWindow<T extends { date: string }>(list: readonly T[], window: HistoryWindow): WindowedSales<T> {
  const current: T[] = [];
  const previous: T[] = [];
  const prev = window.previous;
  for (const item of list) {
    const time = rowTime(item);
    if (time >= window.start && time <= window.end) current.push(item);
    else if (prev && time >= prev.start && time < prev.end) previous.push(item);
  }
  return { current, previous };
}

/** `next`, or `held` when each of its windows holds the same records in the same order: what was worked out from `held` is kept. */
export function keptSplit<T>(held: WindowedSales<T> | null, next: WindowedSales<T>): WindowedSales<T> {
  return held && sameRecords(held.current, next.current) && sameRecords(held.previous, next.previous) ? held : next;
}
