// The named values the frame hands to the screens: the root's state, the
// derived values, the root's actions, and a setter for each state the screens
// change directly.
import type { Operator } from "../domain/records";
import { activeOperatorOf } from "../store/state";

export interface FrameRoot {
  can(permission: string): boolean;
  notify(msg: string, type?: "success" | "error" | "info"): void;
  store: { set(patch: Record<string, unknown>): void };
}

/** The states the screens set through a `set…` prop of the same name. */
const settable = [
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
] as const;

const setterName = (state: string) => `set${state[0].toUpperCase()}${state.slice(1)}`;

export function frameValues(
  root: FrameRoot,
  state: object & { operators: readonly Operator[]; activeOperatorId: string },
  derived: Readonly<Record<string, unknown>> = {},
  actions: Readonly<Record<string, unknown>> = {},
): Record<string, unknown> {
  const values: Record<string, unknown> = { ...state, ...derived };
  for (const key of settable) values[setterName(key)] = (value: unknown) => root.store.set({ [key]: value });
  values.activeOperator = activeOperatorOf(state);
  values.can = root.can;
  values.notify = root.notify;
  return { ...values, ...actions };
}
