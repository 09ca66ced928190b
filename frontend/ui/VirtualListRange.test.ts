import { Virtualizer, type Range } from "@tanstack/react-virtual";
import { describe, expect, it } from "vitest";
import { mountedIndexes, overscanRows, placeRows } from "./VirtualListRange";

const span = (from: number, to: number) => Array.from({ length: to - from + 1 }, (_, i) => from + i);

/** The rows a list of `count` rows 40 px tall mounts in a view 400 px tall scrolled to `offset`, `kept` focused. */
function mounted(count: number, offset: number, kept: number): number[] {
  const view = {} as Element;
  const list = new Virtualizer<Element, Element>({
    count,
    getScrollElement: () => view,
    estimateSize: () => 40,
    overscan: overscanRows,
    rangeExtractor: (range) => mountedIndexes(range, kept),
    scrollToFn: () => {},
    observeElementRect: (_, changed) => changed({ width: 800, height: 400 }),
    observeElementOffset: (_, changed) => changed(offset, false),
  });
  list._willUpdate();
  return list.getVirtualIndexes();
}

describe("the rows mounted for a scroll offset", () => {
  it.each([
    // offset, focused row, mounted rows: the ten in view, eight more either side, the focused one and its neighbours
    { offset: 0, kept: -1, rows: span(0, 17) },
    { offset: 4000, kept: -1, rows: span(92, 117) },
    { offset: 4020, kept: -1, rows: span(92, 118) },
    { offset: 196_000, kept: -1, rows: span(4892, 4917) },
    { offset: 199_600, kept: -1, rows: span(4982, 4999) },
    { offset: 0, kept: 3999, rows: [...span(0, 17), 3998, 3999, 4000] },
    { offset: 0, kept: 18, rows: span(0, 19) },
    { offset: 0, kept: 10, rows: span(0, 17) },
    { offset: 159_960, kept: 0, rows: [0, 1, ...span(3991, 4016)] },
    { offset: 196_000, kept: 4999, rows: [...span(4892, 4917), 4998, 4999] },
    { offset: 199_600, kept: 4999, rows: span(4982, 4999) },
    { offset: 0, kept: 5000, rows: span(0, 17) },
  ])("at $offset px, row $kept focused", ({ offset, kept, rows }) => {
    expect(mounted(5000, offset, kept)).toEqual(rows);
  });

  it("mounts a list shorter than the view whole, the focused row within it", () => {
    const range: Range = { startIndex: 0, endIndex: 2, overscan: overscanRows, count: 3 };
    expect(mountedIndexes(range, 2)).toEqual([0, 1, 2]);
  });
});

describe("the space the unmounted rows of a table take", () => {
  it.each([
    { name: "the first rows", rows: [{ index: 0, start: 0, end: 40 }, { index: 1, start: 40, end: 90 }], total: 400, placed: [0, 0], after: 310 },
    { name: "rows further down", rows: [{ index: 5, start: 200, end: 240 }, { index: 6, start: 240, end: 280 }], total: 400, placed: [200, 0], after: 120 },
    { name: "a focused row far below", rows: [{ index: 0, start: 0, end: 40 }, { index: 9, start: 360, end: 400 }], total: 400, placed: [0, 320], after: 0 },
    { name: "no row", rows: [], total: 0, placed: [], after: 0 },
  ])("$name", ({ rows, total, placed, after }) => {
    const laid = placeRows(rows, total);
    expect(laid.placed.map((r) => r.spaceBefore)).toEqual(placed);
    expect(laid.placed.map((r) => r.index)).toEqual(rows.map((r) => r.index));
    expect(laid.spaceAfter).toBe(after);
  });
});
