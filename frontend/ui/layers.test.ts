// Who takes one Escape among the open layers, opened in the order given.
import { describe, expect, it } from "vitest";
import { createLayers } from "./layers";

interface Opening {
  id: number;
  parent?: number;
  nested?: boolean;
}

function stack(openings: Opening[]) {
  const layers = createLayers();
  const closed: number[] = [];
  const removers = new Map<number, () => void>();
  for (const { id, parent = null, nested = parent !== null } of openings) {
    removers.set(id, layers.open({ id, parent, nested, onEscape: () => closed.push(id) }));
  }
  return { layers, closed, remove: (id: number) => removers.get(id)!() };
}

describe("one Escape", () => {
  it.each<[string, Opening[], number[], boolean]>([
    ["nothing open: the shell's Escape alone", [], [], false],
    ["one top-level dialog closes, and the shell's Escape follows", [{ id: 1 }], [1], false],
    ["top-level dialogs side by side all close, newest first", [{ id: 1 }, { id: 2 }, { id: 3 }], [3, 2, 1], false],
    ["a dialog opened inside the register closes alone", [{ id: 1 }, { id: 2, parent: 1 }], [2], true],
    ["the innermost of three closes alone", [{ id: 1 }, { id: 2, parent: 1 }, { id: 3, parent: 2 }], [3], true],
    ["an open list at the top level closes alone", [{ id: 1, nested: true }], [1], true],
    ["a list open under a newer top-level dialog goes with the dialogs", [{ id: 1 }, { id: 2, parent: 1 }, { id: 3 }], [3, 1], false],
    // Effects run children first: a page and the dialog inside it registered in one commit.
    ["a child registered before its parent is still over it", [{ id: 2, parent: 1 }, { id: 1 }], [2], true],
    ["the newest of two open inside one page closes alone", [{ id: 1 }, { id: 2, parent: 1 }, { id: 3, parent: 1 }], [3], true],
  ])("%s", (_name, openings, closes, spent) => {
    const { layers, closed } = stack(openings);
    expect(layers.escape()).toBe(spent);
    expect(closed).toEqual(closes);
  });

  it("each press goes one layer down as the layers close", () => {
    const { layers, closed, remove } = stack([{ id: 1 }, { id: 2, parent: 1 }, { id: 3, parent: 2, nested: true }]);
    expect(layers.escape()).toBe(true);
    remove(3);
    expect(layers.escape()).toBe(true);
    remove(2);
    expect(layers.escape()).toBe(false);
    expect(closed).toEqual([3, 2, 1]);
  });

  it("a layer that refuses to close keeps the key: the one under it is not reached", () => {
    const { layers, closed } = stack([{ id: 1 }, { id: 2, parent: 1 }]);
    layers.escape();
    layers.escape();
    expect(closed).toEqual([2, 2]);
  });

  it("a stale removal does not drop the layer registered again under the same id", () => {
    const layers = createLayers();
    const seen: string[] = [];
    const first = layers.open({ id: 7, parent: 1, nested: true, onEscape: () => seen.push("first") });
    first();
    layers.open({ id: 7, parent: 1, nested: true, onEscape: () => seen.push("second") });
    first();
    expect(layers.escape()).toBe(true);
    expect(seen).toEqual(["second"]);
  });
});
