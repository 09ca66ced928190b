// Which axis labels are drawn, from their estimated widths (no canvas here:
// 0.6 em a character, so a "dd/mm" label at 11 px is 33 px wide).
import { describe, expect, it } from "vitest";
import { categoryTicks, drawsLabel, labelPlan } from "./chartTicks";

const days = (n: number) => Array.from({ length: n }, (_, i) => `${String(i + 1).padStart(2, "0")}/11`);
const drawn = (labels: readonly string[], width: number) => {
  const plan = labelPlan(labels, width, 11);
  return labels.flatMap((label, i) => (drawsLabel(i, labels.length, plan) ? [label] : []));
};

describe("axis labels", () => {
  it.each([
    // 31 days on a wide axis: every label, but the one before the last, which the last (drawn inside the axis) would cover.
    ["a month on 1,150 px", days(31), 1150, { step: 1, count: 30, lastTwo: ["29/11", "31/11"] }],
    // Half the room: every other label counted back from the last, the one before the last left out again.
    ["a month on 600 px", days(31), 600, { step: 2, count: 15, lastTwo: ["27/11", "31/11"] }],
    // Room enough past the last: nothing left out beside the step.
    ["a week on 700 px", days(7), 700, { step: 1, count: 7, lastTwo: ["06/11", "07/11"] }],
    // An axis not laid out yet has no width: every label, as the chart draws again once it has one.
    ["an axis without width", days(5), 0, { step: 1, count: 5, lastTwo: ["04/11", "05/11"] }],
    ["one label", days(1), 300, { step: 1, count: 1, lastTwo: ["01/11"] }],
  ])("%s", (_name, labels, width, expected) => {
    const shown = drawn(labels, width);
    expect({ step: labelPlan(labels, width, 11).step, count: shown.length, lastTwo: shown.slice(-2) }).toEqual(expected);
  });

  it("a thousand days on a chart's width keep labels apart", () => {
    const labels = days(1095);
    const plan = labelPlan(labels, 1150, 11);
    const spacing = 1150 / (labels.length - 1);
    const widest = Math.max(...labels.map((l) => l.length)) * 0.6 * 11 + 5;
    expect(plan.step * spacing).toBeGreaterThanOrEqual(widest);
    expect((plan.step - 1) * spacing).toBeLessThan(widest);
  });

  it("a category axis is given the keys of the labels drawn, and none before it has a width", () => {
    const labels = days(31);
    const keys = labels.map((_, i) => 1000 + i);
    expect(categoryTicks(keys, labels, 600, 11)).toEqual(keys.filter((_, i) => (30 - i) % 2 === 0 && i !== 28));
    expect(categoryTicks(keys, labels, 0, 11)).toEqual([]);
  });
});
