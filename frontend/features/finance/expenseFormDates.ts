// The expense form's day: a local calendar day in, that day's local noon out.
import { dateRefusal } from "../../domain/bounds";
import { localDayOf } from "../../domain/dates";

/** The stored instant's local day when editing, else today's. */
export function expenseFormDay(stored: string | null | undefined, now: Date = new Date()): string {
  const d = stored ? new Date(stored) : now;
  return localDayOf(Number.isNaN(d.getTime()) ? now : d);
}

/**
 * The chosen day at local noon as an ISO instant; null without a day. A day
 * outside the years the shop stores goes on as typed, for the action to refuse.
 */
export function expenseFormInstant(day: string): string | null {
  const [y, m, d] = day.split("-").map(Number);
  if (!y || !m || !d) return null;
  if (dateRefusal(day) !== null) return day;
  return new Date(y, m - 1, d, 12).toISOString();
}
