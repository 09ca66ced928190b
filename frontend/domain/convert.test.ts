import { describe, expect, it } from "vitest";
import {
  activeFlag,
  asPassed,
  blankToNull,
  jsonText,
  missingToNull,
  nowIso,
  numberOrNull,
  parseJson,
  roundMillionth,
  setFlag,
} from "./convert";

describe("write-side conversion rules", () => {
  // value, as passed, blank to NULL, missing to NULL, number or NULL
  it.each([
    [undefined, null, null, null, null],
    [null, null, null, null, null],
    ["", "", null, "", null],
    [0, 0, null, 0, 0],
    [false, false, null, false, 0],
    ["abc", "abc", "abc", "abc", null],
    ["12,5", "12,5", "12,5", "12,5", null],
    ["12.5", "12.5", "12.5", "12.5", 12.5],
    [7, 7, 7, 7, 7],
    [-3, -3, -3, -3, -3],
  ])("%j", (value, passed, blank, missing, number) => {
    expect(asPassed(value)).toBe(passed);
    expect(blankToNull(value)).toBe(blank);
    expect(missingToNull(value)).toBe(missing);
    expect(numberOrNull(value)).toBe(number);
  });

  it.each([
    [true, 1, 1],
    [false, 0, 0],
    [undefined, 1, 0],
    [null, 1, 0],
    [1, 1, 1],
    [0, 1, 0],
  ])("flag %j: active %s, set %s", (value, active, set) => {
    expect(activeFlag(value)).toBe(active);
    expect(setFlag(value)).toBe(set);
  });

  it("writes compact JSON keeping the caller's key order", () => {
    expect(jsonText([{ lotId: "a", qty: 2, expiryDate: null }])).toBe('[{"lotId":"a","qty":2,"expiryDate":null}]');
    expect(jsonText({ z: 1, a: [1, 2] })).toBe('{"z":1,"a":[1,2]}');
    expect(jsonText(undefined)).toBeNull();
  });

  it("stamps instants as UTC ISO text with milliseconds", () => {
    expect(nowIso()).toMatch(/^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}\.\d{3}Z$/);
  });

  it("rounds to the millionth, a half upwards", () => {
    expect(roundMillionth(3 - 2.9999995)).toBe(0.000001);
    expect(roundMillionth(0.1 + 0.2)).toBe(0.3);
    expect(roundMillionth(-0.0000004)).toBe(-0);
  });
});

describe("parseJson", () => {
  it.each([
    ['["sales"]', [], ["sales"]],
    ['{"a":1}', null, { a: 1 }],
    ["", [], []],
    [null, "fallback", "fallback"],
    [undefined, 0, 0],
    ["{", [], []],
    ["not json", { x: 1 }, { x: 1 }],
  ])("%j (fallback %j)", (text, fallback, expected) => {
    expect(parseJson(text, fallback)).toEqual(expected);
  });
});
