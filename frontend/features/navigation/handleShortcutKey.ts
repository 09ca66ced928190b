// The window's key handling as a pure decision: the key press and the state
// current at that moment in, what to do out.
import type { Permission } from "../../domain/permissions";
import { mayOpenTab, tabRefusal, type TabId } from "../../domain/tabs";
import { normalizeShortcutKey, shortcutTabs, type ShortcutMap } from "./shortcuts";

export interface KeyPress {
  key: string;
  /** "field": an input, text area, select or editable element. */
  target: "field" | "other";
  ctrl?: boolean;
  alt?: boolean;
  meta?: boolean;
  shift?: boolean;
}

export interface ShortcutState {
  shortcuts: ShortcutMap;
  can: (permission: Permission) => boolean;
  /** Nobody signed in while an owner is registered: every key is inert. */
  locked: boolean;
  /** The point-of-sale screen is open: it takes the scanner's characters. */
  saleOpen: boolean;
}

export type ShortcutAction =
  /** Leave the key alone: its default action and the other listeners run. */
  | { kind: "pass" }
  /** Run `navigate` with the active tab, then close the operator panel, the sales goal and the shortcut list. */
  | { kind: "escape" }
  | { kind: "toggleShortcuts" }
  | { kind: "newSale" }
  | { kind: "navigate"; tab: TabId }
  | { kind: "refuse"; message: string };

/** Whether the key's default action is to be prevented. */
export function preventsDefault(action: ShortcutAction): boolean {
  return action.kind !== "pass" && action.kind !== "escape";
}

export function handleShortcutKey(press: KeyPress, state: ShortcutState): ShortcutAction {
  if (state.locked) return { kind: "pass" };
  if (press.key === "Escape") return { kind: "escape" };
  if (press.target === "field" || press.ctrl || press.alt || press.meta) return { kind: "pass" };
  // A barcode scanner types into the point-of-sale screen as a keyboard does.
  if (state.saleOpen && press.key.length === 1 && press.key !== " ") return { kind: "pass" };
  if (press.key === "?") return { kind: "toggleShortcuts" };
  const key = normalizeShortcutKey(press.key);
  if (key === "") return { kind: "pass" };
  if (state.shortcuts.newSale === key) {
    return state.can("sales") ? { kind: "newSale" } : { kind: "refuse", message: tabRefusal };
  }
  const match = shortcutTabs.find(({ action }) => state.shortcuts[action] === key);
  if (!match) return { kind: "pass" };
  if (!mayOpenTab(match.tab, state.can)) return { kind: "refuse", message: tabRefusal };
  return { kind: "navigate", tab: match.tab };
}
