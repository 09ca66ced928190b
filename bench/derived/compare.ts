// The root's derived values on the large shop: a cache kept across a day's changes against values
// computed anew over the same inputs, the indexes' sums against the plain lines', each timed and
// compared. Bundled for Node by bench/derived.mjs.
import { mapCustomerPayment, mapLot, mapLoyaltyRedemption } from "../../frontend/data/mappers";
import { DayIndex } from "../../frontend/domain/derived/dayIndex";
import { DerivedCache } from "../../frontend/domain/derived/memo";
import { MovementIndex } from "../../frontend/domain/derived/movementIndex";
import { comparable, differences, warmAgainstCold, type Arguments, type Step } from "../../frontend/domain/derived/testing/compare";
import { indexPairs } from "../../frontend/domain/derived/testing/indexPairs";
import type { ShopLists } from "../../frontend/domain/derived/testing/shopFixture";
import type { Movement, SalePayment } from "../../frontend/domain/records";
import { prepareOlderHistory, recentHistoryStart, withOlderRows } from "../../frontend/domain/history";
import { customerById, productById } from "../../frontend/domain/derived/lookups";
import { rowTime } from "../../frontend/domain/derived/saleLines";
import type { Sale } from "../../frontend/domain/derived/salesHistory";
import { historyWindow, splitByWindow } from "../../frontend/domain/derived/salesWindow";
import { filterChoices } from "../../frontend/features/sales/history/salesFilters";
import { records as dashboardRecords } from "../dashboard/figures";
import { derivedValues, type DerivedInputs } from "../../frontend/store/useDerivedValues";
import type { Db } from "../../frontend/data/db";
import { readOlderSums } from "../../frontend/data/summaries";
import type { OlderSums } from "../../frontend/domain/derived/olderSums";
import { summedAgainstRows } from "../../frontend/store/testing/olderSumsCompare";

export { recentReadStart } from "../../frontend/domain/history";

/** The summaries of the rows before `before`, read as start-up reads them, through `select` (a statement on the host). */
export function readSummaries(before: string, select: (query: string, values: unknown[]) => Promise<Record<string, unknown>[]>): Promise<OlderSums> {
  return readOlderSums(before, { select } as unknown as Db);
}

/**
 * The figures the summaries answer (the "tudo" dashboard, payment methods,
 * every customer's figures, the team's), from the summaries with the rows
 * start-up reads (dated from `before`, as its statement compares them) against
 * the same from every row.
 */
export function summariesAgainstRows(rows: Rows, olderSums: OlderSums, before: string, now: number) {
  const shop = records(rows);
  const recent = { movements: shop.movements.filter((m) => m.date >= before), salePayments: shop.salePayments.filter((p) => p.date >= before) };
  const customerIds = shop.customers.map((c) => c.id);
  const start = performance.now();
  const compared = summedAgainstRows(shop, shop, recent, olderSums, customerIds, now);
  return { ...compared, ms: performance.now() - start, customers: customerIds.length };
}

type Rows = Record<string, Record<string, unknown>[]>;
type Shop = ShopLists & { historyLoaded: boolean };
type PeriodChoice = Pick<DerivedInputs, "period" | "customFrom" | "customTo">;

/** Fresh records from the rows, as the mappers give them at start, the older history in. */
export function records(rows: Rows): Shop {
  return {
    ...dashboardRecords(rows),
    customerPayments: rows.customer_payments.map(mapCustomerPayment),
    lots: rows.product_lots.map(mapLot),
    loyaltyRedemptions: rows.loyalty_redemptions.map(mapLoyaltyRedemption),
    pointsPerReal: 1,
    stockSearch: "",
    stockCategoryFilter: "all",
    historyLoaded: true,
  };
}

function timed<T>(compute: () => T): [T, number] {
  const start = performance.now();
  const value = compute();
  return [value, performance.now() - start];
}

const argsOf = (r: Shop, now: number): Arguments => ({
  customerIds: r.customers.slice(0, 200).map((c) => c.id),
  sessions: r.cashSessions.slice(0, 50),
  instants: [now, now - 90 * 86_400_000],
  productIds: r.products.slice(0, 200).map((p) => p.id),
});

const valuesOf = (inputs: DerivedInputs, cache: DerivedCache, now: number) => derivedValues(inputs, cache, () => now) as unknown as Record<string, unknown>;

/** The values computed anew: a fresh cache over a copy of the inputs, so nothing kept elsewhere answers for them. */
function coldValues(inputs: DerivedInputs, now: number): Record<string, unknown> {
  return valuesOf(structuredClone(inputs), new DerivedCache(), now);
}

