process.env.TZ = "America/Sao_Paulo";
import { describe, expect, it } from "vitest";
import type { Movement } from "../records";
import { DayIndex } from "./dayIndex";
import { inWindow } from "./period";
import { FIXTURE_NOW, fixtureShop } from "./testing/shopFixture";
import { movement } from "./testing/records";

const DAY = 86_400_000;
const base = fixtureShop().movements;
const windows = [
  { start: 0, end: Infinity },
  { start: FIXTURE_NOW - DAY, end: Infinity },
  { start: FIXTURE_NOW - 30 * DAY, end: FIXTURE_NOW },
  { start: new Date(2026, 0, 20).getTime(), end: new Date(2026, 1, 10, 23, 59, 59, 999).getTime() },
  { start: new Date(2026, 1, 28, 23, 0).getTime(), end: new Date(2026, 2, 1, 0, 0).getTime() },
];

const shape = (index: DayIndex<Movement>) => index.buckets().map(({ start, end, rows }) => ({ start, end, ids: rows.map((r) => r.id) }));

/** The index brought through `lists` one by one against one built from the last. */
function expectSameAsRebuilt(lists: Movement[][]) {
  const index = new DayIndex(lists[0]);
  for (const list of lists.slice(1)) index.update(list);
  const last = lists[lists.length - 1];
  expect(shape(index)).toEqual(shape(new DayIndex(last)));
  expect(index.allDated).toBe(new DayIndex(last).allDated);
  for (const window of windows) expect(index.inWindow(window)).toEqual(inWindow(last, window));
}

const sale = (id: string, date: string, lines: number) =>
  Array.from({ length: lines }, (_, i) => movement({ saleId: id, productId: "heineken", qty: 1, value: 7.9 + i, date }));
const late = new Date(FIXTURE_NOW + 60_000).toISOString();
const newSale = sale("s-new", late, 3);
const without = (list: Movement[], saleId: string) => list.filter((m) => m.saleId !== saleId);
const undated = movement({ saleId: "s-undated", productId: "gelo", qty: 1, value: 8, date: "" });

describe("DayIndex", () => {
  it.each([
    ["a sale added", [base, [...newSale, ...base]]],
    ["a sale added then cancelled", [base, [...newSale, ...base], without([...newSale, ...base], "s-new")]],
    ["two sales added, the first cancelled", [base, [...newSale, ...base], [...sale("s-2", late, 2), ...newSale, ...base], without([...sale("s-2", late, 2), ...newSale, ...base], "s-new")]],
    ["an old sale cancelled", [base, without(base, "s-split")]],
    ["the last day's records taken out", [base, base.slice(0, -1)]],
    ["an expense of last month put in front", [base, [movement({ type: "despesa", value: 10, date: "2026-02-10T12:00:00.000Z" }), ...base]]],
    ["a record changed in place", [base, base.map((m, i) => (i === 5 ? { ...m, value: 1 } : m))]],
    ["older records read later, at the end", [base.slice(0, 100), base]],
    ["from nothing", [[], base]],
    ["everything taken out", [base, []]],
    ["an undated record put in front, then taken out", [base, [undated, ...base], base]],
  ] as [string, Movement[][]][])("%s equals a rebuild", (_, lists) => expectSameAsRebuilt(lists));

  it("gives a changed day new rows, and leaves the rows it gave before as they were", () => {
    const index = new DayIndex(base);
    const before = index.buckets().map((day) => day.rows);
    const ids = before.map((rows) => rows.map((r) => r.id));
    index.update(without(base, "s-pack"));
    expect(before.map((rows) => rows.map((r) => r.id))).toEqual(ids);
    const changed = index.buckets().filter((day, i) => day.rows !== before[i]);
    expect(changed.map((day) => day.start)).toEqual([new Date(FIXTURE_NOW - 2 * DAY).setHours(0, 0, 0, 0)]);
  });

  it("adding then cancelling a sale leaves the days as they were", () => {
    const index = new DayIndex(base);
    const before = shape(index);
    index.update([...newSale, ...base]);
    expect(shape(index)[0].ids.slice(0, 3)).toEqual(newSale.map((m) => m.id));
    index.update(base);
    expect(shape(index)).toEqual(before);
  });

  it("gathers a month's last day at 23:30 into that day", () => {
    const index = new DayIndex(base);
    const feb28 = index.buckets().find((b) => b.start === new Date(2026, 1, 28).getTime());
    expect(feb28?.rows.map((r) => r.saleId)).toContain("s-feb-end");
  });
});
