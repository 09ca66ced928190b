// What a stored date or amount may be. Every action that writes a typed date
// or a money amount asks here first and, on a refusal, writes nothing.
import { localDayOf } from "./dates";

export const invalidDateText = "Data inválida: informe um ano entre 2000 e 2100.";
export const invalidBirthdayText = "Data de nascimento inválida.";
export const amountAboveLimitText = "Valor acima do limite permitido (R$ 999.999.999,99).";

/** The largest amount of reais stored. */
export const maxStoredAmount = 999_999_999.99;

const DAY = /^(\d{4})-(\d{2})-(\d{2})$/;
const INSTANT = /^\d{4}-\d{2}-\d{2}T/;

interface Day {
  year: number;
  month: number;
  date: number;
}

/** A calendar day that exists, from YYYY-MM-DD, or an instant's local day. */
function dayOf(value: string): Day | null {
  let text = value;
  if (INSTANT.test(value)) {
    const instant = new Date(value);
    if (Number.isNaN(instant.getTime())) return null;
    text = localDayOf(instant);
  }
  const m = DAY.exec(text);
  if (!m) return null;
  const [year, month, date] = [Number(m[1]), Number(m[2]), Number(m[3])];
  const check = new Date(2000, month - 1, date);
  if (month < 1 || month > 12 || check.getMonth() !== month - 1 || check.getDate() !== date) return null;
  // 29 February only in a leap year.
  if (month === 2 && date === 29 && !(year % 4 === 0 && (year % 100 !== 0 || year % 400 === 0))) return null;
  return { year, month, date };
}

/**
 * A typed day (YYYY-MM-DD) or instant the shop stores: a real day of the years
 * 2000 to 2100. Answers the refusal, or null when it may be stored.
 */
export function dateRefusal(value: string): string | null {
  const day = dayOf(String(value));
  return day && day.year >= 2000 && day.year <= 2100 ? null : invalidDateText;
}

/** A birthday: a real day from 1900 to today (the local day of `now`). */
export function birthdayRefusal(value: string, now: Date = new Date()): string | null {
  const day = dayOf(String(value));
  if (!day || day.year < 1900) return invalidBirthdayText;
  const text = `${String(day.year).padStart(4, "0")}-${String(day.month).padStart(2, "0")}-${String(day.date).padStart(2, "0")}`;
  return text <= localDayOf(now) ? null : invalidBirthdayText;
}

/** The first refusal of the dates given; empty and missing ones are not dates and pass. */
export function datesRefusal(values: readonly (string | null | undefined)[]): string | null {
  for (const value of values) {
    if (value === null || value === undefined || value === "") continue;
    const refusal = dateRefusal(value);
    if (refusal) return refusal;
  }
  return null;
}

/**
 * An amount of reais that may be stored: no further from zero than
 * R$ 999.999.999,99, never infinite. Missing, empty and unreadable amounts are
 * not this check's: each action refuses them in its own words.
 */
export function amountRefusal(value: unknown): string | null {
  if (value === null || value === undefined || value === "") return null;
  const n = Number(value);
  return Number.isNaN(n) || Math.abs(n) <= maxStoredAmount ? null : amountAboveLimitText;
}

/** The first refusal of the amounts given. */
export function amountsRefusal(values: readonly unknown[]): string | null {
  for (const value of values) {
    const refusal = amountRefusal(value);
    if (refusal) return refusal;
  }
  return null;
}