/** Where `value` (a value just read) differs from the same value computed anew. */
function againstCold(name: string, cold: Record<string, unknown>, value: unknown, args: Arguments): string[] {
  return differences(comparable(name, cold[name], args), comparable(name, value, args));
}

export interface ValueRow {
  name: string;
  ms: number;
}

/** Every value for one period, each read alone on fresh records and a fresh cache: the first draw's cost. */
export function firstReads(rows: Rows, choice: PeriodChoice, now: number): ValueRow[] {
  const values = valuesOf({ ...records(rows), ...choice }, new DerivedCache(), now);
  return Object.keys(values).map((name) => ({ name, ms: timed(() => values[name])[1] }));
}

/** A sale of three lines at `now` put in front, as the register records it. */
function withSale(r: Shop, now: number): Shop {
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

const withoutSale = (r: Shop, saleId: string): Shop => ({
  ...r,
  movements: r.movements.filter((m) => m.saleId !== saleId),
  salePayments: r.salePayments.filter((p) => p.saleId !== saleId),
});

/** The recent 60 days of movements and payments, as start-up holds them before the older rows come in. */
function recentOf(r: Shop, now: number): { recent: Shop; older: { movements: Movement[]; salePayments: SalePayment[] } } {
  const edge = recentHistoryStart(now);
  const part = <T extends { date: string }>(list: T[], recent: boolean) => list.filter((row) => (rowTime(row) >= edge) === recent);
  return {
    recent: { ...r, movements: part(r.movements, true), salePayments: part(r.salePayments, true), historyLoaded: false },
    older: { movements: part(r.movements, false), salePayments: part(r.salePayments, false) },
  };
}

/**
 * A day at the shop on one cache: start-up's recent history, a sale, its
 * cancellation, a customer's payment, the older history in, another sale.
 * Each step every value is read from the kept cache and from a fresh one over
 * a copy of the same inputs, timed and compared.
 */
export function warmAgainstColdSteps(rows: Rows, choice: PeriodChoice, now: number) {
  const r = records(rows);
  const { recent, older } = recentOf(r, now);
  const steps: Step<Shop>[] = [{ name: "the recent history", inputs: recent }];
  const then = (name: string, change: (state: Shop) => Shop) => steps.push({ name, inputs: change(steps[steps.length - 1].inputs) });
  then("a sale", (s) => withSale(s, now));
  then("the sale cancelled", (s) => withoutSale(s, "bench-sale"));
  then("a customer's payment", (s) => ({ ...s, customerPayments: [{ id: "bench-cp", customerId: s.customers[0]?.id ?? "", value: 10, date: new Date(now).toISOString(), description: null }, ...s.customerPayments] }));
  then("the older history in", (s) => ({
    ...s,
    movements: withOlderRows(s.movements, older.movements),
    salePayments: withOlderRows(s.salePayments, older.salePayments),
    historyLoaded: true,
  }));
  then("a sale after it", (s) => withSale(s, now));
  return warmAgainstCold(
    steps.map(({ name, inputs }) => ({ name, inputs: { ...inputs, ...choice } })),
    (inputs, cache: DerivedCache) => valuesOf(inputs, cache, now),
    { warm: new DerivedCache(), cold: () => new DerivedCache() },
    argsOf(r, now),
  );
}

export interface PairRow {
  name: string;
  indexed: number;
  plain: number;
  differences: string[];
}

/** The indexes' sums against the plain lines' over the whole history and every period, each timed; the indexes made and read once first. */
export function indexAgainstLines(rows: Rows, choices: readonly PeriodChoice[], now: number): PairRow[] {
  const r = records(rows);
  const movementIndex = new MovementIndex(r.movements);
  const paymentIndex = new DayIndex(r.salePayments);
  const pairs = indexPairs({ ...r, movementIndex, paymentIndex, choices, instants: [now], now });
  // The first read makes the sale lines by product and by sale: start-up makes them ahead.
  movementIndex.totals();
  return pairs.map(({ name, indexed, plain }) => {
    const [fromIndex, indexedMs] = timed(indexed);
    const [fromLines, plainMs] = timed(plain);
    return { name, indexed: indexedMs, plain: plainMs, differences: differences(fromLines, fromIndex) };
  });
}

/**
 * After a confirmed sale: every value computed anew, against the kept cache
 * reading what `read` names (a mounted screen's values), then every value.
 */
export function saleConfirm(rows: Rows, choice: PeriodChoice, now: number, read: readonly string[]) {
  const fresh = records(rows);
  const cache = new DerivedCache();
  const warm = valuesOf({ ...fresh, ...choice }, cache, now);
  for (const name of Object.keys(warm)) void warm[name];
  const sold = { ...withSale(fresh, now), ...choice };
  const [, cold] = timed(() => {
    const values = valuesOf(sold, new DerivedCache(), now);
    for (const name of Object.keys(values)) void values[name];
  });
  const next = valuesOf(sold, cache, now);
  const [, after] = timed(() => {
    for (const name of read) void next[name];
  });
  const [, afterAll] = timed(() => {
    for (const name of Object.keys(next)) void next[name];
  });
  return { cold, after, afterAll };
}

/** The values `read` after the period changes from `from` to `to`, on records and indexes already in use. */
export function periodChange(rows: Rows, from: PeriodChoice, to: PeriodChoice, now: number, read: readonly string[]) {
  const r = records(rows);
  const cache = new DerivedCache();
  const first = valuesOf({ ...r, ...from }, cache, now);
  for (const name of read) void first[name];
  const next = valuesOf({ ...r, ...to }, cache, now);
  return read.map((name) => ({ name, ms: timed(() => next[name])[1] }));
}

export interface StepRow {
  name: string;
  ms: number;
  /** Differences from the same value computed anew; none for the screen's own passes. */
  differences: string[];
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

/** The whole value of a figure (the values these steps read are whole: the history is in). */
const wholeValue = <T>(figure: unknown): T => (figure as { value: T }).value;

/**
 * A confirmed sale, then its cancellation, value by value on the values in use (read before the
 * sale, as the open register and the "vendas" tab keep them): the tab's `salesHistory`, the
 * register's `customerStats` and `customerLoyalty` (the customers' index), and the tab's own passes
 * over the history. Each derived value is compared with the same value computed anew.
 */
export function saleSteps(rows: Rows, choice: PeriodChoice, now: number): { sale: StepRow[]; cancel: StepRow[] } {
  const fresh = records(rows);
  const args = argsOf(fresh, now);
  const lookups = { productById: productById(fresh.products), customerById: customerById(fresh.customers) };
  const cache = new DerivedCache();
  const names = ["salesHistory", "customerStats", "customerLoyalty"];
  const step = (inputs: Shop): StepRow[] => {
    const values = valuesOf({ ...inputs, ...choice }, cache, now);
    const out = names.map((name) => {
      const [value, ms] = timed(() => values[name]);
      return { name, ms, value };
    });
    const cold = coldValues({ ...inputs, ...choice }, now);
    const checked = out.map(({ name, ms, value }) => ({ name, ms, differences: againstCold(name, cold, value, args) }));
    return [...checked, ...screenPasses(wholeValue<Sale[]>(out[0].value), lookups, now)];
  };
  const warm = valuesOf({ ...fresh, ...choice }, cache, now);
  for (const name of names) void warm[name];
  screenPasses(wholeValue<Sale[]>(warm.salesHistory), lookups, now);
  const sold = withSale(fresh, now);
  const sale = step(sold);
  return { sale, cancel: step(withoutSale(sold, "bench-sale")) };
}

/**
 * Start-up's second step: the values read on the recent history (the movements and payments of the
 * last 60 days), then again once the older rows are read behind them, as `withOlderRows` sets them;
 * with `ahead`, what the indexes take from the older rows is first worked out in slices, as start-up
 * does (that time is the row "made ahead, in slices").
 */
export async function olderHistory(rows: Rows, choice: PeriodChoice, now: number, ahead: boolean): Promise<StepRow[]> {
  const fresh = records(rows);
  const args = argsOf(fresh, now);
  const { recent, older } = recentOf(fresh, now);
  const cache = new DerivedCache();
  const names = ["salesHistory", "customerStats"];
  const first = valuesOf({ ...recent, ...choice }, cache, now);
  for (const name of names) void first[name];
  const started = performance.now();
  const release = ahead ? await prepareOlderHistory(older.movements, older.salePayments) : () => undefined;
  const prepared = { name: "made ahead, in slices", ms: performance.now() - started, differences: [] };
  const merged: Shop = {
    ...recent,
    movements: withOlderRows(recent.movements, older.movements),
    salePayments: withOlderRows(recent.salePayments, older.salePayments),
    historyLoaded: true,
  };
  const next = valuesOf({ ...merged, ...choice }, cache, now);
  const timedValues = names.map((name) => {
    const [value, ms] = timed(() => next[name]);
    return { name, ms, value };
  });
  release();
  const cold = coldValues({ ...merged, ...choice }, now);
  const values = timedValues.map(({ name, ms, value }) => ({ name, ms, differences: againstCold(name, cold, value, args) }));
  return ahead ? [prepared, ...values] : values;
}
