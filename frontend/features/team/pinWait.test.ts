import { describe, expect, it } from "vitest";
import { PIN_WAIT_MS, pinGate, pinWaitText } from "./pinWait";

/** A store as the page's session storage behaves. */
function memoryKeep() {
  const items = new Map<string, string>();
  return { getItem: (k: string) => items.get(k) ?? null, setItem: (k: string, v: string) => void items.set(k, v), items };
}

type Step = [what: string, at: number, act: "wrong" | "right" | null, waitLeft: number];

describe("the wait after wrong PINs", () => {
  // Each row: at the clock's millisecond `at`, a PIN checked (or none), then the wait before the next.
  const tables: [string, Step[]][] = [
    [
      "five wrong in a row, then each further try waits 30 s after the last wrong one",
      [
        ["1st wrong", 0, "wrong", 0],
        ["4th wrong", 1_000, "wrong", 0],
        ["", 1_000, "wrong", 0],
        ["", 1_000, "wrong", 0],
        ["5th wrong: the 6th waits", 2_000, "wrong", PIN_WAIT_MS],
        ["ten seconds on", 12_000, null, 20_000],
        ["the wait over", 32_000, null, 0],
        ["6th wrong waits again", 32_000, "wrong", PIN_WAIT_MS],
        ["half way", 47_000, null, 15_000],
      ],
    ],
    [
      "a right PIN clears the count",
      [
        ["", 0, "wrong", 0],
        ["", 0, "wrong", 0],
        ["", 0, "wrong", 0],
        ["4 wrong", 0, "wrong", 0],
        ["right", 10, "right", 0],
        ["4 more wrong: still free", 20, "wrong", 0],
        ["", 20, "wrong", 0],
        ["", 20, "wrong", 0],
        ["", 20, "wrong", 0],
        ["the 5th of this row", 20, "wrong", PIN_WAIT_MS],
        ["right after the wait", 30_020, "right", 0],
        ["a wrong one is free again", 30_030, "wrong", 0],
      ],
    ],
    [
      "a clock set back waits one wait, no more",
      [
        ["", 1_000_000, "wrong", 0],
        ["", 1_000_000, "wrong", 0],
        ["", 1_000_000, "wrong", 0],
        ["", 1_000_000, "wrong", 0],
        ["5th", 1_000_000, "wrong", PIN_WAIT_MS],
        ["an hour back", 1_000_000 - 3_600_000, null, PIN_WAIT_MS],
      ],
    ],
  ];
  it.each(tables)("%s", (_name, steps) => {
    let now = 0;
    const gate = pinGate(() => now, memoryKeep());
    for (const [what, at, act, waitLeft] of steps) {
      now = at;
      if (act) gate.tried(act === "right");
      expect(gate.waitLeft(), `${what} at ${at}`).toBe(waitLeft);
    }
  });

  it("keeps the count across a reload of the page, and starts afresh on a store that holds none or garbage", () => {
    let now = 0;
    const keep = memoryKeep();
    const first = pinGate(() => now, keep);
    for (let i = 0; i < 5; i++) first.tried(false);
    now = 5_000;
    expect(pinGate(() => now, keep).waitLeft()).toBe(25_000);
    expect(pinGate(() => now, memoryKeep()).waitLeft()).toBe(0);
    for (const garbage of ["{", '{"wrong":"9","lastWrongAt":0}', '{"wrong":-1,"lastWrongAt":0}', "null", "7"]) {
      keep.items.set("quintavo-pin-tries", garbage);
      expect(pinGate(() => now, keep).waitLeft(), garbage).toBe(0);
    }
    // A store that refuses to keep anything still counts for the page.
    const refusing = { getItem: () => null, setItem: () => { throw new Error("cheio"); } };
    const gate = pinGate(() => now, refusing);
    for (let i = 0; i < 5; i++) gate.tried(false);
    expect(gate.waitLeft()).toBe(PIN_WAIT_MS);
  });

  it.each([
    [30_000, "Muitas tentativas. Aguarde 30 s."],
    [29_001, "Muitas tentativas. Aguarde 30 s."],
    [29_000, "Muitas tentativas. Aguarde 29 s."],
    [1, "Muitas tentativas. Aguarde 1 s."],
  ])("counts %i ms down as %s", (left, text) => {
    expect(pinWaitText(left)).toBe(text);
  });
});
