// The routing tables wired to every action group, on a frame with the given dialogs open.
import { createLeaveGuards } from "../../../shell/leaveGuard";
import type { DialogSlotId } from "../../dialogSlots";
import { createFrameActions, type FrameStore } from "../../frameActions";
import { initialFrameState, type FrameState } from "../../frameState";
import type { WiringContext } from "../../wiring";
import type { ActionRoot } from "../actionRoot";
import { createActions } from "../index";

// The groups only keep the root until an action runs; none runs here.
export const actions = createActions({ store: {}, ctx: {} } as unknown as ActionRoot);

export function contextWith(slots: Partial<Record<DialogSlotId, unknown>>): WiringContext {
  let state: FrameState = initialFrameState({ navigationLayout: null, shortcuts: null });
  const store: FrameStore = {
    get: () => state,
    set: (patch) => void (state = { ...state, ...(typeof patch === "function" ? patch(state) : patch) }),
  };
  const frame = createFrameActions({ store, can: () => true, locked: () => false, notify: () => {}, guards: createLeaveGuards(() => true) });
  for (const [id, target] of Object.entries(slots)) frame.openDialog(id as DialogSlotId, target as never);
  return { values: { can: () => true, ...actions }, frame, state: store.get() };
}
