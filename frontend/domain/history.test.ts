import { afterEach, describe, expect, it } from "vitest";
import { checkOlderRows, periodNeedsWholeHistory, recentHistoryStart, withOlderRows } from "./history";

const originalTz = process.env.TZ;
afterEach(() => {
  process.env.TZ = originalTz;
});

describe("the recent history's first instant", () => {
  it.each([
    // São Paulo keeps UTC−3 all year: local midnight 60 days back is 03:00 UTC.
    ["America/Sao_Paulo", "2026-12-16T23:30:00-03:00", "2026-10-17T03:00:00.000Z"],
    ["America/Sao_Paulo", "2026-12-17T00:10:00-03:00", "2026-10-18T03:00:00.000Z"],
    // 22:30 in São Paulo is already the next day in UTC: the local day counts.
    ["America/Sao_Paulo", "2027-01-01T01:30:00.000Z", "2026-11-01T03:00:00.000Z"],
    ["America/Sao_Paulo", "2026-03-01T12:00:00-03:00", "2025-12-31T03:00:00.000Z"],
    ["America/Manaus", "2026-06-30T23:59:00-04:00", "2026-05-01T04:00:00.000Z"],
    ["UTC", "2026-12-16T23:30:00Z", "2026-10-17T00:00:00.000Z"],
  ])("in %s at %s is %s", (tz, now, start) => {
    process.env.TZ = tz;
    expect(new Date(recentHistoryStart(Date.parse(now))).toISOString()).toBe(start);
  });
});

describe("which periods need the whole history", () => {
  process.env.TZ = "America/Sao_Paulo";
  const now = Date.parse("2026-12-16T10:00:00-03:00");
  it.each([
    ["hoje", "", "", false],
    ["7d", "", "", false],
    // Compared with the 30 days before it: 60 days back, still inside.
    ["30d", "", "", false],
    ["tudo", "", "", true],
    ["custom", "", "", true],
    ["custom", "2026-10-17", "", false],
    ["custom", "2026-10-16", "", true],
    ["custom", "2026-10-16", "2026-10-20", true],
    // 21 days compared with the 21 before them reach back 42 days.
    ["custom", "2026-11-25", "2026-12-15", false],
    // 31 days compared with the 31 before them reach back 62 days.
    ["custom", "2026-11-15", "2026-12-15", true],
    // A from-date in the future: nothing older is read.
    ["custom", "2027-01-10", "", false],
  ])("%s from %s to %s: %s", (period, customFrom, customTo, needs) => {
    process.env.TZ = "America/Sao_Paulo";
    expect(periodNeedsWholeHistory({ period, customFrom, customTo }, now)).toBe(needs);
  });
});

describe("the older history after what memory holds", () => {
  it("keeps a row written or changed meanwhile and adds each older row once", () => {
    const current = [
      { id: "new-sale", value: 30 },
      { id: "recent", value: 10 },
      { id: "edited", value: 99 },
    ];
    const older = [
      { id: "edited", value: 1 },
      { id: "old-1", value: 5 },
      { id: "old-2", value: 6 },
    ];
    expect(withOlderRows(current, older)).toEqual([...current, { id: "old-1", value: 5 }, { id: "old-2", value: 6 }]);
    expect(withOlderRows([], older)).toEqual(older);
    expect(withOlderRows(current, [])).toEqual(current);
  });

  it("looks up, when the rows are set, only what memory gained since they were checked", async () => {
    const recent = { id: "recent", value: 10 };
    const edited = { id: "edited", value: 2 };
    const cancelled = { id: "cancelled", value: 3 };
    const older = [{ id: "edited", value: 1 }, { id: "cancelled", value: 3 }, { id: "old-1", value: 5 }, { id: "old-2", value: 6 }];
    const checked = await checkOlderRows([recent, edited, cancelled], older);
    expect(checked.rows.map((r) => r.id)).toEqual(["old-1", "old-2"]);
    // Nothing changed meanwhile: the older rows follow as checked.
    expect(withOlderRows(checked.checked, checked).map((r) => r.id)).toEqual(["recent", "edited", "cancelled", "old-1", "old-2"]);
    // Meanwhile a sale was made, a row edited, a sale cancelled and an older row written again.
    const now = [{ id: "new-sale", value: 30 }, recent, { id: "edited", value: 99 }, { id: "old-2", value: 60 }];
    expect(withOlderRows(now, checked)).toEqual([...now, { id: "old-1", value: 5 }]);
  });
});
