import { afterAll, afterEach, describe, expect, it, vi } from "vitest";
import { billDueBadge, expiryBadge } from "../ui/badges";
import { colors, marginColor, tint } from "../ui/colors";
import {
  addMonthsToDay,
  daysUntil,
  formatDateOnly,
  formatDateTime,
  formatDayMonth,
  formatMonthLabel,
  formatTime,
  monthKey,
  monthKeyOf,
} from "./dates";

const originalTz = process.env.TZ;

function inZone(tz: string, localNow?: [number, number, number, number?]) {
  process.env.TZ = tz;
  if (localNow) {
    vi.useFakeTimers({ toFake: ["Date"] });
    const [y, m, d, h = 12] = localNow;
    vi.setSystemTime(new Date(y, m - 1, d, h, 0, 0));
  }
}

/** The local day `offset` days from today, as YYYY-MM-DD. */
function dayFromToday(offset: number): string {
  const now = new Date();
  const d = new Date(now.getFullYear(), now.getMonth(), now.getDate() + offset);
  return `${d.getFullYear()}-${String(d.getMonth() + 1).padStart(2, "0")}-${String(d.getDate()).padStart(2, "0")}`;
}

afterEach(() => {
  vi.useRealTimers();
  process.env.TZ = originalTz;
});
afterAll(() => {
  process.env.TZ = originalTz;
});

const zones = ["America/Sao_Paulo", "America/Los_Angeles", "UTC", "Asia/Tokyo", "Pacific/Kiritimati"];

describe("date formatting in the local time zone", () => {
  it.each(zones)("prints a day text without shifting it (%s)", (tz) => {
    inZone(tz);
    expect(formatDateOnly("2026-03-09")).toBe("09/03/2026");
    expect(formatDateOnly("2026-12-31")).toBe("31/12/2026");
  });

  it.each([
    ["America/Sao_Paulo", "2026-12-05T00:05:00.000Z", "04/12, 21:05", "04/12", "21:05", "2026-12"],
    ["UTC", "2026-12-05T00:05:00.000Z", "05/12, 00:05", "05/12", "00:05", "2026-12"],
    ["America/Sao_Paulo", "2027-01-01T01:30:00.000Z", "31/12, 22:30", "31/12", "22:30", "2026-12"],
    ["Asia/Tokyo", "2026-02-28T16:00:00.000Z", "01/03, 01:00", "01/03", "01:00", "2026-03"],
  ])("%s: %s", (tz, instant, dateTime, dayMonth, time, month) => {
    inZone(tz);
    expect(formatDateTime(instant)).toBe(dateTime);
    expect(formatDayMonth(instant)).toBe(dayMonth);
    expect(formatTime(instant)).toBe(time);
    expect(monthKeyOf(instant)).toBe(month);
  });

  it("gives empty text for something that is not a date", () => {
    expect(formatDateTime("ontem")).toBe("");
    expect(formatDateOnly("09/03/2026")).toBe("");
  });

  it("builds month keys and labels", () => {
    expect(monthKey(new Date(2026, 2, 15))).toBe("2026-03");
    expect(monthKey(new Date(2026, 11, 1))).toBe("2026-12");
    expect(formatMonthLabel("2026-03")).toBe("março de 2026");
    expect(formatMonthLabel("2026-12")).toBe("dezembro de 2026");
  });
});

describe("addMonthsToDay", () => {
  it.each(zones)("rolls a day the month lacks over, never clamping (%s)", (tz) => {
    inZone(tz);
    expect([1, 2, 3].map((n) => addMonthsToDay("2025-01-31", n))).toEqual(["2025-03-03", "2025-03-31", "2025-05-01"]);
    expect(addMonthsToDay("2024-01-31", 1)).toBe("2024-03-02");
    expect(addMonthsToDay("2025-12-15", 1)).toBe("2026-01-15");
    expect(addMonthsToDay("2025-10-19", 0)).toBe("2025-10-19"); // a daylight-saving start at midnight in São Paulo's past rules
  });
});

describe("daysUntil", () => {
  it.each(zones)("counts whole days from today (%s)", (tz) => {
    inZone(tz, [2026, 6, 15, 23]);
    expect(daysUntil("2026-06-15")).toBe(0);
    expect(daysUntil("2026-06-14")).toBe(-1);
    expect(daysUntil("2026-06-16")).toBe(1);
    expect(daysUntil("2027-06-15")).toBe(365);
  });

  it.each([
    ["America/Los_Angeles", [2026, 3, 7], "2026-03-09", 2], // spring forward on 8 March
    ["America/Los_Angeles", [2026, 3, 8], "2026-03-09", 1],
    ["America/Los_Angeles", [2026, 10, 31], "2026-11-02", 2], // fall back on 1 November
    ["America/Sao_Paulo", [2018, 11, 3], "2018-11-05", 2], // the last Brazilian daylight saving
  ] as const)("absorbs a daylight-saving change (%s, %j → %s)", (tz, now, day, expected) => {
    inZone(tz, [...now, 0]);
    expect(daysUntil(day)).toBe(expected);
  });

  it("is NaN for a text that is not a day", () => {
    expect(daysUntil("amanhã")).toBeNaN();
  });
});

describe("badges", () => {
  it.each([
    [-2, "Venceu há 2d", colors.red],
    [0, "Vence hoje", colors.red],
    [1, "Vence em 1d", colors.brass],
    [3, "Vence em 3d", colors.brass],
    [4, "Vence em 4d", colors.mutedSoft],
    [40, "Vence em 40d", colors.mutedSoft],
  ])("bill due in %s days", (offset, label, color) => {
    inZone("America/Sao_Paulo", [2026, 3, 30]);
    expect(billDueBadge(dayFromToday(offset))).toEqual({ label, color });
  });

  it.each([
    [-2, { label: "Vencido há 2d", color: colors.red }],
    [0, { label: "Vence hoje", color: colors.red }],
    [1, { label: "Vence em 1d · crítico", color: colors.red, level: "7d" }],
    [7, { label: "Vence em 7d · crítico", color: colors.red, level: "7d" }],
    [8, { label: "Vence em 8d · atenção", color: colors.brass, level: "15d" }],
    [15, { label: "Vence em 15d · atenção", color: colors.brass, level: "15d" }],
    [16, { label: "Vence em 16d · programe promoção", color: colors.mutedSoft, level: "30d" }],
    [30, { label: "Vence em 30d · programe promoção", color: colors.mutedSoft, level: "30d" }],
    [31, null],
  ])("expiry in %s days", (offset, badge) => {
    inZone("America/Sao_Paulo", [2026, 12, 20]);
    expect(expiryBadge(dayFromToday(offset))).toEqual(badge);
  });

  it.each([null, undefined, "", "validade"])("no expiry badge for %j", (day) => {
    expect(expiryBadge(day)).toBeNull();
  });
});

describe("colours", () => {
  it.each([
    [45, colors.sage],
    [44.99, colors.brass],
    [25, colors.brass],
    [24.99, colors.red],
    [-10, colors.red],
  ])("margin %s%%", (percent, color) => {
    expect(marginColor(percent)).toBe(color);
  });

  it("tints through color-mix", () => {
    expect(tint(colors.brass, 18)).toBe("color-mix(in srgb, var(--c-brass) 18%, transparent)");
  });
});
