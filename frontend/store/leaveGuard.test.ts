import { describe, expect, it } from "vitest";
import { combineLeaveGuards, createLeaveGuards, mayLeave } from "./leaveGuard";

describe("combineLeaveGuards", () => {
  it.each([
    [[], "idle"],
    [["idle", "idle"], "idle"],
    [["idle", "unsavedPayments"], "unsavedPayments"],
    [["unsavedPayments", "charging", "idle"], "charging"],
    [["charging", "unsavedPayments"], "charging"],
  ] as const)("%j gives %s", (states, combined) => {
    expect(combineLeaveGuards(states)).toBe(combined);
  });
});

describe("mayLeave", () => {
  it("asks only for unsaved payments", () => {
    const asked: string[] = [];
    const yes = (q: string) => (asked.push(q), true);
    expect([mayLeave("idle", yes), mayLeave("charging", yes), mayLeave("unsavedPayments", yes)]).toEqual([true, false, true]);
    expect(mayLeave("unsavedPayments", () => false)).toBe(false);
    expect(asked).toEqual(["Há pagamentos aprovados que ainda não foram registrados. Descartar esta venda?"]);
  });
});

describe("createLeaveGuards", () => {
  it("keeps one answer until the event is over, then asks again", async () => {
    let asked = 0;
    const guards = createLeaveGuards(() => (asked++, false));
    const screen = {};
    guards.set(screen, "unsavedPayments");
    expect([guards.mayLeave(), guards.mayLeave()]).toEqual([false, false]);
    expect(asked).toBe(1);
    await new Promise((r) => setTimeout(r, 0));
    guards.mayLeave();
    expect(asked).toBe(2);
    guards.remove(screen);
    await new Promise((r) => setTimeout(r, 0));
    expect(guards.mayLeave()).toBe(true);
    expect(asked).toBe(2);
  });
});
