// A tab's screen drawn as the frame draws it: the root's state, its derived
// values and the bound actions, through the tab's route.
import type { FrameActions } from "../app/frameActions";
import { initialFrameState } from "../app/frameState";
import { TabScreen } from "../app/TabScreen";
import type { Actions } from "../store/actions";
import type { TestRoot } from "./rootHarness";
import { useRootShop } from "./shops";

const frame = { navigate: () => true } as unknown as FrameActions;

export function MountedTab({ root, actions, tab }: { root: TestRoot; actions: Actions; tab: string }) {
  const shop = useRootShop(root, actions);
  const frameState = { ...initialFrameState({ navigationLayout: null, shortcuts: null }), activeTab: tab };
  return <TabScreen shop={{ ...shop, can: () => true, frame, frameState }} />;
}
