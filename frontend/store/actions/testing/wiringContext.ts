// A wiring context over the real action groups (bound to a bare root; none
// runs), with dialog slots opened through the frame.
import { createLeaveGuards } from "../../leaveGuard";
import type { DialogSlotId } from "../../dialogSlots";
import { createFrameActions, type FrameActions, type FrameStore } from "../../../app/frameActions";
import { initialFrameState, type FrameState } from "../../../app/frameState";
import type { WiringContext } from "../../../app/wiring";
import type { ActionRoot } from "../actionRoot";
import { createActions } from "../index";

const actions = createActions({ store: {}, ctx: {} } as unknown as ActionRoot);

/** `prepare` acts on the frame (a page opened, say) before its state is taken. */
export function wiringContextWith(
  slots: Partial<Record<DialogSlotId, unknown>>,
  values: Record<string, unknown> = {},
  prepare: (frame: FrameActions) => void = () => {},
): WiringContext {
  let state: FrameState = initialFrameState({ navigationLayout: null, shortcuts: null });
  const store: FrameStore = {
    get: () => state,
    set: (patch) => void (state = { ...state, ...(typeof patch === "function" ? patch(state) : patch) }),
  };
  const frame = createFrameActions({ store, can: () => true, locked: () => false, notify: () => {}, guards: createLeaveGuards(() => true) });
  for (const [id, target] of Object.entries(slots)) frame.openDialog(id as DialogSlotId, target as never);
  prepare(frame);
  return { values: { can: () => true, ...values, ...actions }, frame, state: store.get() };
}
