import { useMemo } from "react";
import type { DerivedValues } from "./derived/useDerivedValues";
import { Frame, type FrameProps } from "./Frame";
import { frameValues } from "./frameValues";
import type { AppRoot } from "./root";
import type { AppState } from "./state";

export interface AppFrameProps {
  root: AppRoot;
  state: AppState;
  derived: DerivedValues;
  /** The domain actions under their names. */
  actions?: Readonly<Record<string, unknown>>;
  /** Hands the mounted frame's operations to the actions; answers the unregister. */
  onFrame?: FrameProps["onFrame"];
}

/** The frame on the root's state: what `App` shows once the shop's data is loaded. */
export function AppFrame({ root, state, derived, actions, onFrame }: AppFrameProps) {
  const values = useMemo(() => frameValues(root, state, derived, actions), [root, state, derived, actions]);
  return <Frame values={values} storage={root.ctx.storage} onFrame={onFrame} />;
}
