// Old derivations against new ones, value by value: the differences found, by path.
import type { CashSession } from "../../records";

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
}

/** A value as compared: a function's answers for every customer or session, else the value. */
export function comparable(name: string, value: unknown, args: Arguments): unknown {
  if (typeof value !== "function") return value;
  const call = value as (arg: unknown) => unknown;
  if (name === "cashExpectedForSession") return args.sessions.map((session) => call(session));
  if (name === "insights") return args.instants.map((instant) => call(new Date(instant)));
  return args.customerIds.map((id) => call(id));
}
