import { describe, expect, it } from "vitest";
import { colors } from "./colors";
import { deltaBadgeText, isGoodChange } from "./DeltaBadge";
import { comparisonView, toneColor } from "./KpiCard";

describe("KpiCard comparison", () => {
  it.each([
    [{ pct: 12.4, label: "mês" }, { up: true, text: "+12%", good: true }],
    [{ pct: 0, label: "mês" }, { up: true, text: "+0%", good: true }],
    [{ pct: -12.4, label: "mês" }, { up: false, text: "-12%", good: false }],
    [{ pct: -12.4, label: "mês", invert: true }, { up: false, text: "-12%", good: true }],
    [{ pct: 0, label: "mês", invert: true }, { up: true, text: "+0%", good: true }],
    [{ pct: 7.6, label: "mês", invert: true }, { up: true, text: "+8%", good: false }],
    [{ pct: -0.3, label: "mês" }, { up: false, text: "0%", good: false }],
  ])("%j", (comparison, view) => {
    expect(comparisonView(comparison)).toEqual(view);
  });

  it.each([
    ["good", colors.sage],
    ["bad", colors.red],
    ["neutral", colors.brass],
    [undefined, colors.brass],
  ])("tone %s", (tone, color) => {
    expect(toneColor(tone)).toBe(color);
  });
});

describe("DeltaBadge", () => {
  it.each([
    [-12.4, true, "12%", true],
    [-12.4, false, "12%", false],
    [12.5, false, "13%", true],
    [-12.5, false, "13%", false],
    [0, false, "0%", true],
    [0, true, "0%", true],
    [3, true, "3%", false],
  ])("%s (invert %s) → %s, good %s", (pct, invert, text, good) => {
    expect(deltaBadgeText(pct)).toBe(text);
    expect(isGoodChange(pct, invert)).toBe(good);
  });
});
