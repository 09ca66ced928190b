import { describe, expect, it } from "vitest";
import { createLeaveGuards } from "../../shell/leaveGuard";
import { dialogRoutes } from "../dialogRoutes";
import type { DialogSlotId } from "../dialogSlots";
import { createFrameActions, type FrameStore } from "../frameActions";
import { initialFrameState, type FrameState } from "../frameState";
import { tabRoutes } from "../tabRoutes";
import { wireProps, type WiringContext } from "../wiring";
import type { ActionRoot } from "./actionRoot";
import { createActions } from "./index";

// The groups only keep the root until an action runs; none runs here.
const actions = createActions({ store: {}, ctx: {} } as unknown as ActionRoot);

function contextWith(slots: Partial<Record<DialogSlotId, unknown>>): WiringContext {
  let state: FrameState = initialFrameState({ navigationLayout: null, shortcuts: null });
  const store: FrameStore = {
    get: () => state,
    set: (patch) => void (state = { ...state, ...(typeof patch === "function" ? patch(state) : patch) }),
  };
  const frame = createFrameActions({ store, can: () => true, locked: () => false, notify: () => {}, guards: createLeaveGuards(() => true) });
  for (const [id, target] of Object.entries(slots)) frame.openDialog(id as DialogSlotId, target as never);
  return { values: { can: () => true, ...actions }, frame, state: store.get() };
}

describe("the finance and customer screens' callbacks", () => {
  it.each([
    ["contas", "onPay"],
    ["contas", "onDelete"],
    ["despesas", "onDelete"],
    ["recebiveis", "onUpdate"],
    ["clientes", "onDelete"],
  ])("tab %s gets %s from the actions", (tab, prop) => {
    expect(wireProps(tabRoutes[tab].props, contextWith({}))[prop]).toEqual(expect.any(Function));
  });

  it.each([
    ["bill", "new"],
    ["bill", { id: "b1" }],
    ["expense", "new"],
    ["expense", { id: "e1" }],
    ["customer", "new"],
    ["fiadoPayment", { id: "c1" }],
    ["redeemPoints", { id: "c1" }],
    ["openCash", true],
    ["cashMovement", "sangria"],
    ["closeCash", true],
  ] as [DialogSlotId, unknown][])("dialog %s opened on %j gets its onSave from the actions", (id, target) => {
    expect(wireProps(dialogRoutes[id].props, contextWith({ [id]: target })).onSave).toEqual(expect.any(Function));
  });
});
