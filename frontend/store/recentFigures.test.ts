// The figures over the newest records, as the root derives them while the
// older history is out and once it is in: whole at once only when what they
// read lies inside the recent history, and then the same as over every list.
process.env.TZ = "America/Sao_Paulo";
import { describe, expect, it } from "vitest";
import { recentHistoryStart } from "../domain/history";
import { DerivedCache } from "../domain/derived/memo";
import { saleLinesOf } from "../domain/derived/saleLines";
import { movement } from "../domain/derived/testing/records";
import { MemoryStorage } from "../testing/memoryStorage";
import { initialState } from "./state";
import { derivedValues, type DerivedInputs } from "./useDerivedValues";

const NOW = Date.parse("2026-03-18T15:00:00-03:00");
const HOUR = 3_600_000;
const at = (hoursAgo: number) => new Date(NOW - hoursAgo * HOUR).toISOString();

// Newest first, as the root holds them; the older history behind the recent one.
const recent = [
  movement({ date: at(1), saleId: "s3", value: 30 }),
  movement({ date: at(2), type: "despesa", value: 5 }),
  movement({ date: at(30), saleId: "s2", value: 20 }),
];
const older = [movement({ date: at(24 * 90), saleId: "s1", value: 10 })];

function derived(historyLoaded: boolean) {
  const inputs = { ...initialState(new MemoryStorage(), new Date(NOW)), movements: historyLoaded ? [...recent, ...older] : recent, historyLoaded } as DerivedInputs;
  return derivedValues(inputs, new DerivedCache(), () => NOW);
}

const edge = recentHistoryStart(NOW);

describe("the newest movements", () => {
  it.each([
    [2, false, recent.slice(0, 2)],
    [3, false, recent],
    // The recent history holds fewer: an older one may belong among them.
    [4, false, null],
    [4, true, [...recent, ...older]],
    [40, true, [...recent, ...older]],
  ])("%i of them with the history in: %s", (count, loaded, expected) => {
    const figure = derived(loaded).newestMovements(count);
    expect(figure).toEqual(expected === null ? { whole: false } : { whole: true, value: expected });
  });

  it("are the same figure while the lists are, so a screen keeps what it drew", () => {
    const d = derived(false);
    expect(d.newestMovements(2)).toBe(d.newestMovements(2));
  });
});

describe("the sale lines since an instant", () => {
  it.each([
    ["the last day", NOW - 24 * HOUR, false, [recent[0]]],
    ["the recent history's first instant", edge, false, [recent[0], recent[2]]],
    ["an instant before it", edge - 1, false, null],
    ["an instant before it, the history in", edge - 1, true, [recent[0], recent[2]]],
    ["a hundred days back, the history in", NOW - 100 * 24 * HOUR, true, saleLinesOf([...recent, ...older])],
    ["the last day, the history in", NOW - 24 * HOUR, true, [recent[0]]],
  ])("%s", (_name, instant, loaded, expected) => {
    expect(derived(loaded).saleLinesSince(instant)).toEqual(expected === null ? { whole: false } : { whole: true, value: expected });
  });
});
