import { useMemo } from "react";
import { useDerivedValues } from "./derived/useDerivedValues";
import { Frame } from "./Frame";
import { frameValues } from "./frameValues";
import type { AppRoot } from "./root";
import type { AppState } from "./state";

export interface AppFrameProps {
  root: AppRoot;
  state: AppState;
  /** The domain actions under their names. */
  actions?: Readonly<Record<string, unknown>>;
}

/** The frame on the root's state: what `App` shows once the shop's data is loaded. */
export function AppFrame({ root, state, actions }: AppFrameProps) {
  const derived = useDerivedValues(state);
  const values = useMemo(() => frameValues(root, state, derived, actions), [root, state, derived, actions]);
  return <Frame values={values} storage={root.ctx.storage} />;
}
