// The same local-day rules on a machine set to UTC.
process.env.TZ = "UTC";
import { describe, expect, it } from "vitest";
import { movement, product } from "./derived/testing/records";
import { computeInsights, startOfDayMs } from "./insights";

// Wednesday 18 March 2026, 18:00 UTC.
const NOW = Date.parse("2026-03-18T18:00:00Z");

describe("computeInsights in UTC", () => {
  const p = product({ id: "a", qty: 100, price: 10 });
  const sale = (date: string) => movement({ productId: "a", qty: 1, value: 50, date });

  it.each<[string, string, { inQty28: boolean; bucket: number | null }]>([
    ["23:59 yesterday", "2026-03-17T23:59:00Z", { inQty28: true, bucket: 1 }],
    ["00:00 today", "2026-03-18T00:00:00Z", { inQty28: true, bucket: 0 }],
    ["22:00 today in São Paulo but tomorrow here", "2026-03-19T01:00:00Z", { inQty28: false, bucket: null }],
    ["midnight 28 days back", "2026-02-18T00:00:00Z", { inQty28: true, bucket: 28 }],
    ["a millisecond before it", "2026-02-17T23:59:59.999Z", { inQty28: false, bucket: null }],
  ])("a sale at %s", (_, date, expected) => {
    const result = computeInsights([p], [sale(date)], [], NOW);
    expect(result.forecast.length).toBe(expected.inQty28 ? 1 : 0);
    expect(result.daily.todayRevenue).toBe(expected.bucket === 0 ? 50 : 0);
    expect(result.daily.averageDailyRevenue * 28).toBeCloseTo(expected.bucket ? 50 : 0, 9);
  });

  it("startOfDayMs is the UTC midnight here", () => {
    expect(startOfDayMs(NOW)).toBe(Date.parse("2026-03-18T00:00:00Z"));
  });
});
