// Sale lines: the `saida` movements, grouped into sales by their sale key.
import type { Movement, Product } from "../records";

export const DAY_MS = 86_400_000;
export const HOUR_MS = 3_600_000;

/** An instant text in milliseconds; NaN when missing or not a date. */
export function timeOf(date: string | null | undefined): number {
  return date ? new Date(date).getTime() : NaN;
}

// Records are replaced, never changed in place, so a record's instant is parsed once and kept on
// the record under a symbol: not enumerable, so copies, comparisons and JSON never see it.
const TIME = Symbol("time");
const frozenTimes = new WeakMap<object, number>();

/** The instant of a record's `date`, parsed on the first call for that record. */
export function rowTime(row: { readonly date: string }): number {
  const held = (row as { [TIME]?: number })[TIME];
  if (held !== undefined) return held;
  if (!Object.isExtensible(row)) {
    let time = frozenTimes.get(row);
    if (time === undefined) frozenTimes.set(row, (time = timeOf(row.date)));
    return time;
  }
  const time = timeOf(row.date);
  Object.defineProperty(row, TIME, { value: time });
  return time;
}

/** `record` with the instant of `from` kept as its own, when both hold the same date (a sale and its newest line): parsed once for both. */
export function withTimeOf<T extends { readonly date: string }>(record: T, from: { readonly date: string }): T {
  if (record.date === from.date && Object.isExtensible(record) && (record as { [TIME]?: number })[TIME] === undefined) {
    Object.defineProperty(record, TIME, { value: rowTime(from) });
  }
  return record;
}

export function isSaleLine(movement: Movement): boolean {
  return movement.type === "saida";
}

/** The sale a line belongs to: its `saleId`, or its own id when it has none. */
export function saleKey(line: Movement): string {
  return line.saleId || line.id;
}

const saleKeySets = new WeakMap<readonly Movement[], ReadonlySet<string>>();

/** The lines' sale keys, kept per array: for arrays never changed once given, as a group of `Groups` is. */
function saleKeysOf(lines: readonly Movement[]): ReadonlySet<string> {
  let keys = saleKeySets.get(lines);
  if (!keys) saleKeySets.set(lines, (keys = new Set(lines.map(saleKey))));
  return keys;
}

/** How many sales hold lines of both lists; each list's sale keys are kept per array, so give arrays never changed once given. */
export function salesInCommon(a: readonly Movement[], b: readonly Movement[]): number {
  const [fewer, more] = [saleKeysOf(a), saleKeysOf(b)].sort((x, y) => x.size - y.size);
  let both = 0;
  for (const key of fewer) if (more.has(key)) both += 1;
  return both;
}

export function saleLinesOf(movements: readonly Movement[]): Movement[] {
  return movements.filter(isSaleLine);
}

/** A line's quantity in stock units, 0 when missing. */
export function qtyOf(line: Movement): number {
  return line.qty ?? 0;
}

/** Today's cost of the line's product × its quantity; 0 for an unknown product. */
export function lineCost(line: Movement, productById: ReadonlyMap<string, Product>): number {
  const product = line.productId ? productById.get(line.productId) : undefined;
  return product ? product.cost * qtyOf(line) : 0;
}

export function revenueOf(lines: readonly Movement[]): number {
  let sum = 0;
  for (const line of lines) sum += line.value;
  return sum;
}

export function costOf(lines: readonly Movement[], productById: ReadonlyMap<string, Product>): number {
  let sum = 0;
  for (const line of lines) sum += lineCost(line, productById);
  return sum;
}

export function itemsOf(lines: readonly Movement[]): number {
  let sum = 0;
  for (const line of lines) sum += qtyOf(line);
  return sum;
}

/** The number of different sale keys among the lines. */
export function distinctSales(lines: readonly Movement[]): number {
  return new Set(lines.map(saleKey)).size;
}

/** Sorted by date, newest first; equal dates (and dates that do not parse) keep list order. */
export function newestFirst<T extends { date: string }>(list: readonly T[]): T[] {
  // The lists are read newest first and new records go in front: most are in order already.
  let previous = Infinity;
  let inOrder = true;
  for (const item of list) {
    const time = rowTime(item);
    const key = Number.isNaN(time) ? -Infinity : time;
    if (key > previous) {
      inOrder = false;
      break;
    }
    previous = key;
  }
  if (inOrder) return list.slice();
  const keyed = list.map((item) => ({ item, time: rowTime(item) }));
  keyed.sort((a, b) => (Number.isNaN(b.time) ? -Infinity : b.time) - (Number.isNaN(a.time) ? -Infinity : a.time) || 0);
  return keyed.map(({ item }) => item);
}

/** (current − previous) ÷ previous × 100; 100 when there was nothing before and something now; else 0. */
export function change(current: number, previous: number): number {
  if (previous > 0) return ((current - previous) / previous) * 100;
  return current > 0 ? 100 : 0;
}

/** The items sorted by `key`, highest first; equal keys keep their order. */
export function highestFirst<T>(list: readonly T[], key: (item: T) => number): T[] {
  return [...list].sort((a, b) => key(b) - key(a));
}
