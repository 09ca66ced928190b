// The switches of the tour, the release notes and the updates, under the
// names the frame and the settings screen use.
import { checkForUpdate } from "../../host/updater";
import { createTourControls } from "../tourControls";
import { createUpdateControls } from "../updateControls";
import type { ActionRoot } from "./actionRoot";

export function aboutAppActions(root: ActionRoot) {
  return {
    ...createTourControls(root.store, root.ctx.storage),
    ...createUpdateControls(root.store, { checkForUpdate }),
  };
}
