// A tab's screen with the dialogs it opens, as the frame draws them: the
// actions close their own dialog through this frame, so a dialog that stays
// open after a failed action stays open here too.
import { useSyncExternalStore } from "react";
import { createActions, type Actions } from "../store/actions";
import { createActionRoot } from "../store/actions/actionRoot";
import type { DialogSlotId, DialogSlots } from "../store/dialogSlots";
import { DialogHost } from "../app/DialogHost";
import type { FrameActions } from "../app/frameActions";
import { initialFrameState } from "../app/frameState";
import { TabScreen } from "../app/TabScreen";
import type { TestRoot } from "./rootHarness";
import { useRootShop } from "./shops";

export interface TabWithDialogs {
  actions: Actions;
  /** The open dialogs' slots, as the frame holds them. */
  dialogs(): DialogSlots;
  /** Opens a dialog slot as the frame's own keys and buttons do. */
  open(id: string, value?: unknown): void;
  Mounted(): JSX.Element;
}

export function tabWithDialogs(root: TestRoot, tab: string): TabWithDialogs {
  const start = initialFrameState({ navigationLayout: null, shortcuts: null });
  let dialogs: DialogSlots = start.dialogs;
  const listeners = new Set<() => void>();
  const set = (next: DialogSlots) => {
    dialogs = next;
    for (const listener of listeners) listener();
  };
  const frame = {
    openDialog: (id: DialogSlotId, value: unknown = true) => (set({ ...dialogs, [id]: value }), true),
    closeDialog: (id: DialogSlotId) => set({ ...dialogs, [id]: null }),
    openProductForm: () => true,
    closeProductForm: () => undefined,
    navigate: () => true,
  } as unknown as FrameActions;
  const actions = createActions(createActionRoot(root, frame, { confirm: () => true, restartApp: async () => undefined }));
  const subscribe = (listener: () => void) => (listeners.add(listener), () => void listeners.delete(listener));

  function Mounted() {
    const open = useSyncExternalStore(subscribe, () => dialogs);
    const shop = { ...useRootShop(root, actions), can: () => true, frame, frameState: { ...start, activeTab: tab, dialogs: open } };
    return (
      <>
        <TabScreen shop={shop} />
        <DialogHost shop={shop} />
      </>
    );
  }
  return { actions, dialogs: () => dialogs, open: (id, value = true) => void frame.openDialog(id as never, value as never), Mounted };
}
