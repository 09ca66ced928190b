process.env.TZ = "America/Sao_Paulo";
import { isDeepStrictEqual } from "node:util";
import { describe, expect, it } from "vitest";
import { recentHistoryStart, withOlderRows } from "../history";
import type { Movement, SalePayment } from "../records";
import { rowTime, withTimeOf } from "./saleLines";
import { salesHistory, type Sale } from "./salesHistory";
import { olderSales, prepareOlderSales, SalesIndex } from "./salesIndex";
import { FIXTURE_NOW, fixtureShop } from "./testing/shopFixture";
import { movement, salePayment } from "./testing/records";

const DAY = 86_400_000;
const iso = (time: number) => new Date(time).toISOString();

interface Lists {
  movements: Movement[];
  salePayments: SalePayment[];
}

const base: Lists = (({ movements, salePayments }) => ({ movements, salePayments }))(fixtureShop());

/** A sale of `values` at `date`, each line a product, and its payment rows `[method, value, date?]`. */
function sale(saleId: string, date: string, values: number[], payments: [string, number, string?][], extra: Partial<Movement> = {}): Lists {
  return {
    movements: values.map((value, i) => movement({ saleId, productId: ["heineken", "gelo", "vodka"][i % 3], qty: 1, value, date, operatorName: "Rita", ...extra })),
    salePayments: payments.map(([method, value, payDate]) => salePayment({ saleId, method, value, date: payDate ?? date })),
  };
}

/** `lists` with `added` put in front, as a recorded sale is. */
const withSale = (lists: Lists, added: Lists): Lists => ({
  movements: [...added.movements, ...lists.movements],
  salePayments: [...added.salePayments, ...lists.salePayments],
});

/** `lists` without the sale's lines and payments, as a cancelled sale leaves them. */
const without = (lists: Lists, saleId: string): Lists => ({
  movements: lists.movements.filter((m) => m.saleId !== saleId),
  salePayments: lists.salePayments.filter((p) => p.saleId !== saleId),
});

/** `lists` cut at the 60-day edge, as the first batch of start-up reads them, and the rows before it. */
function cut(lists: Lists): [Lists, Lists] {
  const edge = recentHistoryStart(FIXTURE_NOW);
  const recent = <T extends { date: string }>(list: T[]) => list.filter((row) => rowTime(row) >= edge);
  const older = <T extends { date: string }>(list: T[]) => list.filter((row) => !(rowTime(row) >= edge));
  return [
    { movements: recent(lists.movements), salePayments: recent(lists.salePayments) },
    { movements: older(lists.movements), salePayments: older(lists.salePayments) },
  ];
}

/** The older rows read behind the recent ones, as start-up sets them. */
const withOlder = (recent: Lists, older: Lists): Lists => ({
  movements: withOlderRows(recent.movements, older.movements),
  salePayments: withOlderRows(recent.salePayments, older.salePayments),
});

/** Newest first by date, as the lists are read. */
const byDate = <T extends { date: string }>(list: T[]) => [...list].sort((a, b) => rowTime(b) - rowTime(a));

// The fixture holds sales later today than its clock: a sale recorded now comes after the newest.
const newest = Math.max(...base.movements.map(rowTime));
const now = iso(newest + 60_000);
const counter = sale("s-new", now, [7.9, 16, 0.1], [["dinheiro", 20], ["pix", 4]]);
const second = sale("s-second", iso(newest + 90_000), [0.1, 0.2, 0.3], [["credito", 0.6]]);
const pack = sale("s-new-pack", now, [], [["dinheiro", 100], ["debito", 48.95]]);
pack.movements = [
  movement({ saleId: "s-new-pack", productId: "heineken", qty: 12, value: 84, date: now, presentationId: "pack12", presentationName: "Fardo 12", unitsPerPresentation: 12, presentationQty: 1 }),
  movement({ saleId: "s-new-pack", productId: "vodka", qty: 1, value: 49.9, date: now, comboId: "combo-festa" }),
  movement({ saleId: "s-new-pack", productId: "gelo", qty: 3, value: 15.05, date: now, comboId: "combo-festa" }),
];

