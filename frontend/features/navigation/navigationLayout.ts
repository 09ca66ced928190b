// The sidebar layout this machine keeps: the order of the tabs and which of
// them form the primary group (the rest go under "Mais").
import { navigationTabs } from "./navigationTabs";
import { isTabId, type TabId } from "../../domain/tabs";

export interface NavigationLayout {
  order: TabId[];
  primaryIds: TabId[];
}

export const navigationLayoutKey = "quintavo-navigation-layout";

const defaultOrder: readonly TabId[] = navigationTabs.map((tab) => tab.id);
const defaultPrimaryIds: readonly TabId[] = ["dashboard", "caixa", "vendas", "estoque", "clientes"];

export const defaultNavigationLayout: Readonly<NavigationLayout> = Object.freeze({
  order: [...defaultOrder],
  primaryIds: [...defaultPrimaryIds],
});

/** A valid layout for any input: null, garbage or an older stored layout. */
export function normalizeNavigationLayout(layout: unknown): NavigationLayout {
  const input = (layout && typeof layout === "object" ? layout : {}) as { order?: unknown; primaryIds?: unknown };
  const stored = Array.isArray(input.order) ? input.order.filter(isTabId) : [];
  const order = [...new Set<TabId>([...stored, ...defaultOrder.filter((id) => !stored.includes(id))])];
  const wanted = Array.isArray(input.primaryIds) ? input.primaryIds : defaultPrimaryIds;
  const primaryIds = [...new Set<TabId>(wanted.filter(isTabId))];
  return { order, primaryIds: primaryIds.length > 0 ? primaryIds : [...defaultPrimaryIds] };
}

/** The stored text as a layout; missing or unparsable text gives the default layout. */
export function parseNavigationLayout(text: string | null): NavigationLayout {
  if (text == null) return normalizeNavigationLayout(null);
  try {
    return normalizeNavigationLayout(JSON.parse(text));
  } catch {
    return normalizeNavigationLayout(null);
  }
}
