import { describe, expect, it } from "vitest";
import { animatedValueAt, animationTarget, easeOutCubic } from "./useAnimatedNumber";

describe("animated number", () => {
  it.each([
    [0, 0],
    [0.5, 0.875],
    [1, 1],
  ])("easeOutCubic(%s) = %s", (p, e) => {
    expect(easeOutCubic(p)).toBeCloseTo(e, 12);
  });

  it("eases out from the start to exactly the target", () => {
    expect(animatedValueAt(100, 300, 0, 700)).toBe(100);
    expect(animatedValueAt(100, 300, 350, 700)).toBeCloseTo(275, 9);
    expect(animatedValueAt(0.1, 0.3, 700, 700)).toBe(0.3);
    expect(animatedValueAt(0.1, 0.3, 5000, 700)).toBe(0.3);
    // A frame stamped before the start counts as the start.
    expect(animatedValueAt(100, 300, -4, 700)).toBe(100);
    // Halfway the eased curve is past the straight line, on the way down too.
    expect(animatedValueAt(300, 100, 350, 700)).toBeLessThan(200);
  });

  it("a duration of zero jumps to the target", () => {
    expect(animatedValueAt(5, 9, 0, 0)).toBe(9);
  });

  it.each([
    [1500, 1500],
    ["42.5", 42.5],
    ["abc", 0],
    [undefined, 0],
    [null, 0],
  ])("the target of %j is %s", (value, target) => {
    expect(animationTarget(value)).toBe(target);
  });
});
