// The root's derived values on the large shop: today's derivations (the test fixture) against the
// lazy ones, value by value, timed and compared. Bundled for Node by bench/derived.mjs.
import { mapCustomerPayment, mapLot, mapLoyaltyRedemption } from "../../frontend/data/mappers";
import { DerivedCache } from "../../frontend/domain/derived/memo";
import { beforeThunks, type BeforeInputs } from "../../frontend/domain/derived/testing/before/deriveAll";
import { comparable, differences } from "../../frontend/domain/derived/testing/compare";
import type { Movement, SalePayment } from "../../frontend/domain/records";
import { prepareOlderHistory, recentHistoryStart, withOlderRows } from "../../frontend/domain/history";
import { customerById, productById } from "../../frontend/domain/derived/lookups";
import { rowTime } from "../../frontend/domain/derived/saleLines";
import type { Sale } from "../../frontend/domain/derived/salesHistory";
import { historyWindow, splitByWindow } from "../../frontend/domain/derived/salesWindow";
import { filterChoices } from "../../frontend/features/sales/history/salesFilters";
import { records as dashboardRecords } from "../dashboard/figures";
import { derivedValues } from "../../frontend/store/useDerivedValues";

type Rows = Record<string, Record<string, unknown>[]>;
type Choice = Pick<BeforeInputs, "period" | "customFrom" | "customTo">;

/** Fresh records from the rows, as the mappers give them at start. */
export function records(rows: Rows): Omit<BeforeInputs, keyof Choice> {
  return {
    ...dashboardRecords(rows),
    customerPayments: rows.customer_payments.map(mapCustomerPayment),
    lots: rows.product_lots.map(mapLot),
    loyaltyRedemptions: rows.loyalty_redemptions.map(mapLoyaltyRedemption),
    pointsPerReal: 1,
    stockSearch: "",
    stockCategoryFilter: "all",
  };
}

function timed<T>(compute: () => T): [T, number] {
  const start = performance.now();
  const value = compute();
  return [value, performance.now() - start];
}

export interface ValueRow {
  name: string;
  before: number;
  after: number;
  differences: string[];
}

/** Every value for one period: today's root computing all of them, then the lazy one read value by value on fresh records. */
export function comparePeriod(rows: Rows, choice: Choice, now: number): ValueRow[] {
  const old = records(rows);
  const fresh = records(rows);
  const args = { customerIds: fresh.customers.slice(0, 200).map((c) => c.id), sessions: fresh.cashSessions.slice(0, 50), instants: [now, now - 90 * 86_400_000] };
  const before = beforeThunks({ ...old, ...choice }, now) as Record<string, () => unknown>;
  const after = derivedValues({ ...fresh, ...choice }, new DerivedCache(), () => now) as unknown as Record<string, unknown>;
  return Object.keys(before).map((name) => {
    const [was, beforeMs] = timed(() => before[name]());
    const [is, afterMs] = timed(() => after[name]);
    return { name, before: beforeMs, after: afterMs, differences: differences(comparable(name, was, args), comparable(name, is, args)) };
  });
}

/** A sale of three lines at `now` prepended, as the register records it. */
function withSale(r: Omit<BeforeInputs, keyof Choice>, now: number) {
  const date = new Date(now).toISOString();
  const lines: Movement[] = r.movements.filter((m) => m.type === "saida" && m.productId).slice(0, 3).map((m, i) => ({ ...m, id: `bench-line-${i}`, saleId: "bench-sale", date }));
  const payment: SalePayment = { ...r.salePayments[0], id: "bench-pay", saleId: "bench-sale", method: "dinheiro", value: 10, date };
  const sold = new Set(lines.map((line) => line.productId));
  return {
    ...r,
    movements: [...lines, ...r.movements],
    salePayments: [payment, ...r.salePayments],
    products: r.products.map((p) => (sold.has(p.id) ? { ...p, qty: p.qty - 1 } : p)),
  };
}

/**
 * After a confirmed sale: today's root recomputed every value whose lists changed; the lazy
 * root recomputes what is read. `read` names the values a mounted screen reads.
 */
export function saleConfirm(rows: Rows, choice: Choice, now: number, read: readonly string[]) {
  const old = records(rows);
  const fresh = records(rows);
  const cache = new DerivedCache();
  const warm = derivedValues({ ...fresh, ...choice }, cache, () => now) as unknown as Record<string, unknown>;
  for (const name of Object.keys(warm)) void warm[name];
  const afterOld = withSale(old, now);
  const [, before] = timed(() => {
    const values = beforeThunks({ ...afterOld, ...choice }, now) as Record<string, () => unknown>;
    for (const name of Object.keys(values)) values[name]();
  });
  const next = derivedValues({ ...withSale(fresh, now), ...choice }, cache, () => now) as unknown as Record<string, unknown>;
  const [, after] = timed(() => {
    for (const name of read) void next[name];
  });
  const [, afterAll] = timed(() => {
    for (const name of Object.keys(next)) void next[name];
  });
  return { before, after, afterAll };
}

