// The shop the routes read, for tests: a root's state, derived values and
// actions as the frame gets them, and real frame actions over a frame state.
import { createElement, useMemo, useSyncExternalStore } from "react";
import { renderToStaticMarkup } from "react-dom/server";
import { createFrameActions, type FrameActions, type FrameStore } from "../app/frameActions";
import { initialFrameState, type FrameState } from "../app/frameState";
import { rootShopOf, settersOf, type RootShop, type Shop } from "../app/shop";
import type { Actions } from "../store/actions";
import { createActionRoot, createFrameHolder } from "../store/actions/actionRoot";
import { createActions } from "../store/actions";
import { createLeaveGuards } from "../store/leaveGuard";
import { createAppRoot, type AppRoot } from "../store/root";
import type { AppState } from "../store/state";
import { useDerivedValues, type DerivedValues } from "../store/useDerivedValues";
import { MemoryStorage } from "./memoryStorage";

type ShopRoot = Pick<AppRoot, "store" | "can" | "notify">;

/** The root's part of the shop, as a render computes it. */
export function useRootShop(root: ShopRoot, actions: Actions): RootShop {
  const state = useSyncExternalStore(root.store.subscribe, root.store.get);
  const derived = useDerivedValues(state);
  const set = useMemo(() => settersOf(root.store), [root]);
  return rootShopOf(root, state, derived, actions, set);
}

/** The root's part of the shop as it is now, its derived values computed by one render; the actions bound to the root unless given. */
export function rootShopNow(root: AppRoot, actions: Actions = createActions(createActionRoot(root, createFrameHolder().port))): RootShop {
  const state = root.store.get();
  let derived!: DerivedValues;
  function Probe() {
    derived = useDerivedValues(state);
    return null;
  }
  renderToStaticMarkup(createElement(Probe));
  return rootShopOf(root, state, derived, actions, settersOf(root.store));
}

export interface FramedShop {
  frame: FrameActions;
  store: FrameStore;
  /** The shop as the frame's state is now. */
  shop(): Shop;
}

/** Real frame actions (every permission, nothing locked) over a fresh frame state, around `root`'s shop. */
export function framedShop(root: RootShop | (() => RootShop), start: Partial<FrameState> = {}): FramedShop {
  let state: FrameState = { ...initialFrameState({ navigationLayout: null, shortcuts: null }), ...start };
  const store: FrameStore = {
    get: () => state,
    set: (patch) => void (state = { ...state, ...(typeof patch === "function" ? patch(state) : patch) }),
  };
  const frame = createFrameActions({ store, can: () => true, locked: () => false, notify: () => {}, guards: createLeaveGuards(() => true) });
  const rootNow = typeof root === "function" ? root : () => root;
  return { frame, store, shop: () => ({ ...rootNow(), can: () => true, frame, frameState: store.get() }) };
}

/** A fresh root holding `state` (nobody signed in), as a render computes its shop; `standIns` replace some of its actions. */
export function rootShopWith(state: Partial<AppState>, standIns: Partial<Actions> = {}): RootShop {
  const root = createAppRoot({ storage: new MemoryStorage() });
  root.store.set(state);
  return rootShopNow(root, { ...createActions(createActionRoot(root, createFrameHolder().port)), ...standIns });
}
