// Derived values compared value by value: the differences found, by path; and a cache kept
// across changes of the shop against values computed anew over the same inputs.
import type { CashSession } from "../../records";
import { SalesPeriod } from "../salesPeriod";
import type { HistoryWindow } from "../salesWindow";

/** Floating-point sums taken in another order differ in their last bits, far below a cent. */
const closeEnough = (a: number, b: number) => Object.is(a, b) || Math.abs(a - b) <= 1e-9 * Math.max(1, Math.abs(a), Math.abs(b));

/** Where `after` differs from `before`, as "path: before ≠ after" lines; Maps and Sets compare in their order. */
export function differences(before: unknown, after: unknown, path = "", out: string[] = []): string[] {
  if (out.length >= 10) return out;
  if (typeof before === "number" && typeof after === "number") {
    if (!closeEnough(before, after)) out.push(`${path}: ${before} ≠ ${after}`);
    return out;
  }
  if (before instanceof Map && after instanceof Map) return differences([...before], [...after], path, out);
  if (before instanceof Set && after instanceof Set) return differences([...before], [...after], path, out);
  if (Array.isArray(before) && Array.isArray(after)) {
    if (before.length !== after.length) out.push(`${path}: ${before.length} items ≠ ${after.length} items`);
    else before.forEach((item, i) => differences(item, after[i], `${path}[${i}]`, out));
    return out;
  }
  if (before && after && typeof before === "object" && typeof after === "object") {
    const keys = new Set([...Object.keys(before), ...Object.keys(after)]);
    for (const key of keys) differences((before as Record<string, unknown>)[key], (after as Record<string, unknown>)[key], `${path}.${key}`, out);
    return out;
  }
  if (!Object.is(before, after)) out.push(`${path}: ${String(before)} ≠ ${String(after)}`);
  return out;
}

/** What a per-customer, per-session or per-instant value answers for each of them. */
export interface Arguments {
  customerIds: readonly string[];
  sessions: readonly CashSession[];
  instants: readonly number[];
  /** The products a per-product value is asked of; none when not given. */
  productIds?: readonly string[];
}

const DAY = 86_400_000;

/** The windows a per-window value is read over: the week to each instant with the week before it, and every sale. */
function windowsOf(instants: readonly number[]): HistoryWindow[] {
  return [
    ...instants.map((at) => ({ start: at - 7 * DAY, end: at, previous: { start: at - 14 * DAY, end: at - 7 * DAY } })),
    { start: 0, end: Infinity, previous: null },
  ];
}

/** How many of the newest rows a per-count value is asked for. */
const counts = [1, 5, 40];

/** A window's sums as the sales tab reads them, without the indexes behind them. */
function periodSums(period: SalesPeriod) {
  const { figures, payments, ticketByPayment, discounts, operators, peak, pairs, idle } = period;
  const buckets = (["dia", "semana", "mes"] as const).map((grouping) => period.buckets(grouping));
  return { figures, payments, ticketByPayment, discounts, operators, peak, pairs, idle, buckets, fromDays: period.fromDays };
}

/** Whether `value` is a figure: `{ whole: false }`, or `{ whole: true, value }`. */
function isFigure(value: unknown): value is { whole: boolean; value?: unknown } {
  if (!value || typeof value !== "object" || typeof (value as { whole?: unknown }).whole !== "boolean") return false;
  const keys = Object.keys(value);
  return (value as { whole: boolean }).whole ? keys.length === 2 && keys.includes("value") : keys.length === 1;
}

/**
 * A value as compared: a figure as whole or waiting with its value as compared; a function
 * as its answers for every customer, session or instant; else the value.
 */
export function comparable(name: string, value: unknown, args: Arguments): unknown {
  if (isFigure(value)) return value.whole ? { whole: true, value: comparable(name, value.value, args) } : { whole: false };
  if (value instanceof SalesPeriod) return periodSums(value);
  if (typeof value !== "function") return value;
  const call = value as (...arg: unknown[]) => unknown;
  const each = (answers: unknown[]) => answers.map((answer) => comparable(name, answer, args));
  switch (name) {
    case "cashExpectedForSession":
    case "cashMovementsOfSession":
      return each(args.sessions.map((session) => call(session)));
    case "insights":
      return each(args.instants.map((instant) => call(new Date(instant))));
    case "saleLinesSince":
      return each(args.instants.map((instant) => call(instant)));
    case "newestMovements":
      return each(counts.map((count) => call(count)));
    case "salesBetween":
    case "salesSumBetween":
      return each(windowsOf(args.instants).map((window) => call(window.start, window.end)));
    case "salesPeriod":
    case "salesCancellations":
      return each(windowsOf(args.instants).map((window) => call(window)));
    case "productMovements":
    case "lastMovementOf":
    case "lastPurchaseOf":
      return each((args.productIds ?? []).map((id) => call(id)));
    case "prepareSalesPeriods":
      // A preparation ahead of a draw: nothing to compare.
      return "a preparation";
    default:
      return each(args.customerIds.map((id) => call(id)));
  }
}

/** Whether a value as compared holds something to compare: not a waiting figure, an empty list or a list of those. */
function holdsValue(value: unknown): boolean {
  if (isFigure(value)) return value.whole && holdsValue(value.value);
  if (Array.isArray(value)) return value.some(holdsValue);
  if (value instanceof Map || value instanceof Set) return value.size > 0;
  return true;
}

/** One state of the shop, named for the change that led to it. */
export interface Step<I> {
  name: string;
  inputs: I;
}

/** A value that differs between the kept cache and a fresh one, at the first step it did. */
export interface Difference {
  step: string;
  name: string;
  lines: string[];
}

export interface WarmAgainstCold {
  differences: Difference[];
  /** The values that held something to compare at some step (see `holdsValue`). */
  compared: Set<string>;
  /** Each step's time to read every value from the kept cache and from a fresh one, in ms. */
  timings: { step: string; warm: number; cold: number }[];
}

/** Every value `values` answers, read by name, and the time the reads took. */
function readAll(values: Record<string, unknown>): { read: Map<string, unknown>; ms: number } {
  const started = performance.now();
  const read = new Map(Object.keys(values).map((name) => [name, values[name]]));
  return { read, ms: performance.now() - started };
}

/**
 * Each step's values read from one cache kept across the steps (`warm`, as the
 * root keeps it while the shop changes) against values read from a fresh cache
 * over a copy of the same inputs (`cold`: nothing held in a cache or keyed by a
 * list object can answer for them). `read` answers every value by name. Each
 * value is listed once, at the first step it differed.
 */
export function warmAgainstCold<I, C>(
  steps: readonly Step<I>[],
  read: (inputs: I, cache: C) => Record<string, unknown>,
  caches: { warm: C; cold: () => C },
  args: Arguments,
): WarmAgainstCold {
  const found = new Map<string, Difference>();
  const compared = new Set<string>();
  const timings: WarmAgainstCold["timings"] = [];
  for (const step of steps) {
    const warm = readAll(read(step.inputs, caches.warm));
    const copy = structuredClone(step.inputs);
    const cold = readAll(read(copy, caches.cold()));
    timings.push({ step: step.name, warm: warm.ms, cold: cold.ms });
    for (const [name, value] of cold.read) {
      const expected = comparable(name, value, args);
      const lines = differences(expected, comparable(name, warm.read.get(name), args));
      if (holdsValue(expected)) compared.add(name);
      if (lines.length && !found.has(name)) found.set(name, { step: step.name, name, lines });
    }
  }
  return { differences: [...found.values()], compared, timings };
}
