process.env.TZ = "America/Sao_Paulo";
import { describe, expect, it } from "vitest";
import { DayIndex } from "../domain/derived/dayIndex";
import { DerivedCache } from "../domain/derived/memo";
import { MovementIndex } from "../domain/derived/movementIndex";
import { comparable, differences, warmAgainstCold, type Arguments, type Step } from "../domain/derived/testing/compare";
import { indexPairs } from "../domain/derived/testing/indexPairs";
import { cashMovement, cashSession, customerPayment, movement, product, salePayment } from "../domain/derived/testing/records";
import { FIXTURE_NOW, fixtureShop, periodChoices, type ShopLists } from "../domain/derived/testing/shopFixture";
import { recentHistoryStart, withOlderRows } from "../domain/history";
import { derivedValues, type DerivedInputs } from "./useDerivedValues";

type Shop = ShopLists & { historyLoaded: boolean };
const DAY = 86_400_000;
const shop = fixtureShop();
const ago = (ms: number) => new Date(FIXTURE_NOW - ms).toISOString();
const edge = recentHistoryStart(FIXTURE_NOW);
/** An older cash payment's instant: a session around it expects cash from payments older than the recent history. */
const olderCash = Date.parse(shop.salePayments.find((p) => p.method === "dinheiro" && Date.parse(p.date) < edge)!.date);
const args: Arguments = {
  customerIds: [...shop.customers.map((c) => c.id), "gone", "nobody"],
  sessions: [...shop.cashSessions, cashSession("cs-old", new Date(olderCash - 3600_000).toISOString(), new Date(olderCash + 3600_000).toISOString())],
  // Now, before the newest sales (their lines come after it), and a local midnight.
  instants: [FIXTURE_NOW, FIXTURE_NOW - 45 * DAY, new Date(2026, 2, 1).getTime()],
  productIds: [...shop.products.map((p) => p.id), "gone"],
};

/** A sale put in front of the lists as the register records it, its products' stock taken down. */
function sold(state: Shop, saleId: string, date: string, lines: [string, number, number][], method: string, customerId: string | null): Shop {
  const rows = lines.map(([productId, qty, value]) => movement({ saleId, productId, qty, value, date, customerId, operatorName: "Rita" }));
  const total = Math.round(lines.reduce((sum, [, , value]) => sum + value, 0) * 100) / 100;
  const taken = new Map(lines.map(([productId, qty]) => [productId, qty]));
  return {
    ...state,
    movements: [...rows, ...state.movements],
    salePayments: [salePayment({ saleId, method, value: total, date, dueDate: method === "fiado" ? "2026-04-30" : null }), ...state.salePayments],
    products: state.products.map((p) => (taken.has(p.id) ? { ...p, qty: p.qty - taken.get(p.id)! } : p)),
  };
}

/** A sale cancelled: its lines and payments gone, its stock back, a cancelled sale listed. */
function cancelled(state: Shop, saleId: string): Shop {
  const lines = state.movements.filter((m) => m.saleId === saleId);
  const back = new Map<string, number>();
  for (const line of lines) if (line.productId) back.set(line.productId, (back.get(line.productId) ?? 0) + (line.qty ?? 0));
  return {
    ...state,
    movements: state.movements.filter((m) => m.saleId !== saleId),
    salePayments: state.salePayments.filter((p) => p.saleId !== saleId),
    products: state.products.map((p) => (back.has(p.id) ? { ...p, qty: p.qty + back.get(p.id)! } : p)),
    cancelledSales: [{ id: `c-${saleId}`, date: ago(5_000), total: lines.reduce((sum, m) => sum + m.value, 0), itemCount: lines.length, operatorName: null, reason: null }, ...state.cancelledSales],
  };
}

