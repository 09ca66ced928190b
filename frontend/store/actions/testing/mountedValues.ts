// The named values a freshly created root hands the frame: its state, its
// derived values as a render computes them, and its bound actions.
import { createElement } from "react";
import { renderToStaticMarkup } from "react-dom/server";
import { MemoryStorage } from "../../../testing/memoryStorage";
import { useDerivedValues, type DerivedValues } from "../../useDerivedValues";
import { frameValues } from "../../../app/frameValues";
import { createAppRoot } from "../../root";
import { createActionRoot, createFrameHolder } from "../actionRoot";
import { createActions } from "../index";

export function mountedValues(): Record<string, unknown> {
  const storage = new MemoryStorage();
  const root = createAppRoot({ storage });
  const actions = createActions(createActionRoot(root, createFrameHolder().port));
  const state = root.store.get();
  let derived!: DerivedValues;
  function Probe() {
    derived = useDerivedValues(state);
    return null;
  }
  renderToStaticMarkup(createElement(Probe));
  return frameValues(root, state, derived, actions);
}
