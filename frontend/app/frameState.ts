// The shell's own state in the root: navigation, the shortcut map, the
// product form page and the dialog slots.
import type { Product } from "../domain/records";
import { parseNavigationLayout, type NavigationLayout } from "../features/navigation/navigationLayout";
import { parseShortcuts, type ShortcutMap } from "../features/navigation/shortcuts";
import { closedDialogSlots, type DialogSlots, type ProductDraft, type ProductFormTarget } from "../store/dialogSlots";


export interface FrameState {
  /** Not checked against the tab table: an id without a screen shows an empty main area. */
  activeTab: string;
  navigationLayout: NavigationLayout;
  /** The "Mais" group unfolded by the user. */
  moreOpen: boolean;
  sidebarCollapsed: boolean;
  /** The user opened the sidebar on a wide-view tab. */
  menuOnWideView: boolean;
  shortcuts: ShortcutMap;
  shortcutsOpen: boolean;
  productFormTarget: ProductFormTarget | null;
  /** Counts the page's openings: each new target mounts a fresh page. */
  productFormOpening: number;
  /** The name the next new product starts with. */
  productFormPrefill: string;
  dialogs: DialogSlots;
}

/** The tab every start shows. */
export const startTab = "vendas";

/** The state at start, from the stored layout and shortcut texts. */
export function initialFrameState(stored: { navigationLayout: string | null; shortcuts: string | null }): FrameState {
  return {
    activeTab: startTab,
    navigationLayout: parseNavigationLayout(stored.navigationLayout),
    moreOpen: false,
    sidebarCollapsed: false,
    menuOnWideView: false,
    shortcuts: parseShortcuts(stored.shortcuts),
    shortcutsOpen: false,
    productFormTarget: null,
    productFormOpening: 0,
    productFormPrefill: "",
    dialogs: { ...closedDialogSlots },
  };
}

/**
 * The copy the product form page reopens on: no id, " CÓPIA" after the name,
 * and no stock: a quantity copied would be stock from nothing, with no entry
 * and no lot behind it.
 */
export function duplicateProduct(product: Product | ProductDraft): ProductDraft {
  const { id: _id, ...fields } = product;
  return { ...fields, name: `${product.name} CÓPIA`, qty: 0 };
}