// Start-up holds the recent 60 days; the shop sells, cancels and takes payments; the older rows come in behind; it goes on.
const part = <T extends { date: string }>(list: T[], recent: boolean) => list.filter((row) => (Date.parse(row.date) >= edge) === recent);
const recent: Shop = { ...shop, movements: part(shop.movements, true), salePayments: part(shop.salePayments, true), historyLoaded: false };
const steps: Step<Shop>[] = [];
const then = (name: string, change: (state: Shop) => Shop) => steps.push({ name, inputs: change(steps.length ? steps[steps.length - 1].inputs : recent) });
then("the recent history", (s) => s);
then("a store-credit sale a minute old", (s) => sold(s, "s-new", ago(60_000), [["gelo", 2, 16], ["vodka", 1, 59.9]], "fiado", "ana"));
// Recorded three days late: in front of the days after it, so the list no longer runs newest first.
then("a sale dated three days ago", (s) => sold(s, "s-late", ago(3 * DAY), [["heineken", 6, 47.4]], "pix", null));
then("the first sale cancelled", (s) => cancelled(s, "s-new"));
then("a store-credit payment", (s) => ({ ...s, customerPayments: [customerPayment("ana", 12.5, ago(40_000)), ...s.customerPayments] }));
then("a cash withdrawal", (s) => ({ ...s, cashMovements: [cashMovement("cs-open", "sangria", 40, ago(30_000)), ...s.cashMovements] }));
then("the older history in", (s) => ({
  ...s,
  movements: withOlderRows(s.movements, part(shop.movements, false)),
  salePayments: withOlderRows(s.salePayments, part(shop.salePayments, false)),
  historyLoaded: true,
}));
then("a store-credit sale at the counter", (s) => sold(s, "s-counter", ago(20_000), [["heineken", 1, 7.9], ["carvao", 2, 39.8]], "fiado", "bia"));
then("a store-credit payment after the history", (s) => ({ ...s, customerPayments: [customerPayment("bia", 30, ago(10_000)), ...s.customerPayments] }));
// Paid in two payments on both sides of the recent history's edge.
then("an old sale cancelled", (s) => cancelled(s, "s-split"));
then("a new product stocked", (s) => ({
  ...s,
  products: [...s.products, product({ id: "licor", categoryId: "destilados", cost: 25, price: 49.9, qty: 12 })],
  movements: [movement({ type: "entrada", productId: "licor", qty: 12, value: 300, date: ago(15_000) }), ...s.movements],
}));
then("a cost edited", (s) => ({ ...s, products: s.products.map((p) => (p.id === "heineken" ? { ...p, cost: 4.61 } : p)) }));
then("the points per real changed", (s) => ({ ...s, pointsPerReal: 2 }));
then("points redeemed", (s) => ({ ...s, loyaltyRedemptions: [{ id: "r2", customerId: "bia", points: 10, value: 1, date: ago(1_000), notes: null }, ...s.loyaltyRedemptions] }));
// On both sides of today's local midnight, recorded after the newest sales.
const midnight = new Date(FIXTURE_NOW).setHours(0, 0, 0, 0);
then("a sale at today's midnight", (s) => sold(s, "s-midnight", new Date(midnight).toISOString(), [["gelo", 1, 8], ["vodka", 1, 59.9]], "pix", null));
then("a sale the instant before it, the midnight one cancelled", (s) =>
  cancelled(sold(s, "s-eve", new Date(midnight - 1).toISOString(), [["gelo", 3, 24], ["heineken", 2, 15.8]], "dinheiro", "ana"), "s-midnight"),
);

/** Every derived value, by name, at the fixture's clock. */
const read = (inputs: DerivedInputs, cache: DerivedCache) => derivedValues(inputs, cache, () => FIXTURE_NOW) as unknown as Record<string, unknown>;
const withChoice = (list: readonly Step<Shop>[], choice: (typeof periodChoices)[number]) => list.map(({ name, inputs }) => ({ name, inputs: { ...inputs, ...choice } }));
const compare = (list: readonly Step<Shop>[], choice: (typeof periodChoices)[number], warm = new DerivedCache()) =>
  warmAgainstCold(withChoice(list, choice), read, { warm, cold: () => new DerivedCache() }, args);

/** The steps read by a screen that stays mounted, by one mounted now and then, and by one opened only at the start and the end. */
const readings: [string, Step<Shop>[]][] = [
  ["every step", steps],
  ["every other step", steps.filter((_, i) => i % 2 === 0)],
  ["the first and last steps", [steps[0], steps[steps.length - 1]]],
];

describe("derived values kept across changes against values computed anew", () => {
  const cases = periodChoices.flatMap((choice) => readings.map(([reading, list]) => ({ ...choice, reading, list })));
  it.each(cases)("read at $reading, period $period $customFrom–$customTo", ({ reading, list, ...choice }) => {
    void reading;
    expect(compare(list, choice).differences).toEqual([]);
  });

  it("holds across period and stock-filter changes on one cache", () => {
    const loaded = steps.findIndex((step) => step.name === "the older history in");
    const list = [steps[loaded - 1], steps[loaded], steps[loaded + 1]].flatMap((step) =>
      [...periodChoices, ...periodChoices.slice().reverse()].map((choice) => ({ name: `${step.name}, ${choice.period} ${choice.customFrom}`, inputs: { ...step.inputs, ...choice } })),
    );
    const filtered = [
      { name: "a stock search", inputs: { ...list[list.length - 1].inputs, stockSearch: "heine" } },
      { name: "a stock category", inputs: { ...list[list.length - 1].inputs, stockSearch: "heine", stockCategoryFilter: "destilados" } },
    ];
    const result = warmAgainstCold([...list, ...filtered], read, { warm: new DerivedCache(), cold: () => new DerivedCache() }, args);
    expect(result.differences).toEqual([]);
  });

  it("compares every value while it holds something, waiting or whole as the cold one is", () => {
    const names = Object.keys(read({ ...recent, ...periodChoices[0] }, new DerivedCache()));
    const compared = compare(steps, periodChoices.find((c) => c.period === "30d")!).compared;
    expect(names.filter((name) => !compared.has(name))).toEqual([]);
    // Before the older history is in, the whole-history figures wait in both; after, they are whole.
    const tudo = periodChoices.find((c) => c.period === "tudo")!;
    const before = read({ ...recent, ...tudo }, new DerivedCache());
    const after = read({ ...steps[steps.length - 1].inputs, ...tudo }, new DerivedCache());
    for (const name of ["stats", "salesHistory", "customerStats", "movements"]) {
      expect([name, before[name]]).toEqual([name, { whole: false }]);
      expect([name, (after[name] as { whole: boolean }).whole]).toEqual([name, true]);
    }
  });
});

