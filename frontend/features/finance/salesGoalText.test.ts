import { describe, expect, it } from "vitest";
import { goalFromText, initialGoalText } from "./salesGoalText";

describe("the sales goal's text", () => {
  it("starts from the current goal, or empty without one", () => {
    expect([initialGoalText(15000), initialGoalText(1234.5), initialGoalText(0)]).toEqual(["15000,00", "1234,50", ""]);
  });

  it.each([
    ["", null], ["  ", null], ["0", null], ["-5", null], ["abc", null], ["Infinity", null], ["15000", 15000], ["0.01", 0.01],
    ["15.000,00", 15000], ["0,5", 0.5], ["4,2x", null], ["0,004", null],
  ])("%j saves %j", (text, target) => {
    expect(goalFromText(text)).toBe(target);
  });
});