// Older rows: a sale whose lines are recent and one of whose two payments is older than the cut (and
// the fixture's s-split, whose lines are older and one of whose payments is recent).
const lateLines = sale("s-late-pay", iso(FIXTURE_NOW - 59 * DAY), [12.5, 0.7], [["pix", 10, iso(FIXTURE_NOW - 59 * DAY)], ["dinheiro", 3.2, iso(FIXTURE_NOW - 61 * DAY)]]);
const shopWithLate = withSale(base, lateLines);
const [recent, older] = cut({ movements: byDate(shopWithLate.movements), salePayments: byDate(shopWithLate.salePayments) });
// A sale whose lines lie on both sides of the cut: its older line is merged behind its recent ones.
const straddling: Lists = {
  movements: [
    movement({ saleId: "s-both", productId: "gelo", qty: 1, value: 0.1, date: iso(FIXTURE_NOW - 59 * DAY) }),
    movement({ saleId: "s-both", productId: "gelo", qty: 1, value: 0.2, date: iso(FIXTURE_NOW - 59 * DAY) }),
    movement({ saleId: "s-both", productId: "vodka", qty: 1, value: 0.3, date: iso(FIXTURE_NOW - 61 * DAY) }),
  ],
  salePayments: [salePayment({ saleId: "s-both", method: "pix", value: 0.6, date: iso(FIXTURE_NOW - 59 * DAY) })],
};
const [recentBoth, olderBoth] = cut({ movements: byDate(withSale(base, straddling).movements), salePayments: byDate(withSale(base, straddling).salePayments) });

const payment = (saleId: string, method: string, value: number): SalePayment => salePayment({ saleId, method, value, date: iso(FIXTURE_NOW - 1000) });
const extraPay = payment("s-pack", "pix", 0.05);
const legacyPay = payment("s-legacy", "pix", 49.9);
const withPayment = (lists: Lists, row: SalePayment): Lists => ({ movements: lists.movements, salePayments: [row, ...lists.salePayments] });

// Not newest first: the fixture's lists turned around.
const reversed: Lists = { movements: [...base.movements].reverse(), salePayments: [...base.salePayments].reverse() };

const edited: Lists = { movements: base.movements.map((m) => (m.saleId === "g7" ? { ...m, value: m.value + 1 } : m)), salePayments: base.salePayments };
const backDated = sale("s-back", iso(FIXTURE_NOW - 10 * DAY), [5], [["pix", 5]]);
const undated = sale("s-undated", "", [3], [["pix", 3]]);
const tie = sale("s-tie", iso(newest), [1.1, 2.2], [["pix", 3.3]]);
const implied = sale("s-implied", now, [9.99], [], { paymentMethod: "dinheiro" });
const expense: Lists = { movements: [movement({ type: "despesa", qty: null, value: 30, date: now }), ...base.movements], salePayments: base.salePayments };
const firstLineOf = (lists: Lists, saleId: string) => lists.movements.find((m) => m.saleId === saleId)!;
const packNewest = salesHistory(base.movements, base.salePayments).find((s) => s.id === "s-pack")!.items[0];

/** Whether the last step kept its unchanged sales ("kept") or was rebuilt from the lists. */
type Way = "kept" | "rebuilt" | "any";

/** The index's answer equals `salesHistory` made from scratch: deeply, with the same lines, totals and payment values bit for bit. */
function expectSame(answer: readonly Sale[], lists: Lists) {
  const made = salesHistory(lists.movements, lists.salePayments);
  expect(answer).toEqual(made);
  expect(answer.map((s) => s.id)).toEqual(made.map((s) => s.id));
  answer.forEach((sale, i) => {
    expect(Object.is(sale.total, made[i].total), `${sale.id} total ${sale.total} ≠ ${made[i].total}`).toBe(true);
    expect(sale.items.every((line, k) => line === made[i].items[k])).toBe(true);
    sale.payments.forEach((p, k) => expect(Object.is(p.value, made[i].payments[k].value)).toBe(true));
    expect(sale.payments.every((p, k) => (p.id === undefined ? made[i].payments[k].id === undefined : p === made[i].payments[k]))).toBe(true);
  });
}

