// The one CSV format of every spreadsheet the system writes: ";" between
// cells, quotes only where needed, CR LF after each row.
import { round2 } from "./money";

const NEEDS_QUOTES = /[";,\n]/;
/** A spreadsheet runs a cell starting with one of these as a formula. */
const FORMULA_START = /^[=+\-@\t\r]/;
const PLAIN_DECIMAL = /^[+-]?\d+(?:[.,]\d+)?$/;

/** A text cell as a spreadsheet shows it: a leading "'" where it would run as a formula; a plain decimal stays. */
export function formulaGuarded(text: string): string {
  return FORMULA_START.test(text) && !PLAIN_DECIMAL.test(text) ? `'${text}` : text;
}

/** One cell: text as it is (guarded by `formulaGuarded`), quoted when it must be. */
export function csvCell(value: unknown): string {
  if (value === null || value === undefined) return "";
  const text = typeof value === "string" ? formulaGuarded(value) : String(value);
  return NEEDS_QUOTES.test(text) ? `"${text.replace(/"/g, '""')}"` : text;
}

/** The cells joined by ";" and the row's CR LF. */
export function csvRow(values: readonly unknown[]): string {
  return values.map(csvCell).join(";") + "\r\n";
}

/** A blank line between sections. */
export const csvBlankLine = "\r\n";

/** Money as a spreadsheet figure: two decimals and a point (8.575 → "8.58"). */
export function csvMoney(value: unknown): string {
  return round2(Number(value) || 0).toFixed(2);
}

/** One decimal and a point, halves up: 37.25 → "37.3". */
export function csvOneDecimal(value: unknown): string {
  const tenths = Math.round(Number((Number(value) * 10).toPrecision(12)));
  return Number.isFinite(tenths) ? (tenths / 10).toFixed(1) : "0.0";
}
