// What the sidebar lists: the tabs the operator may open, split into the
// primary group and the folded "Mais" group, with their tooltips and dots.
import { roleLabel, type Permission } from "../../domain/permissions";
import type { NavigationLayout } from "./navigationLayout";
import { navigationTabs, type NavigationTab } from "./navigationTabs";
import { mayOpenTab, type TabId } from "../../domain/tabs";
import { shortcutTabs, type ShortcutMap } from "./shortcuts";
import { formatCount, formatPercent } from "../../domain/money";

export interface SidebarGroups {
  primary: NavigationTab[];
  more: NavigationTab[];
  /** The active tab is one of the "Mais" group. */
  moreActive: boolean;
  /** Unfolded by the user or because the active tab is in it. */
  moreUnfolded: boolean;
}

const tabById = new Map<string, NavigationTab>(navigationTabs.map((tab) => [tab.id, tab]));

export function sidebarGroups(
  layout: NavigationLayout,
  can: (permission: Permission) => boolean,
  activeTab: string,
  moreOpen: boolean,
): SidebarGroups {
  const visible = layout.order
    .map((id) => tabById.get(id))
    .filter((tab): tab is NavigationTab => tab !== undefined && mayOpenTab(tab.id, can));
  const primaryIds = new Set<TabId>(layout.primaryIds);
  const primary = visible.filter((tab) => primaryIds.has(tab.id));
  const more = visible.filter((tab) => !primaryIds.has(tab.id));
  const moreActive = more.some((tab) => tab.id === activeTab);
  return { primary, more, moreActive, moreUnfolded: moreOpen || moreActive };
}

/** The label, followed by " · Atalho {KEY}" when a shortcut of the same id has a key. */
export function tabTooltip(tab: NavigationTab, shortcuts: ShortcutMap): string {
  const entry = shortcutTabs.find((s) => s.tab === tab.id);
  const key = entry ? shortcuts[entry.action] : null;
  return key ? `${tab.label} · Atalho ${key.toUpperCase()}` : tab.label;
}

/** The red dot's tooltip of a tab, or null when it has none. */
export function tabDot(tabId: TabId, counts: { billsDueSoon: number; expiringProducts: number }): string | null {
  if (tabId === "contas" && counts.billsDueSoon > 0) return `${formatCount(counts.billsDueSoon)} conta(s) vencendo`;
  if (tabId === "estoque" && counts.expiringProducts > 0) return `${formatCount(counts.expiringProducts)} produto(s) vencendo`;
  return null;
}

/** The first tab of the sidebar an operator sees: the primary group's, else the "Mais" group's; null for none. */
export function firstSidebarTab(layout: NavigationLayout, can: (permission: Permission) => boolean): TabId | null {
  const { primary, more } = sidebarGroups(layout, can, "", false);
  return (primary[0] ?? more[0])?.id ?? null;
}

export interface OperatorCardOperator {
  name: string;
  isOwner: boolean;
  role: string | null;
  commissionPct: number | null;
}

/** The operator card's two lines: the role's own label, with the commission when one is set. */
export function operatorCardLines(operator: OperatorCardOperator | null): { name: string; detail: string } {
  if (!operator) return { name: "Operador", detail: "Nenhum selecionado" };
  const name = operator.name || "Operador";
  if (operator.isOwner) return { name, detail: "Admin principal" };
  const role = roleLabel(operator.role);
  if (operator.commissionPct) return { name, detail: `${role} · ${formatPercent(operator.commissionPct, 0, 3)} comissão` };
  return { name, detail: role };
}
