// Money: rounding to cents and display in reais.

const DECIMAL = /^(-?)(\d+)(?:\.(\d+))?(?:e([+-]\d+))?$/;

/**
 * Rounds to two decimals the number as it is written (`String(x)`), exact
 * halves towards +∞: 1.005 → 1.01, 8.575 → 8.58, −2.345 → −2.34, −0.005 → −0.
 * Working on the shortest decimal text, not on the binary value, keeps every
 * written half-cent a half-cent.
 */
export function round2(x: number): number {
  if (!Number.isFinite(x)) return x;
  const m = DECIMAL.exec(String(x));
  if (!m) return x;
  const negative = m[1] === "-";
  let digits = m[2] + (m[3] ?? "");
  // Position of the decimal point inside `digits`.
  let point = m[2].length + Number(m[4] ?? 0);
  if (digits.length - point <= 2) return x;
  if (point < 0) {
    digits = "0".repeat(-point) + digits;
    point = 0;
  }
  const cents = BigInt(digits.slice(0, point + 2) || "0");
  const dropped = digits.slice(point + 2);
  const overHalf = dropped[0] > "5" || (dropped[0] === "5" && /[1-9]/.test(dropped.slice(1)));
  // Towards +∞: a positive half goes up, a negative half goes towards zero.
  const away = negative ? overHalf : dropped[0] >= "5";
  return Number(`${negative ? "-" : ""}${away ? cents + 1n : cents}e-2`);
}

/**
 * Cents of the binary value: `Math.round(x × 100) / 100`, so 1.005 → 1.00.
 * Bulk price and quantity changes, inventory counts and bill shares round this way.
 */
export function plainCents(x: number): number {
  return Math.round(x * 100) / 100;
}

const brl = new Intl.NumberFormat("pt-BR", { style: "currency", currency: "BRL" });

/** "R$ 1.234,56" (a no-break space after "R$"); missing, null or NaN shows as zero. */
export function formatCurrency(value: number | null | undefined): string {
  return brl.format(value || 0);
}

/** An amount as it is typed into a field: two decimals with the comma, "12,50". */
export function amountText(value: number): string {
  return value.toFixed(2).replace(".", ",");
}

// Numbers shown to the operator, in pt-BR: grouped thousands, the decimal comma.
const formats = new Map<string, Intl.NumberFormat>();

function decimalText(value: number | null | undefined, minDecimals: number, maxDecimals: number): string {
  const key = `${minDecimals}:${maxDecimals}`;
  let format = formats.get(key);
  if (!format) {
    format = new Intl.NumberFormat("pt-BR", { minimumFractionDigits: minDecimals, maximumFractionDigits: maxDecimals });
    formats.set(key, format);
  }
  const n = Number(value);
  const text = format.format(Number.isFinite(n) ? n : 0);
  // A negative value that rounds to zero is shown as zero, never "-0".
  return /^-0(,0*)?$/.test(text) ? text.slice(1) : text;
}

/** A quantity: at most three decimals, no trailing zeros ("1.234,5", 0.1 + 0.2 → "0,3"). */
export const formatQuantity = (value: number | null | undefined): string => decimalText(value, 0, 3);

/** A count, rounded to a whole number and grouped ("109.603"). */
export const formatCount = (value: number | null | undefined): string => decimalText(value, 0, 0);

/** A figure with exactly one decimal ("0,5", "12,0"). */
export const oneDecimal = (value: number | null | undefined): string => decimalText(value, 1, 1);

/**
 * A percentage with `minDecimals` to `maxDecimals` decimals (both `minDecimals`
 * when only it is given): formatPercent(45.66, 1) → "45,7%", formatPercent(2.5, 0, 3) → "2,5%".
 */
export const formatPercent = (value: number | null | undefined, minDecimals = 0, maxDecimals = minDecimals): string =>
  `${decimalText(value, minDecimals, maxDecimals)}%`;

const measureUnits = new Set(["kg", "g", "l", "litro", "ml", "m"]);

/** A unit counted in fractions (weight, volume, length). */
export const isMeasureUnit = (unit: string | null | undefined): boolean =>
  measureUnits.has(String(unit ?? "").trim().toLocaleLowerCase("pt-BR"));

/** A stock quantity: up to three decimals for a measure unit, else a whole number. */
export const formatPanelQty = (qty: number, unit: string | null | undefined): string =>
  isMeasureUnit(unit) ? formatQuantity(qty) : formatCount(qty);

const LEADING_DECIMAL = /^\s*([+-]?(?:\d+(?:\.\d*)?|\.\d+))/;

/**
 * A number as Brazilians write it: with a comma, every "." before the first
 * comma is a thousands mark and that comma the decimal point ("1.234,56" →
 * 1234.56); without one, "19.90" → 19.9. The leading decimal number is read
 * ("12,5 kg" → 12.5); null when there is none.
 */
export function parseBrazilianNumber(text: unknown): number | null {
  let s = String(text ?? "");
  const comma = s.indexOf(",");
  if (comma >= 0) s = s.slice(0, comma).replace(/\./g, "") + "." + s.slice(comma + 1);
  const m = LEADING_DECIMAL.exec(s);
  return m ? Number(m[1]) : null;
}