/** The index brought through `steps` one by one, against `salesHistory` made from each step's lists. */
function expectSameAsRebuilt(steps: Lists[], way: Way) {
  const index = new SalesIndex(steps[0].movements, steps[0].salePayments);
  expectSame(index.salesHistory, steps[0]);
  let previous = index.salesHistory;
  for (let n = 1; n < steps.length; n += 1) {
    const step = steps[n];
    const handed = [...previous];
    index.update(step.movements, step.salePayments);
    expectSame(index.salesHistory, step);
    // What was handed out before is never changed.
    expect(previous.length === handed.length && previous.every((s, i) => s === handed[i])).toBe(true);
    expectSame(previous, steps[n - 1]);
    if (n === steps.length - 1) {
      const before = new Map(previous.map((s) => [s.id, s]));
      const same = index.salesHistory.filter((s) => before.has(s.id) && isDeepStrictEqual(before.get(s.id), s));
      if (way === "kept") expect(same.every((s) => s === before.get(s.id))).toBe(true);
      if (way === "rebuilt") expect(same.some((s) => s === before.get(s.id))).toBe(false);
    }
    previous = index.salesHistory;
  }
}

describe("SalesIndex", () => {
  it.each([
    ["a sale added", [base, withSale(base, counter)], "kept"],
    ["a sale added then cancelled", [base, withSale(base, counter), without(withSale(base, counter), "s-new")], "kept"],
    ["two sales added, the first cancelled", [base, withSale(base, counter), withSale(withSale(base, counter), second), without(withSale(withSale(base, counter), second), "s-new")], "kept"],
    ["two sales added at once", [base, withSale(withSale(base, counter), second)], "kept"],
    ["an old sale cancelled, its payments on both sides of the cut", [base, without(base, "s-split")], "kept"],
    ["older rows appended, a sale's payment older than the cut", [recent, withOlder(recent, older)], "kept"],
    ["a sale recorded, then the older rows appended", [recent, withSale(recent, counter), withOlder(withSale(recent, counter), older)], "kept"],
    ["older rows appended, with an older line of a sale listed", [recentBoth, withOlder(recentBoth, olderBoth)], "kept"],
    ["rows appended that are newer than listed sales", [recent, withOlder(recent, counter)], "kept"],
    ["rows appended at the instant of a listed sale", [recent, withOlder(recent, sale("s-same", recent.movements.find((m) => m.saleId === "s-pack")!.date, [4.4], [["pix", 4.4]]))], "kept"],
    ["a sale put in front at the instant of an older sale", [base, withSale(base, sale("s-same", firstLineOf(base, "s-pack").date, [4.4], [["pix", 4.4]]))], "kept"],
    ["a line appended newer than its listed sale's lines", [recentBoth, withOlder(recentBoth, { movements: [movement({ saleId: "s-both", productId: "gelo", qty: 1, value: 1, date: now })], salePayments: [] })], "rebuilt"],
    ["a sale recorded while the older rows were read, both at once", [recent, withOlder(withSale(recent, counter), older)], "rebuilt"],
    ["a payment added for an existing sale", [base, withPayment(base, extraPay)], "kept"],
    ["a payment added for a sale stored without payment rows, then taken out", [base, withPayment(base, legacyPay), base], "kept"],
    ["a line of a sale taken out, its newest line kept", [withSale(base, counter), { ...withSale(base, counter), movements: withSale(base, counter).movements.filter((m) => m !== counter.movements[2]) }], "kept"],
    ["a sale's newest line taken out", [base, { ...base, movements: base.movements.filter((m) => m !== packNewest) }], "rebuilt"],
    ["an arbitrary edit", [base, edited], "rebuilt"],
    ["a back-dated sale put in front, placed among the older sales", [base, withSale(base, backDated)], "kept"],
    ["a back-dated sale put in front then cancelled", [base, withSale(base, backDated), base], "kept"],
    ["an undated sale put in front, placed last", [base, withSale(base, undated)], "kept"],
    ["a sale at the instant of the newest", [base, withSale(base, tie)], "kept"],
    ["a sale without payment rows added", [base, withSale(base, implied)], "kept"],
    ["a list not newest first, a sale added then cancelled", [reversed, withSale(reversed, counter), without(withSale(reversed, counter), "s-new")], "kept"],
    ["a sale with a pack and a combo line added then cancelled", [base, withSale(base, pack), without(withSale(base, pack), "s-new-pack")], "kept"],
    ["an expense added", [base, expense], "kept"],
    ["from nothing", [{ movements: [], salePayments: [] }, base], "any"],
    ["everything taken out", [base, { movements: [], salePayments: [] }], "any"],
    ["the fixture's sales cancelled one by one", [base, without(base, "s-now"), without(without(base, "s-now"), "s-pack"), without(without(without(base, "s-now"), "s-pack"), "s-legacy")], "kept"],
  ] as [string, Lists[], Way][])("%s equals salesHistory made anew", (_, steps, way) => expectSameAsRebuilt(steps, way));

  it("puts a recorded sale first, keeps every other sale and answers the same list while no sale changes", () => {
    const index = new SalesIndex(base.movements, base.salePayments);
    const before = index.salesHistory;
    const sold = withSale(base, counter);
    index.update(sold.movements, sold.salePayments);
    const after = index.salesHistory;
    expect(after[0].id).toBe("s-new");
    expect(after[0].items.map((m) => m.value)).toEqual([7.9, 16, 0.1]);
    expect(after.slice(1).every((s, i) => s === before[i])).toBe(true);
    index.update([movement({ type: "despesa", qty: null, value: 1, date: now }), ...sold.movements], sold.salePayments);
    expect(index.salesHistory).toBe(after);
  });

  it("gives a sale its payment when it arrives with the older rows, keeping its place", () => {
    const index = new SalesIndex(recent.movements, recent.salePayments);
    const late = index.salesHistory.find((s) => s.id === "s-late-pay")!;
    expect(late.payments.map((p) => p.value)).toEqual([10]);
    const merged = withOlder(recent, older);
    index.update(merged.movements, merged.salePayments);
    const after = index.salesHistory.find((s) => s.id === "s-late-pay")!;
    expect(after.payments.map((p) => p.value)).toEqual([10, 3.2]);
    expect(index.salesHistory.indexOf(after)).toBe(index.salesHistory.findIndex((s) => s.id === "s-late-pay"));
    expect(firstLineOf(merged, "s-split")).toBe(index.salesHistory.find((s) => s.id === "s-split")!.items[0]);
  });
});

