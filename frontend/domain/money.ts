// Money: rounding to cents and display in reais.

const DECIMAL = /^(-?)(\d+)(?:\.(\d+))?(?:e([+-]\d+))?$/;

/**
 * Rounds to `places` decimals the number as it is written (`String(x)`), exact
 * halves towards +∞. Working on the shortest decimal text, not on the binary
 * value, keeps every written half a half.
 */
function roundWritten(x: number, places: number): number {
  if (!Number.isFinite(x)) return x;
  const m = DECIMAL.exec(String(x));
  if (!m) return x;
  const negative = m[1] === "-";
  let digits = m[2] + (m[3] ?? "");
  // Position of the decimal point inside `digits`.
  let point = m[2].length + Number(m[4] ?? 0);
  if (digits.length - point <= places) return x;
  if (point < 0) {
    digits = "0".repeat(-point) + digits;
    point = 0;
  }
  const units = BigInt(digits.slice(0, point + places) || "0");
  const dropped = digits.slice(point + places);
  const overHalf = dropped[0] > "5" || (dropped[0] === "5" && /[1-9]/.test(dropped.slice(1)));
  // Towards +∞: a positive half goes up, a negative half goes towards zero.
  const away = negative ? overHalf : dropped[0] >= "5";
  return Number(`${negative ? "-" : ""}${away ? units + 1n : units}e-${places}`);
}

/**
 * Rounds to two decimals the number as it is written, exact halves towards +∞:
 * 1.005 → 1.01, 8.575 → 8.58, −2.345 → −2.34, −0.005 → −0.
 */
export function round2(x: number): number {
  return roundWritten(x, 2);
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

/** A chart's value axis: a thousand or more in thousands ("13k", "1.234k"), below as a quantity ("0,5", "999"). */
export const axisTick = (value: number): string =>
  Math.abs(value) >= 1000 ? `${formatCount(value / 1000)}k` : formatQuantity(value);

/** A count and its noun: "1 venda", "1.095 vendas". */
export const countText = (n: number, one: string, many: string): string => `${formatCount(n)} ${n === 1 ? one : many}`;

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

/** What a field holds: money (two decimals), a quantity (three decimals) or a whole count. */
export type NumberKind = "amount" | "quantity" | "whole";

export const invalidNumberText = "Valor inválido. Digite, por exemplo, 4,20 ou 1.234,56.";
export const wholeNumberText = "Digite um número inteiro.";

const GROUPS = /^\d{1,3}(?:\.\d{3})+$/;
const THOUSANDS = /^[1-9]\d{0,2}(?:\.\d{3})+$/;
const POINT_DECIMAL = /^(\d*)(?:\.(\d*))?$/;

/** The integer and fraction digits of a typed number; null when it is not one. */
function typedDigits(text: string): [string, string] | null {
  const parts = text.split(",");
  if (parts.length > 2) return null;
  if (parts.length === 2) {
    const [whole, fraction] = parts;
    if (!/^\d*$/.test(fraction)) return null;
    if (/^\d*$/.test(whole)) return [whole, fraction];
    return GROUPS.test(whole) ? [whole.replace(/\./g, ""), fraction] : null;
  }
  if (THOUSANDS.test(text)) return [text.replace(/\./g, ""), ""];
  const m = POINT_DECIMAL.exec(text);
  return m ? [m[1], m[2] ?? ""] : null;
}

/** The exact value of a typed number, before rounding; null when it is not one. */
function typedValue(text: string): number | null {
  const s = text.trim().replace(/^R\$/, "").trim();
  const digits = typedDigits(s);
  if (!digits || digits[0] + digits[1] === "") return null;
  const n = Number(`${digits[0] || "0"}.${digits[1] || "0"}`);
  return Number.isFinite(n) ? n : null;
}

/**
 * A number as a Brazilian types it. One comma is the decimal mark, and points
 * before it separate groups of three ("1.234,56"). Without a comma, points
 * between groups of exactly three digits after a first group other than zero
 * are thousands marks ("1.234" → 1234); any other single point is the decimal
 * mark ("4.20" → 4.2). A leading "R$" and blanks around are dropped. Amounts
 * round to cents, quantities to thousandths; a whole count takes no fraction.
 * Null for anything else: empty text, a sign, letters, two commas.
 */
export function readNumber(text: string | null | undefined, kind: NumberKind): number | null {
  const n = typedValue(String(text ?? ""));
  if (n === null) return null;
  if (kind === "whole") return Number.isInteger(n) ? n : null;
  return roundWritten(n, kind === "amount" ? 2 : 3);
}

/** The sign, integer digits and fraction digits of `x` as written, without an exponent. */
function writtenDigits(x: number): [string, string, string] {
  const m = DECIMAL.exec(String(x));
  if (!m) return ["", "0", ""];
  const digits = m[2] + (m[3] ?? "");
  const point = m[2].length + Number(m[4] ?? 0);
  const whole = point <= 0 ? "0" : digits.slice(0, point).padEnd(point, "0").replace(/^0+(?=\d)/, "");
  const fraction = point < 0 ? "0".repeat(-point) + digits : digits.slice(point);
  return [m[1], whole, fraction.replace(/0+$/, "")];
}

/**
 * The text a field shows for a number, the text `readNumber` reads back as that
 * number after the kind's rounding: no thousands mark, the decimal comma. An
 * amount keeps every decimal it has, at least two ("7,90", "1,234",
 * "9,5471666667"); a quantity is rounded to three decimals and written without
 * trailing zeros ("2,345", "2"); a whole count is rounded and written plain
 * ("12"). Empty text for a value that is no finite number.
 */
export function fieldText(value: number | null | undefined, kind: NumberKind): string {
  if (value == null || !Number.isFinite(value)) return "";
  const places = kind === "whole" ? 0 : kind === "quantity" ? 3 : null;
  const [sign, whole, fraction] = writtenDigits(places === null ? value : roundWritten(value, places) + 0);
  const decimals = kind === "amount" ? fraction.padEnd(2, "0") : fraction;
  const text = decimals === "" ? whole : `${whole},${decimals}`;
  return sign && /[1-9]/.test(text) ? `-${text}` : text;
}

/**
 * What a field filled from `filledFrom` holds: that number itself while the
 * text is still `fieldText(filledFrom, kind)`, so an untouched 9,5471666667
 * stays 9.5471666667; otherwise the text as `readNumber` reads it.
 */
export function readField(text: string | null | undefined, kind: NumberKind, filledFrom?: number | null): number | null {
  if (filledFrom != null && Number.isFinite(filledFrom) && String(text ?? "") === fieldText(filledFrom, kind)) return filledFrom;
  return readNumber(text, kind);
}

/** `readNumber` for a field that may be left empty: empty text is 0. */
export function readNumberOrZero(text: string | null | undefined, kind: NumberKind): number | null {
  return String(text ?? "").trim() === "" ? 0 : readNumber(text, kind);
}

/** Why a typed text is refused; null when it reads as a number. */
export function numberRefusal(text: string | null | undefined, kind: NumberKind): string | null {
  if (readNumber(text, kind) !== null) return null;
  return kind === "whole" && typedValue(String(text ?? "")) !== null ? wholeNumberText : invalidNumberText;
}
