process.env.TZ = "America/Sao_Paulo";
import { describe, expect, it, vi } from "vitest";
import type { Movement } from "../records";
import { RepeatedPairs } from "./groups";
import { figuresOfDay, MovementIndex } from "./movementIndex";
import { saleIdsWithPayments } from "./period";
import { FIXTURE_NOW, fixtureShop } from "./testing/shopFixture";
import { movement } from "./testing/records";
import { nextTask } from "../tasks";

const shop = fixtureShop();
const base = shop.movements;
const paid = saleIdsWithPayments(shop.salePayments);

/** Everything the index keeps, as plain values. */
function buckets(index: MovementIndex) {
  const ids = (lines: readonly Movement[]) => lines.map((line) => line.id);
  const products = index.productSales();
  return {
    days: index.buckets().map(({ start, rows }) => ({ start, ...figuresOfDay(rows) })),
    totals: index.totals(),
    products: products.map(({ productId, qty, value, lines }) => ({ productId, qty, value, lines: ids(lines), cost: index.costOf({ productId, qty, value, lines }, 1.1) })),
    hours: [...index.saleHours()],
    unpaid: ids(index.unpaidLines(paid)),
    pairs: [...index.repeatedPairs()].sort(),
    salesWith: products.map(({ productId }) => index.salesWith(productId).map(({ first, ids: productIds }) => [first.id, [...productIds].sort()])),
    lastSale: products.map(({ productId }) => [FIXTURE_NOW, FIXTURE_NOW - 3 * 86_400_000].map((now) => index.lastSaleAt(productId, now))),
    lines: ids(index.saleLinesBetween(FIXTURE_NOW - 28 * 86_400_000, FIXTURE_NOW)),
  };
}

// After the clock, yet before the sales of later today: the list no longer runs newest first.
const late = new Date(FIXTURE_NOW + 60_000).toISOString();
const sale = (saleId: string, date: string, ...productIds: string[]) =>
  productIds.map((productId, i) => movement({ saleId, productId, qty: 1 + i, value: 7.9 + i, date }));
const newSale = sale("s-new", late, "heineken", "gelo", "vodka");
const withNew = [...newSale, ...base];
const without = (list: Movement[], saleId: string) => list.filter((m) => m.saleId !== saleId);
const sixtyDays = Date.parse(new Date(FIXTURE_NOW - 60 * 86_400_000).toISOString());
const undated = movement({ saleId: "s-undated", productId: "gelo", date: "" });
const longAgo = sale("s-old", new Date(FIXTURE_NOW - 200 * 86_400_000).toISOString(), "carvao", "licor");
// Recorded late, dated three days back; and two sales on both sides of today's local midnight.
const backDated = [...sale("s-back", new Date(FIXTURE_NOW - 3 * 86_400_000).toISOString(), "heineken", "carvao"), ...base];
const midnight = new Date(FIXTURE_NOW).setHours(0, 0, 0, 0);
const atMidnight = [
  ...sale("s-today", new Date(midnight).toISOString(), "gelo", "vodka"),
  ...sale("s-yesterday", new Date(midnight - 1).toISOString(), "gelo", "heineken"),
  ...base,
];