describe("a sale's instant", () => {
  it("is its newest line's, parsed once for both; a record of another date keeps its own", () => {
    const line = movement({ id: "l1", saleId: "s1", date: "2026-03-31T23:30:00.000-03:00" });
    const [sale] = salesHistory([line], []);
    expect(rowTime(sale)).toBe(Date.parse(line.date));
    const other = withTimeOf({ date: "2026-04-01T10:00:00.000Z" }, line);
    expect(rowTime(other)).toBe(Date.parse("2026-04-01T10:00:00.000Z"));
  });
});

describe("older sales made ahead", () => {
  /**
   * The index on `start`, then `meanwhile` (sales recorded or cancelled while the older rows were read), then
   * the older rows made ahead in slices and appended: the same sales as made anew, with the sales held kept.
   */
  async function appendAhead(start: Lists, meanwhile: Lists[], olderRows: Lists, way: "kept" | "rebuilt") {
    const index = new SalesIndex(start.movements, start.salePayments);
    let last = start;
    for (const step of meanwhile) {
      index.update(step.movements, step.salePayments);
      last = step;
    }
    await prepareOlderSales(olderRows.movements, olderRows.salePayments);
    const runs = [olderRows.movements, olderRows.salePayments];
    const parts = olderSales.take(runs)!;
    olderSales.hold(runs, parts);
    const before = index.salesHistory;
    const merged = withOlder(last, olderRows);
    index.update(merged.movements, merged.salePayments);
    expectSame(index.salesHistory, merged);
    expectSame(before, last);
    const held = new Map(before.map((s) => [s.id, s]));
    const same = index.salesHistory.filter((s) => held.has(s.id) && isDeepStrictEqual(held.get(s.id), s));
    // The sales made ahead are the ones listed.
    // The sales made ahead are listed as made, but those merged into a sale held and those with payment rows held.
    const paidBefore = new Set(last.salePayments.map((p) => p.saleId));
    const expected = parts.sales.filter((s) => !held.has(s.id) && !paidBefore.has(s.id));
    if (way === "kept") expect(same.every((s) => s === held.get(s.id)) && expected.every((s) => index.salesHistory.includes(s))).toBe(true);
    else expect(same.some((s) => s === held.get(s.id))).toBe(false);
    // Taken by that update: none is left for a later one.
    expect(olderSales.take([olderRows.movements, olderRows.salePayments])).toBeUndefined();
  }

  const recordedMeanwhile = withSale(recent, counter);
  it.each([
    ["older rows, a sale's payment older than the cut", recent, [], older, "kept"],
    ["a sale recorded meanwhile", recent, [recordedMeanwhile], older, "kept"],
    ["a sale recorded and another cancelled meanwhile", recent, [recordedMeanwhile, without(recordedMeanwhile, "s-now")], older, "kept"],
    ["an older line of a sale listed", recentBoth, [], olderBoth, "kept"],
    ["rows newer than listed sales, placed among them", recent, [], counter, "kept"],
    ["older payment rows only", recent, [], { movements: [], salePayments: older.salePayments }, "kept"],
    ["onto an empty list", { movements: [], salePayments: [] }, [], older, "kept"],
    ["a line newer than its listed sale's lines", recentBoth, [], { movements: [movement({ saleId: "s-both", productId: "gelo", qty: 1, value: 1, date: now })], salePayments: [] }, "rebuilt"],
  ] as [string, Lists, Lists[], Lists, "kept" | "rebuilt"][])("%s equals salesHistory made anew", (_, start, meanwhile, olderRows, way) =>
    appendAhead(start, meanwhile, olderRows, way));

  it("is left for another run of rows", async () => {
    await prepareOlderSales(older.movements, older.salePayments);
    const index = new SalesIndex(recent.movements, recent.salePayments);
    const other = withOlder(recent, { movements: older.movements.slice(1), salePayments: older.salePayments });
    index.update(other.movements, other.salePayments);
    expectSame(index.salesHistory, other);
    expect(olderSales.take([older.movements, older.salePayments])).toBeDefined();
    olderSales.release();
  });
});