/** The values `read` after the period changes from `from` to `to`, on records and indexes already in use. */
export function periodChange(rows: Rows, from: Choice, to: Choice, now: number, read: readonly string[]) {
  const r = records(rows);
  const cache = new DerivedCache();
  const first = derivedValues({ ...r, ...from }, cache, () => now) as unknown as Record<string, unknown>;
  for (const name of read) void first[name];
  const next = derivedValues({ ...r, ...to }, cache, () => now) as unknown as Record<string, unknown>;
  return read.map((name) => ({ name, ms: timed(() => next[name])[1] }));
}

export interface StepRow {
  name: string;
  ms: number;
  /** Differences from today's derivation of the same value; none for the screen's own passes. */
  differences: string[];
}

/** `value` (a derived value just read) against today's derivation of it on the same inputs. */
function against(name: string, inputs: BeforeInputs, now: number, value: unknown, args: { customerIds: string[]; sessions: BeforeInputs["cashSessions"] }): string[] {
  const was = (beforeThunks(inputs, now) as Record<string, () => unknown>)[name]();
  return differences(comparable(name, was, args), comparable(name, value, args));
}

/** The "vendas" tab's own passes over the whole history (SalesHistoryScreen's memos), each timed. */
function screenPasses(history: readonly Sale[], lookups: Parameters<typeof filterChoices>[1], now: number): StepRow[] {
  const window = historyWindow("30d", "", "", now);
  return [
    { name: "  splitByWindow (30 dias)", ms: timed(() => splitByWindow(history, window))[1], differences: [] },
    { name: "  allTotal", ms: timed(() => history.reduce((sum, sale) => sum + sale.total, 0))[1], differences: [] },
    { name: "  filterChoices (panel shown)", ms: timed(() => filterChoices(history, lookups))[1], differences: [] },
  ];
}

/**
 * A confirmed sale, then its cancellation, value by value on the values in use (read before the
 * sale, as the open register and the "vendas" tab keep them): the tab's `salesHistory`, the
 * register's `customerStats` and `customerLoyalty` (the customers' index), and the tab's own passes
 * over the history. Each derived value is compared with today's derivation.
 */
export function saleSteps(rows: Rows, choice: Choice, now: number): { sale: StepRow[]; cancel: StepRow[] } {
  const fresh = records(rows);
  const args = { customerIds: fresh.customers.slice(0, 200).map((c) => c.id), sessions: [] };
  const lookups = { productById: productById(fresh.products), customerById: customerById(fresh.customers) };
  const cache = new DerivedCache();
  const names = ["salesHistory", "customerStats", "customerLoyalty"];
  const read = (inputs: typeof fresh) => derivedValues({ ...inputs, ...choice }, cache, () => now) as unknown as Record<string, unknown>;
  const step = (inputs: typeof fresh): StepRow[] => {
    const values = read(inputs);
    const out = names.map((name) => {
      const [value, ms] = timed(() => values[name]);
      return { name, ms, value };
    });
    const checked = out.map(({ name, ms, value }) => ({ name, ms, differences: against(name, { ...inputs, ...choice }, now, value, args) }));
    return [...checked, ...screenPasses(out[0].value as Sale[], lookups, now)];
  };
  const warm = read(fresh);
  for (const name of names) void warm[name];
  screenPasses(warm.salesHistory as Sale[], lookups, now);
  const sold = withSale(fresh, now);
  const sale = step(sold);
  const cancelled = { ...sold, movements: sold.movements.filter((m) => m.saleId !== "bench-sale"), salePayments: sold.salePayments.filter((p) => p.saleId !== "bench-sale") };
  return { sale, cancel: step(cancelled) };
}

/**
 * Start-up's second step: the values read on the recent history (the movements and payments of the
 * last 60 days), then again once the older rows are read behind them, as `withOlderRows` sets them;
 * with `ahead`, what the indexes take from the older rows is first worked out in slices, as start-up
 * does (that time is the row "made ahead, in slices").
 */
export async function olderHistory(rows: Rows, choice: Choice, now: number, ahead: boolean): Promise<StepRow[]> {
  const fresh = records(rows);
  const args = { customerIds: fresh.customers.slice(0, 200).map((c) => c.id), sessions: [] };
  const edge = recentHistoryStart(now);
  const part = <T extends { date: string }>(list: T[], recent: boolean) => list.filter((row) => (rowTime(row) >= edge) === recent);
  const recent = { ...fresh, movements: part(fresh.movements, true), salePayments: part(fresh.salePayments, true) };
  const cache = new DerivedCache();
  const names = ["salesHistory", "customerStats"];
  const first = derivedValues({ ...recent, ...choice }, cache, () => now) as unknown as Record<string, unknown>;
  for (const name of names) void first[name];
  const older = { movements: part(fresh.movements, false), salePayments: part(fresh.salePayments, false) };
  const started = performance.now();
  const release = ahead ? await prepareOlderHistory(older.movements, older.salePayments) : () => undefined;
  const prepared = { name: "made ahead, in slices", ms: performance.now() - started, differences: [] };
  const merged = {
    ...recent,
    movements: withOlderRows(recent.movements, older.movements),
    salePayments: withOlderRows(recent.salePayments, older.salePayments),
  };
  const next = derivedValues({ ...merged, ...choice }, cache, () => now) as unknown as Record<string, unknown>;
  const values = names.map((name) => {
    const [value, ms] = timed(() => next[name]);
    return { name, ms, differences: against(name, { ...merged, ...choice }, now, value, args) };
  });
  release();
  return ahead ? [prepared, ...values] : values;
}
