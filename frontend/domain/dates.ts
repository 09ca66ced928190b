// Dates in the machine's local time zone: pt-BR display, month keys, day distances.

const DAY_MS = 86_400_000;

function two(n: number): string {
  return String(n).padStart(2, "0");
}

function toDate(instant: string | number | Date): Date {
  return instant instanceof Date ? instant : new Date(instant);
}

/** A day text (YYYY-MM-DD) as local midnight, so it never shifts with the time zone. */
export function localDay(day: string): Date {
  return new Date(`${day}T00:00:00`);
}

function valid(d: Date): boolean {
  return !Number.isNaN(d.getTime());
}

/** "04/12, 21:05"; empty text for something that is not a date. */
export function formatDateTime(instant: string | number | Date): string {
  const d = toDate(instant);
  if (!valid(d)) return "";
  return `${two(d.getDate())}/${two(d.getMonth() + 1)}, ${two(d.getHours())}:${two(d.getMinutes())}`;
}

/** "04/12"; empty text for something that is not a date. */
export function formatDayMonth(instant: string | number | Date): string {
  const d = toDate(instant);
  if (!valid(d)) return "";
  return `${two(d.getDate())}/${two(d.getMonth() + 1)}`;
}

/** "21:05"; empty text for something that is not a date. */
export function formatTime(instant: string | number | Date): string {
  const d = toDate(instant);
  if (!valid(d)) return "";
  return `${two(d.getHours())}:${two(d.getMinutes())}`;
}

/** "09/03/2026" for "2026-03-09"; empty text for something that is not a day. */
export function formatDateOnly(day: string): string {
  const d = localDay(day);
  if (!valid(d)) return "";
  return `${two(d.getDate())}/${two(d.getMonth() + 1)}/${d.getFullYear()}`;
}

/** The local month of a date as YYYY-MM. */
export function monthKey(date: Date): string {
  return `${date.getFullYear()}-${two(date.getMonth() + 1)}`;
}

/** The local month of an instant text as YYYY-MM. */
export function monthKeyOf(instant: string): string {
  return monthKey(new Date(instant));
}

const monthLabel = new Intl.DateTimeFormat("pt-BR", { month: "long", year: "numeric" });

/** "março de 2026" for "2026-03". */
export function formatMonthLabel(key: string): string {
  const [year, month] = key.split("-");
  return monthLabel.format(new Date(Number(year), Number(month) - 1, 1));
}

/**
 * A day text plus whole calendar months, counted on the local date at 12:00;
 * a day the target month lacks rolls over ("2025-01-31" + 1 → "2025-03-03").
 */
export function addMonthsToDay(day: string, months: number): string {
  const [year, month, date] = day.split("-").map(Number);
  return localDayOf(new Date(year, month - 1 + months, date, 12));
}

/** The local day of a date as YYYY-MM-DD (at 22:30 in São Paulo, still that day, not the UTC one). */
export function localDayOf(date: Date): string {
  return `${date.getFullYear()}-${two(date.getMonth() + 1)}-${two(date.getDate())}`;
}

/** Whole days from today (of `now`) to a day text; negative for a past day, NaN for a text that is not a day. */
export function daysUntil(day: string, now: Date | number = Date.now()): number {
  const today = new Date(now);
  today.setHours(0, 0, 0, 0);
  // Rounding absorbs the 23- and 25-hour days of a daylight-saving change.
  return Math.round((localDay(day).getTime() - today.getTime()) / DAY_MS);
}

/** Days until an expiry at most 30 days ahead (negative once past); null without a day, further ahead, or not a day. */
export function daysToExpiry(day: string | null | undefined, now: Date | number = Date.now()): number | null {
  if (!day) return null;
  const d = daysUntil(day, now);
  return d <= 30 ? d : null;
}