describe("recent sales made ahead", () => {
  it.each([
    ["the recent rows", recent],
    ["the whole shop", base],
    ["no rows", { movements: [], salePayments: [] }],
  ] as [string, Lists][])("%s: an index made on exactly those lists takes them and equals salesHistory made anew", async (_, lists) => {
    await prepareOlderSales(lists.movements, lists.salePayments);
    const parts = olderSales.take([lists.movements, lists.salePayments])!;
    olderSales.hold([lists.movements, lists.salePayments], parts);
    const index = new SalesIndex(lists.movements, lists.salePayments);
    expectSame(index.salesHistory, lists);
    expect(index.salesHistory).toBe(parts.sales);
    expect(olderSales.take([lists.movements, lists.salePayments])).toBeUndefined();
    // Kept up to date from there like an index made anew.
    const next = withSale(lists, counter);
    index.update(next.movements, next.salePayments);
    expectSame(index.salesHistory, next);
  });

  it("are left for an index on other lists, which is made anew", async () => {
    await prepareOlderSales(recent.movements, recent.salePayments);
    const other = without(recent, "s-now");
    const index = new SalesIndex(other.movements, other.salePayments);
    expectSame(index.salesHistory, other);
    expect(olderSales.take([recent.movements, recent.salePayments])).toBeDefined();
  });

  it.each([
    ["a sale recorded in front of them", withSale(recent, counter), recent],
    ["the older history read behind the recent one", withOlder(recent, older), older],
  ] as [string, Lists, Lists][])("are taken by an index on lists that end with them, %s, which equals salesHistory made anew", async (_, lists, run) => {
    await prepareOlderSales(run.movements, run.salePayments);
    const parts = olderSales.take([run.movements, run.salePayments])!;
    olderSales.hold([run.movements, run.salePayments], parts);
    const index = new SalesIndex(lists.movements, lists.salePayments);
    expectSame(index.salesHistory, lists);
    expect(olderSales.take([run.movements, run.salePayments])).toBeUndefined();
    expect(parts.sales.filter((sale) => index.salesHistory.includes(sale)).length).toBeGreaterThan(0);
  });
});