describe("MovementIndex", () => {
  it.each<[string, Movement[][]]>([
    ["a sale added", [base, withNew]],
    ["a sale added then cancelled", [base, withNew, without(withNew, "s-new")]],
    ["two sales added, the first cancelled", [base, withNew, [...sale("s-2", late, "brahma", "gelo"), ...withNew], without([...sale("s-2", late, "brahma", "gelo"), ...withNew], "s-new")]],
    ["an old sale cancelled", [base, without(base, "s-split")]],
    ["a back-dated sale added, then cancelled", [base, backDated, without(backDated, "s-back")]],
    ["a sale at midnight and one the instant before, then the first cancelled", [base, atMidnight, without(atMidnight, "s-today")]],
    ["one line of a sale taken out", [base, base.filter((m) => m !== base.find((line) => line.saleId === "s-pack"))]],
    ["the older history read behind the last 60 days", [base.filter((m) => Date.parse(m.date) >= sixtyDays), base]],
    ["the older history read behind, then a sale", [base.filter((m) => Date.parse(m.date) >= sixtyDays), base, withNew]],
    ["a product sold only long ago read behind", [base.filter((m) => Date.parse(m.date) >= sixtyDays), [...base, ...longAgo]]],
    ["a record changed in place", [base, base.map((m, i) => (i === 5 ? { ...m, value: 1 } : m))]],
    ["an undated line put in front, then taken out", [base, [undated, ...base], base]],
    ["from nothing", [[], base]],
    ["everything taken out", [base, []]],
  ])("%s: the buckets equal a rebuild", (_, lists) => {
    const index = new MovementIndex(lists[0]);
    buckets(index);
    for (const list of lists.slice(1)) index.update(list);
    const last = lists[lists.length - 1];
    const rebuilt = new MovementIndex(last);
    expect(buckets(index)).toEqual(buckets(rebuilt));
    expect(index.allDated).toBe(rebuilt.allDated);
  });

  it.each<[string, number, (index: MovementIndex) => void]>([
    ["made ahead in slices of three lines", 3, () => {}],
    ["made ahead, a sale added meanwhile", 3, (index) => index.update(withNew)],
    ["made ahead, a sale added, then cancelled meanwhile", 5, (index) => (index.update(withNew), index.update(base))],
    ["made ahead, its lines read meanwhile", 4, (index) => void index.totals()],
    ["made ahead, its lines read and a sale added meanwhile", 4, (index) => (index.totals(), index.update(withNew))],
    ["made ahead, a back-dated sale added and an old one cancelled meanwhile", 3, (index) => (index.update(backDated), index.update(without(backDated, "s-split")))],
  ])("%s: the figures equal a rebuild's, the pairs counted once", async (_, slice, meanwhile) => {
    const counting = vi.spyOn(RepeatedPairs.prototype as unknown as { counting: (groups: readonly unknown[]) => Generator<void> }, "counting");
    const index = new MovementIndex(base);
    const prepared = index.prepare(slice);
    meanwhile(index);
    await prepared;
    // Prepared once more after the list changed, so the figures are read from lines made ahead where they were kept.
    await index.prepare(slice);
    const figures = buckets(index);
    // The sales recorded or cancelled meanwhile are taken by the work ahead: nothing is counted again.
    expect(counting.mock.calls.filter(([groups]) => groups.length > 0)).toHaveLength(1);
    counting.mockRestore();
    expect(figures).toEqual(buckets(new MovementIndex(index.records)));
  });

  it("makes its lines and pairs ahead only when the page is idle", async () => {
    const idle: (() => void)[] = [];
    vi.stubGlobal("requestIdleCallback", (run: () => void) => idle.push(run));
    try {
      const index = new MovementIndex(base);
      let done = false;
      void index.prepare(3).then(() => (done = true));
      for (let i = 0; i < 5; i += 1) await nextTask();
      // A slice, then nothing until the page is idle.
      expect([done, idle.length]).toEqual([false, 1]);
      while (!done) {
        idle.splice(0).forEach((run) => run());
        await nextTask();
      }
      expect(buckets(index)).toEqual(buckets(new MovementIndex(base)));
    } finally {
      vi.unstubAllGlobals();
    }
  });

  it("sums the whole history as its lines do", () => {
    const index = new MovementIndex(base);
    const lines = base.filter((m) => m.type === "saida");
    const sum = (list: Movement[], value: (m: Movement) => number) => list.reduce((total, m) => total + value(m), 0);
    expect(index.totals()).toEqual({
      revenue: expect.closeTo(sum(lines, (m) => m.value), 9),
      items: sum(lines, (m) => m.qty ?? 0),
      expenses: expect.closeTo(sum(base.filter((m) => m.type === "despesa"), (m) => m.value), 9),
      losses: expect.closeTo(sum(base.filter((m) => m.type === "perda"), (m) => m.value), 9),
      sales: new Set(lines.map((m) => m.saleId || m.id)).size,
    });
    // Products in the order of their newest line; a sale stored without payment rows, and a line without a sale.
    expect(index.productSales().map((p) => p.productId)).toEqual([...new Set(lines.map((m) => m.productId))]);
    expect(index.unpaidLines(paid).map((m) => [m.saleId, m.productId])).toEqual([[null, "brahma"], ["s-legacy", "brahma"]]);
    expect(index.saleHours().reduce((a, b) => a + b, 0)).toBe(index.totals().sales);
  });

  it("keeps a day's cents only while each of its values is whole cents", () => {
    const at = (value: number) => movement({ value, date: "2026-03-02T15:00:00.000Z" });
    expect(figuresOfDay([at(7.9), at(0.1), at(0.2)]).cents).toBe(820);
    expect(figuresOfDay([at(7.9), at(3 * 1.2)]).cents).toBeNaN();
  });
});
