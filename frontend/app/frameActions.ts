// The shell's operations on its state: `navigate`, Escape, the key handler,
// the dialog openers and closers. Plain functions of a store, so that they
// always act on the values current at the moment they run.
import type { Permission } from "../domain/permissions";
import { handleShortcutKey, preventsDefault, type KeyPress } from "../features/navigation/handleShortcutKey";
import { createLayers, type Layers } from "../ui/layers";
import type { LeaveGuards } from "../store/leaveGuard";
import { normalizeNavigationLayout } from "../features/navigation/navigationLayout";
import { firstSidebarTab } from "../features/navigation/sidebarGroups";
import { mayOpenTab, tabRefusal } from "../domain/tabs";
import type { ShortcutMap } from "../features/navigation/shortcuts";
import { guardedSlots, isSlotOpen, slotsAfterNavigate, type DialogSlotId, type DialogSlots } from "../store/dialogSlots";
import { duplicateProduct, type FrameState } from "./frameState";
import { type ProductFormTarget } from "../store/dialogSlots";

export interface FrameStore {
  get(): FrameState;
  set(patch: Partial<FrameState> | ((state: FrameState) => Partial<FrameState>)): void;
}

export interface FrameDeps {
  store: FrameStore;
  /** Whether the active operator, as it is now, holds a permission. */
  can(permission: Permission): boolean;
  /** Nobody signed in while an owner is registered. */
  locked(): boolean;
  notify(msg: string, type?: "success" | "error" | "info"): void;
  guards: LeaveGuards;
  /** The open dialogs and pages: an Escape reaches the topmost first. */
  layers?: Layers;
}

export type FrameActions = ReturnType<typeof createFrameActions>;

export function createFrameActions({ store, can, locked, notify, guards, layers = createLayers() }: FrameDeps) {
  /** Whether the open screens that hold money may close now. */
  function guardedMayClose(dialogs: DialogSlots): boolean {
    for (const id of guardedSlots) if (isSlotOpen(dialogs, id)) return guards.mayLeave();
    return true;
  }

  function navigate(tabId: string): boolean {
    if (!mayOpenTab(tabId, can)) {
      notify(tabRefusal, "error");
      return false;
    }
    const state = store.get();
    if (!guardedMayClose(state.dialogs)) return false;
    store.set({
      productFormTarget: null,
      productFormPrefill: "",
      dialogs: slotsAfterNavigate(state.dialogs),
      menuOnWideView: false,
      ...(state.navigationLayout.primaryIds.some((id) => id === tabId) ? { moreOpen: false } : {}),
      activeTab: tabId,
    });
    return true;
  }

  function escape(): void {
    navigate(store.get().activeTab);
    store.set((state) => ({ dialogs: { ...state.dialogs, team: false, salesGoal: false }, shortcutsOpen: false }));
  }

  function openDialog<K extends DialogSlotId>(id: K, value: DialogSlots[K]): void {
    store.set((state) => ({ dialogs: { ...state.dialogs, [id]: value } }));
  }

  function closeDialog(id: DialogSlotId): void {
    const state = store.get();
    if (guardedSlots.has(id) && isSlotOpen(state.dialogs, id) && !guards.mayLeave()) return;
    const closed = typeof state.dialogs[id] === "boolean" ? false : null;
    store.set((s) => ({ dialogs: { ...s.dialogs, [id]: closed } }));
  }

  /** The window's key handler; answers whether the key's default action was prevented. */
  function keyDown(press: KeyPress): boolean {
    // A dialog, page or list opened inside another closes alone; only past the
    // top-level ones does the shell's own Escape run.
    if (press.key === "Escape" && layers.escape()) return false;
    const state = store.get();
    const action = handleShortcutKey(press, {
      shortcuts: state.shortcuts,
      can,
      locked: locked(),
      saleOpen: state.dialogs.sale,
    });
    // The product page fills the window: a tab or sale key there would drop its unsaved edit.
    if (state.productFormTarget !== null && action.kind !== "escape" && action.kind !== "pass") return false;
    switch (action.kind) {
      case "escape":
        escape();
        break;
      case "toggleShortcuts":
        store.set((s) => ({ shortcutsOpen: !s.shortcutsOpen }));
        break;
      case "newSale":
        openDialog("sale", true);
        break;
      case "navigate":
        navigate(action.tab);
        break;
      case "refuse":
        notify(action.message, "error");
        break;
      case "pass":
        break;
    }
    return preventsDefault(action);
  }

  return {
    navigate,
    escape,
    keyDown,
    openDialog,
    closeDialog,
    openShortcuts: () => store.set({ shortcutsOpen: true }),
    closeShortcuts: () => store.set({ shortcutsOpen: false }),
    setShortcuts: (shortcuts: ShortcutMap) => store.set({ shortcuts }),
    setNavigationLayout: (layout: unknown) => store.set({ navigationLayout: normalizeNavigationLayout(layout) }),
    resetNavigationLayout: () => store.set({ navigationLayout: normalizeNavigationLayout(null) }),
    toggleMore: () => store.set((s) => ({ moreOpen: !s.moreOpen })),
    toggleSidebar: () => store.set((s) => ({ sidebarCollapsed: !s.sidebarCollapsed })),
    /** The tour's tab change: the tab only, open dialogs stay; refused tabs are left alone. */
    showTourTab(tabId: string) {
      if (mayOpenTab(tabId, can)) store.set({ activeTab: tabId });
    },
    /** After a change of operator: a tab he may not open is left for the first tab of his sidebar; dialogs stay. */
    leaveRefusedTab() {
      const state = store.get();
      if (mayOpenTab(state.activeTab, can)) return;
      const first = firstSidebarTab(state.navigationLayout, can);
      if (first) store.set({ activeTab: first, menuOnWideView: false });
    },
    expandSidebar: () => store.set({ sidebarCollapsed: false }),
    /** The "Menu" button of the wide view. */
    openWideMenu: () => store.set({ sidebarCollapsed: false, menuOnWideView: true }),
    closeWideMenu: () => store.set({ menuOnWideView: false }),
    openProductForm: (target: ProductFormTarget, prefill = "") =>
      store.set((s) => ({ productFormTarget: target, productFormPrefill: prefill, productFormOpening: s.productFormOpening + 1 })),
    closeProductForm: () => store.set({ productFormTarget: null, productFormPrefill: "" }),
    /** Reopens the page on the copy: a new page, whose fields start from the copy. */
    duplicateProduct: (product: Parameters<typeof duplicateProduct>[0]) =>
      store.set((s) => ({ productFormTarget: duplicateProduct(product), productFormOpening: s.productFormOpening + 1 })),
  };
}
