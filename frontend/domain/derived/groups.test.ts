// The pairs that groups hold together, counted at once or in slices.
import { describe, expect, it } from "vitest";
import { KeptPairs, RepeatedPairs } from "./groups";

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
    pairs.took([
      [[], ["c", "d"]],
      [[], ["d", "c"]],
    ]);
    expect(sorted(pairs)).toEqual(sorted(new RepeatedPairs(more, holdingIn(more))));
    expect(sorted(pairs)).toContainEqual(["c", "d", 2]);
  });
});

describe("KeptPairs", () => {
  const ids = (group: readonly string[]) => [...new Set(group)];
  /** Pairs kept over `start` and as many groups again that share no id with the steps, `together` and the counts from the rows counted. */
  function kept(start: string[][], unrelated: number) {
    let list = [...start, ...Array.from({ length: unrelated }, (_, i) => [`p${i}`, `q${i % 7}`, `r${i % 11}`])];
    const work = { together: 0, counts: 0 };
    const pairs = new KeptPairs(
      () => (work.counts += 1, list),
      ids,
      (first, second) => (work.together += 1, holdingIn(list)(first, second)),
    );
    const change = (next: string[][], before: string[][], after: string[][]) => {
      pairs.taking(false);
      list = next;
      for (const group of before) pairs.changed(ids(group), []);
      for (const group of after) pairs.changed([], ids(group));
    };
    return {
      pairs,
      work,
      list: () => list,
      add: (...groups: string[][]) => change([...list, ...groups], [], groups),
      remove: (group: readonly string[]) => change(list.filter((g) => g !== group), [list.find((g) => g === group)!], []),
    };
  }
  const fresh = (list: string[][]) => [...new RepeatedPairs(list.map(ids), holdingIn(list)).pairs()].sort();
  const [abc, , , , , , ef] = groups;

  // Each step: what it does, and how many pairs it holds that no group held twice before (each counted once by `together`).
  it.each<[string, (shop: ReturnType<typeof kept>) => void, number]>([
    ["a sale of pairs already repeated", (shop) => shop.add(["c", "b", "a", "b"]), 0],
    ["a sale holding a pair one sale held before", (shop) => shop.add(["e", "a", "z"]), 3],
    ["two sales at once holding the same new pair", (shop) => shop.add(["x", "y"], ["y", "x"]), 1],
    ["a sale cancelled", (shop) => shop.remove(abc), 0],
    ["a sale cancelled whose pair then repeats no more", (shop) => shop.remove(ef), 0],
    ["a sale added then cancelled", (shop) => (shop.add(["a", "e"]), shop.remove(shop.list().at(-1)!)), 0],
    // Seven pairs new to the shop, each counted once when the changes held are first taken.
    ["more sales than the changes held, the pairs not asked for meanwhile", (shop) => Array.from({ length: 1100 }, (_, i) => shop.add(["a", `n${i % 3}`, "x"])), 7],
  ])("%s: the pairs equal a count anew, the work that of the sale whatever the history", (_, step, firstSeen) => {
    for (const unrelated of [0, 2000]) {
      const shop = kept(groups, unrelated);
      shop.pairs.get();
      step(shop);
      expect([...shop.pairs.get().pairs()].sort()).toEqual(fresh(shop.list()));
      expect(shop.work).toEqual({ together: firstSeen, counts: 1 });
    }
  });

  it.each<[string, (shop: ReturnType<typeof kept>) => void, number]>([
    ["a sale recorded meanwhile", (shop) => shop.add(["a", "f"]), 1],
    ["a sale recorded and one cancelled meanwhile", (shop) => (shop.add(["a", "f"], ["b", "c"]), shop.remove(abc)), 1],
    ["many rows taken meanwhile", (shop) => (shop.pairs.taking(true), shop.add(["a", "f"])), 2],
  ])("counted ahead, %s: the pairs equal a count anew", async (_, meanwhile, counts) => {
    const shop = kept(groups, 50);
    const ahead = shop.pairs.prepare(4);
    meanwhile(shop);
    await ahead;
    expect([...shop.pairs.get().pairs()].sort()).toEqual(fresh(shop.list()));
    // The work ahead is kept unless the change was one counted anew.
    expect(shop.work.counts).toBe(counts);
  });
});