/** A cache that leaves out some of one named value's inputs: a fault the comparison must find. */
class Forgetful extends DerivedCache {
  constructor(
    private readonly forgetting: string,
    private readonly kept: (deps: readonly unknown[]) => readonly unknown[],
  ) {
    super();
  }

  override read<T>(name: string, deps: readonly unknown[], compute: () => T): T {
    return super.read(name, name === this.forgetting ? this.kept(deps) : deps, compute);
  }
}

describe("a kept value that misses an input", () => {
  it.each<[string, string, (deps: readonly unknown[]) => readonly unknown[], string, string[]]>([
    ["customerPurchases", "its lines", () => [], "a store-credit sale at the counter", ["customerPurchases"]],
    ["stats", "the products", (deps) => deps.slice(0, 1), "a cost edited", ["stats"]],
    ["customerLoyalty", "the points per real", (deps) => deps.slice(0, 2), "the points per real changed", ["customerLoyalty"]],
    ["customerIndex", "the customer payments", (deps) => deps.slice(0, 2), "a store-credit payment after the history", ["customerStats"]],
  ])("%s without %s differs from the step that changes it on", (name, _, kept, step, differing) => {
    const tudo = periodChoices.find((c) => c.period === "tudo")!;
    const result = compare(steps, tudo, new Forgetful(name, kept));
    expect(result.differences.map((d) => [d.name, d.step]).sort()).toEqual(differing.map((value) => [value, step]).sort());
  });
});

describe("the indexes' sums against the same sums over the lines", () => {
  // The indexes are carried through the lists as the root carries them, never made anew.
  const lists = steps.filter((step, i) => i <= 3 || step.name === "the older history in" || step.name === "an old sale cancelled");
  const movementIndex = new MovementIndex(lists[0].inputs.movements);
  const paymentIndex = new DayIndex(lists[0].inputs.salePayments);

  it.each(lists.map((step) => [step.name, step.inputs] as const))("%s", (_, { movements, salePayments, products, categories, lots }) => {
    const pairs = indexPairs({
      movementIndex: movementIndex.update(movements),
      paymentIndex: paymentIndex.update(salePayments),
      movements,
      salePayments,
      products,
      categories,
      lots,
      choices: periodChoices,
      instants: args.instants,
      now: FIXTURE_NOW,
    });
    expect(pairs.map(({ name, indexed, plain }) => [name, differences(plain(), indexed())]).filter(([, lines]) => lines.length)).toEqual([]);
  });
});

/** Where `after` differs from `before` in the parts `before` holds whole: a waiting part may become anything. */
function differencesWhereWhole(before: unknown, after: unknown, path = ""): string[] {
  if (before && typeof before === "object" && "whole" in before && Object.keys(before).length <= 2) {
    const figure = before as { whole: boolean; value?: unknown };
    if (!figure.whole) return [];
    const later = after as { whole?: boolean; value?: unknown };
    return later?.whole ? differencesWhereWhole(figure.value, later.value, `${path}.value`) : [`${path}: whole before, waiting after`];
  }
  if (Array.isArray(before) && Array.isArray(after) && before.length === after.length) {
    return before.flatMap((item, i) => differencesWhereWhole(item, after[i], `${path}[${i}]`));
  }
  return differences(before, after, path);
}

describe("a value whole on the recent history alone", () => {
  // The shop as it is, and with its open session opened before the recent history: the projection then reads older payments.
  const longOpen = (s: ShopLists): ShopLists => ({ ...s, cashSessions: s.cashSessions.map((c) => (c.closedAt ? c : { ...c, openedAt: new Date(olderCash - 3600_000).toISOString() })) });
  const cases = [
    ...periodChoices.map((choice) => ({ ...choice, shift: "opened today", open: (s: ShopLists) => s })),
    { ...periodChoices[1], shift: "open since before the recent history", open: longOpen },
  ];
  it.each(cases)("equals itself once the older history is in, period $period $customFrom–$customTo, the shift $shift", ({ shift, open, ...choice }) => {
    void shift;
    const early = read({ ...open(recent), historyLoaded: false, ...choice }, new DerivedCache());
    const late = read({ ...open(shop), historyLoaded: true, ...choice }, new DerivedCache());
    const found = Object.keys(late).flatMap((name) => differencesWhereWhole(comparable(name, early[name], args), comparable(name, late[name], args), name));
    expect(found).toEqual([]);
  });
});
