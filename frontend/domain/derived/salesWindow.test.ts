import { describe, expect, it } from "vitest";
import { keptCancellations, type CancellationFigures } from "./salesInsights";
import { keptSplit, splitByWindow, type HistoryWindow } from "./salesWindow";

const sale = (id: string, date: string) => ({ id, date });
const a = sale("a", "2026-03-30T12:00:00.000Z");
const b = sale("b", "2026-03-20T12:00:00.000Z");
const c = sale("c", "2026-02-20T12:00:00.000Z");
const old = sale("old", "2025-01-01T12:00:00.000Z");
const day = 86_400_000;
const now = Date.parse("2026-03-31T12:00:00.000Z");
const window30 = (at: number): HistoryWindow => ({ start: at - 30 * day, end: at, previous: { start: at - 60 * day, end: at - 30 * day } });
const held = splitByWindow([a, b, c], window30(now));

describe("keptSplit", () => {
  it.each([
    ["older sales read behind, the clock a few seconds on", [a, b, c, old], window30(now + 5_000), true],
    ["the same list again", [a, b, c], window30(now), true],
    ["a sale recorded", [sale("n", "2026-03-31T12:00:01.000Z"), a, b, c], window30(now + 2_000), false],
    ["a sale cancelled", [a, c], window30(now), false],
    ["a sale leaving the window as the clock moves", [a, b, c], window30(Date.parse(c.date) + 60 * day + 1), false],
    ["a sale replaced by an equal copy", [{ ...a }, b, c], window30(now), false],
    ["the same sales in another order", [b, a, c], window30(now), false],
  ] as const)("%s: kept %s", (_, list, window, kept) => {
    const next = splitByWindow(list, window);
    const answer = keptSplit(held, next);
    expect(answer).toBe(kept ? held : next);
    // Either way the answer holds the window's sales.
    expect(answer.current).toEqual(next.current);
    expect(answer.previous).toEqual(next.previous);
  });

  it("answers the split made when none was held", () => {
    expect(keptSplit(null, held)).toBe(held);
  });
});

describe("keptCancellations", () => {
  const figures: CancellationFigures = { count: 2, value: 42, reasons: [{ reason: "Desistiu", count: 2, value: 42 }] };
  it.each([
    ["equal figures", { count: 2, value: 42, reasons: [{ reason: "Desistiu", count: 2, value: 42 }] }, true],
    ["another count", { ...figures, count: 3 }, false],
    ["another value", { ...figures, value: 42.01 }, false],
    ["another reason", { ...figures, reasons: [{ reason: "Erro", count: 2, value: 42 }] }, false],
    ["a reason more", { ...figures, reasons: [...figures.reasons, { reason: "Erro", count: 0, value: 0 }] }, false],
  ] as [string, CancellationFigures, boolean][])("%s: kept %s", (_, next, kept) => {
    expect(keptCancellations(figures, next)).toBe(kept ? figures : next);
  });
});
