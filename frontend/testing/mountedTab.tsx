// A tab's screen drawn as the frame draws it: the root's state, its derived
// values and the bound actions, wired by the routing table.
import { useSyncExternalStore } from "react";
import type { Actions } from "../store/actions";
import { useDerivedValues } from "../store/useDerivedValues";
import { frameValues } from "../app/frameValues";
import { TabScreen } from "../app/TabScreen";
import type { WiringContext } from "../app/wiring";
import type { TestRoot } from "./rootHarness";

export function MountedTab({ root, actions, tab }: { root: TestRoot; actions: Actions; tab: string }) {
  const state = useSyncExternalStore(root.store.subscribe, root.store.get);
  const derived = useDerivedValues(state);
  const values = frameValues(root, state, derived, actions);
  const ctx = { values, frame: { navigate: () => true }, state: { activeTab: tab, dialogs: {} } } as unknown as WiringContext;
  return <TabScreen ctx={ctx} can={() => true} />;
}
