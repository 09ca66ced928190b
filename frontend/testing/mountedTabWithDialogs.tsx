// A tab's screen with the dialogs it opens, as the frame draws them: the
// actions close their own dialog through this frame, so a dialog that stays
// open after a failed action stays open here too.
import { useSyncExternalStore } from "react";
import { createActions, type Actions } from "../store/actions";
import { createActionRoot, type FramePort } from "../store/actions/actionRoot";
import { DialogHost } from "../app/DialogHost";
import { useDerivedValues } from "../store/useDerivedValues";
import { frameValues } from "../app/frameValues";
import { TabScreen } from "../app/TabScreen";
import type { WiringContext } from "../app/wiring";
import type { TestRoot } from "./rootHarness";

export interface TabWithDialogs {
  actions: Actions;
  /** The open dialogs' slots, as the frame holds them. */
  dialogs(): Record<string, unknown>;
  /** Opens a dialog slot as the frame's own keys and buttons do. */
  open(id: string, value?: unknown): void;
  Mounted(): JSX.Element;
}

export function tabWithDialogs(root: TestRoot, tab: string): TabWithDialogs {
  let dialogs: Record<string, unknown> = {};
  const listeners = new Set<() => void>();
  const set = (next: Record<string, unknown>) => {
    dialogs = next;
    for (const listener of listeners) listener();
  };
  const frame = {
    openDialog: (id: string, value: unknown = true) => (set({ ...dialogs, [id]: value }), true),
    closeDialog: (id: string) => set({ ...dialogs, [id]: null }),
    openProductForm: () => true,
    closeProductForm: () => undefined,
    navigate: () => true,
  } as unknown as FramePort;
  const actions = createActions(createActionRoot(root, frame, { confirm: () => true, restartApp: async () => undefined }));
  const subscribe = (listener: () => void) => (listeners.add(listener), () => void listeners.delete(listener));

  function Mounted() {
    const state = useSyncExternalStore(root.store.subscribe, root.store.get);
    const open = useSyncExternalStore(subscribe, () => dialogs);
    const derived = useDerivedValues(state);
    const values = frameValues(root, state, derived, actions);
    const ctx = { values, frame, state: { activeTab: tab, dialogs: open } } as unknown as WiringContext;
    return (
      <>
        <TabScreen ctx={ctx} can={() => true} />
        <DialogHost ctx={ctx} />
      </>
    );
  }
  return { actions, dialogs: () => dialogs, open: (id, value = true) => void frame.openDialog(id as never, value as never), Mounted };
}
