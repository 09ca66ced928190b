// What every route reads: the root's state, its derived values and actions,
// the setters of the states the screens change directly, the frame's own
// actions and state, and the active operator's checks.
import type { Permission } from "../domain/permissions";
import type { Operator } from "../domain/records";
import type { Actions } from "../store/actions";
import { activeOperatorOf, type AppState } from "../store/state";
import type { Notify } from "../store/toast";
import type { DerivedValues } from "../store/useDerivedValues";
import type { FrameActions } from "./frameActions";
import type { FrameState } from "./frameState";

/** The states the screens set through `shop.set`. */
export const settable = [
  "period",
  "customFrom",
  "customTo",
  "stockSearch",
  "stockCategoryFilter",
  "stockViewMode",
  "customersViewMode",
  "theme",
  "storeName",
  "storeAddress",
  "storeCnpj",
  "storePhone",
  "pointsPerReal",
  "pointValue",
  "printerSettings",
  "profitGoal",
  "cloudBackupFolder",
] as const satisfies readonly (keyof AppState)[];

export type Settable = (typeof settable)[number];

export type Setters = { readonly [K in Settable]: (value: AppState[K]) => void };

/**
 * The root's state as routes read it: the movements and sale payments, which
 * hold only the recent history until the older part is in, are read through
 * `derived` as figures that say whether they are whole.
 */
export type RouteState = Omit<AppState, "movements" | "salePayments" | "historyLoaded" | "olderSums">;

/** What the root hands the frame. */
export interface RootShop {
  state: RouteState;
  /** Read per prop (`shop.derived.stats`), never spread: each value is computed for the screen that reads it. */
  derived: DerivedValues;
  actions: Actions;
  set: Setters;
  activeOperator: Operator | null;
  can(permission: Permission): boolean;
  notify: Notify;
}

export interface Shop extends RootShop {
  frame: FrameActions;
  frameState: FrameState;
}

/** One setter per settable state, each writing its own key to the root's store. */
export function settersOf(store: { set(patch: Partial<AppState>): void }): Setters {
  return Object.fromEntries(settable.map((key) => [key, (value: unknown) => store.set({ [key]: value })])) as unknown as Setters;
}

/** The root's part of the shop; `set` from `settersOf`, made once per root. */
export function rootShopOf(
  root: Pick<RootShop, "can" | "notify">,
  state: AppState,
  derived: DerivedValues,
  actions: Actions,
  set: Setters,
): RootShop {
  return { state, derived, actions, set, activeOperator: activeOperatorOf(state), can: root.can, notify: root.notify };
}
