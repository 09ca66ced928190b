// The edits of the sidebar menu editor; each answers the whole edited layout.
import type { NavigationLayout } from "./navigationLayout";
import type { TabId } from "../../domain/tabs";

/** Removes the tab from the primary group when it is there, else appends it. */
export function togglePrimary(layout: NavigationLayout, id: TabId): NavigationLayout {
  const primaryIds = layout.primaryIds.includes(id)
    ? layout.primaryIds.filter((p) => p !== id)
    : [...layout.primaryIds, id];
  return { ...layout, primaryIds };
}

/** Swaps the tab with its neighbour above (-1) or below (+1); nothing at the ends. */
export function moveTab(layout: NavigationLayout, id: TabId, direction: -1 | 1): NavigationLayout {
  const from = layout.order.indexOf(id);
  const to = from + direction;
  if (from < 0 || to < 0 || to >= layout.order.length) return layout;
  const order = [...layout.order];
  [order[from], order[to]] = [order[to], order[from]];
  return { ...layout, order };
}

/**
 * Moves the dragged tab to the index the target row had before the removal;
 * a drop on its own row or without a dragged id changes nothing.
 */
export function dropTab(layout: NavigationLayout, draggedId: string | null | undefined, targetId: TabId): NavigationLayout {
  const from = draggedId ? layout.order.indexOf(draggedId as TabId) : -1;
  const to = layout.order.indexOf(targetId);
  if (from < 0 || to < 0 || from === to) return layout;
  const order = layout.order.filter((id) => id !== draggedId);
  order.splice(to, 0, draggedId as TabId);
  return { ...layout, order };
}

/** "1 aba principal", "3 abas principais". */
export function primaryCountLabel(count: number): string {
  return count === 1 ? "1 aba principal" : `${count} abas principais`;
}
