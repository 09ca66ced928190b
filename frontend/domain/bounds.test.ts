import { describe, expect, it } from "vitest";
import {
  amountAboveLimitText,
  amountRefusal,
  birthdayRefusal,
  dateRefusal,
  datesRefusal,
  invalidBirthdayText,
  invalidDateText,
} from "./bounds";

describe("dateRefusal", () => {
  it.each([
    ["0001-01-01", invalidDateText],
    ["1999-12-31", invalidDateText],
    ["2000-01-01", null],
    ["2026-12-16", null],
    ["2100-12-31", null],
    ["2101-01-01", invalidDateText],
    ["20266-12-16", invalidDateText],
    ["275760-09-13", invalidDateText],
    ["2026-02-30", invalidDateText],
    ["2026-13-01", invalidDateText],
    ["2025-02-29", invalidDateText],
    ["2028-02-29", null],
    ["", invalidDateText],
    ["16/12/2026", invalidDateText],
  ])("day %s", (day, refusal) => {
    expect(dateRefusal(day)).toBe(refusal);
  });

  it.each([
    // What the expense form makes of the days typed: local noon as an instant.
    [new Date(2026, 11, 16, 12).toISOString(), null],
    [new Date(2100, 11, 31, 12).toISOString(), null],
    ["+020266-12-16T15:00:00.000Z", invalidDateText],
    ["1901-01-01T12:00:00.000Z", invalidDateText],
    ["2026-12-16Tnoon", invalidDateText],
  ])("instant %s", (instant, refusal) => {
    expect(dateRefusal(instant)).toBe(refusal);
  });

  it("passes empty dates and stops at the first one refused", () => {
    expect(datesRefusal([null, undefined, "", "2026-01-10"])).toBeNull();
    expect(datesRefusal(["2026-01-10", "2101-01-01"])).toBe(invalidDateText);
  });
});

describe("birthdayRefusal", () => {
  const now = new Date(2026, 11, 16, 9);
  it.each([
    ["1950-05-20", null],
    ["1900-01-01", null],
    ["1899-12-31", invalidBirthdayText],
    ["2026-12-16", null],
    ["2026-12-17", invalidBirthdayText],
    ["275760-09-13", invalidBirthdayText],
    ["0001-01-01", invalidBirthdayText],
    ["1950-02-30", invalidBirthdayText],
  ])("%s", (day, refusal) => {
    expect(birthdayRefusal(day, now)).toBe(refusal);
  });
});

describe("amountRefusal", () => {
  it.each([
    [999999999.99, null],
    [-999999999.99, null],
    [0, null],
    [59.9, null],
    ["12.5", null],
    [null, null],
    ["", null],
    [1e9, amountAboveLimitText],
    [999999999.991, amountAboveLimitText],
    [1e308, amountAboveLimitText],
    [-1e9, amountAboveLimitText],
    [Infinity, amountAboveLimitText],
    [-Infinity, amountAboveLimitText],
    ["1e400", amountAboveLimitText],
    // Not a number: the action's own words refuse it.
    [NaN, null],
    ["abc", null],
  ])("%s", (value, refusal) => {
    expect(amountRefusal(value)).toBe(refusal);
  });
});
