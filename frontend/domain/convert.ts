// How values are prepared before they are bound, and how stored JSON is read back.
// Every column a data function writes follows one of the five rules below.

/** The caller's value itself; a missing value travels as null. */
export function asPassed<T>(value: T | undefined): T | null {
  return value === undefined ? null : value;
}

/** NULL for empty text, 0, false or a missing value; else the value. */
export function blankToNull<T>(value: T | null | undefined): T | null {
  return value === "" || value === 0 || value === false || value == null || Number.isNaN(value) ? null : value;
}

/** NULL only for a missing value; 0 and empty text are kept. */
export function missingToNull<T>(value: T | null | undefined): T | null {
  return value == null ? null : value;
}

/** NULL for empty text or a missing value; else the value as a number (NULL when it is none). */
export function numberOrNull(value: unknown): number | null {
  if (value === "" || value == null) return null;
  const n = Number(value);
  return Number.isFinite(n) ? n : null;
}

/** An `active` flag: 0 only when the flag is exactly false, so a missing flag counts as active. */
export function activeFlag(value: unknown): 0 | 1 {
  return value === false ? 0 : 1;
}

/** A set-or-not flag (`is_owner`, `recurring`): 1 when set, else 0. */
export function setFlag(value: unknown): 0 | 1 {
  return value ? 1 : 0;
}

/** Compact JSON text of a list or record, keys in the order the caller built them. */
export function jsonText(value: unknown): string | null {
  return JSON.stringify(value) ?? null;
}

/** The JSON value of a text; the fallback when it is null, empty or does not parse. */
export function parseJson<T>(text: unknown, fallback: T): T {
  if (typeof text !== "string" || text === "") return fallback;
  try {
    return JSON.parse(text) as T;
  } catch {
    return fallback;
  }
}

/** The current instant as ISO-8601 UTC text with milliseconds (2024-05-01T13:45:10.123Z). */
export function nowIso(): string {
  return new Date().toISOString();
}

/** Rounds to the nearest millionth, a half towards the larger value. */
export function roundMillionth(x: number): number {
  return Math.round(x * 1e6) / 1e6;
}
