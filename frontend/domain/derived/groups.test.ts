// The pairs that groups hold together, counted at once or in slices.
import { describe, expect, it } from "vitest";
import { RepeatedPairs } from "./groups";

const groups = [["a", "b", "c"], ["b", "a"], ["c"], ["d", "a", "b"], [], ["c", "a"], ["e", "f"], ["f", "e", "a"], ["b", "c"]];
const holdingIn = (list: string[][]) => (first: string, second: string) => list.filter((g) => g.includes(first) && g.includes(second)).length;
const holding = holdingIn(groups);
const sorted = (pairs: RepeatedPairs) => [...pairs.pairs()].sort();

describe("RepeatedPairs", () => {
  it("counts each pair two groups or more hold", () => {
    expect(sorted(new RepeatedPairs(groups, holding))).toEqual([
      ["a", "b", 3],
      ["a", "c", 2],
      ["b", "c", 2],
      ["e", "f", 2],
    ]);
  });

  it.each([1, 2, 3, 5, 1000])("counts the same in slices of %i, in the same order", async (slice) => {
    let yields = 0;
    const pairs = await RepeatedPairs.inSlices(groups, (g) => g, holding, slice, () => (yields += 1) > 0);
    expect(pairs?.pairs()).toEqual(new RepeatedPairs(groups, holding).pairs());
    if (slice === 1) expect(yields).toBeGreaterThan(groups.length);
  });

  it("answers null once the groups change meanwhile, and keeps counting a change after it", async () => {
    let checks = 0;
    expect(await RepeatedPairs.inSlices(groups, (g) => g, holding, 2, () => (checks += 1) < 3)).toBeNull();
    const more = [...groups];
    const pairs = (await RepeatedPairs.inSlices(groups, (g) => g, holdingIn(more), 2, () => true))!;
    more.push(["c", "d"], ["d", "c"]);
    pairs.changed([], ["c", "d"]);
    pairs.changed([], ["d", "c"]);
    expect(sorted(pairs)).toEqual(sorted(new RepeatedPairs(more, holdingIn(more))));
    expect(sorted(pairs)).toContainEqual(["c", "d", 2]);
  });
});
