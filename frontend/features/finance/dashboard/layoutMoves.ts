// The moves of the dashboard's blocks. A block's place is its place in the
// full column, hidden blocks included.
import { defaultDashboardColumns, type DashboardBlockId, type DashboardColumns, type DashboardLayout } from "./dashboardLayout";

function findBlock(columns: DashboardColumns, id: DashboardBlockId): { column: number; index: number } | null {
  for (let column = 0; column < columns.length; column++) {
    const index = columns[column].indexOf(id);
    if (index >= 0) return { column, index };
  }
  return null;
}

function without(columns: DashboardColumns, id: DashboardBlockId): DashboardColumns {
  return columns.map((column) => column.filter((other) => other !== id));
}

/** The dragged block just before the target, in the target's column; on itself nothing changes. */
export function dropOnBlock(columns: DashboardColumns, dragged: DashboardBlockId, target: DashboardBlockId): DashboardColumns {
  if (dragged === target || !findBlock(columns, dragged) || !findBlock(columns, target)) return columns;
  const next = without(columns, dragged);
  const place = findBlock(next, target)!;
  next[place.column].splice(place.index, 0, dragged);
  return next;
}

/** The dragged block at the end of the column. */
export function dropOnColumn(columns: DashboardColumns, dragged: DashboardBlockId, column: number): DashboardColumns {
  if (!findBlock(columns, dragged) || column < 0 || column >= columns.length) return columns;
  const next = without(columns, dragged);
  next[column].push(dragged);
  return next;
}

/** Swaps the block with the one above (−1) or below (+1) it. */
export function moveVertically(columns: DashboardColumns, id: DashboardBlockId, step: -1 | 1): DashboardColumns {
  const place = findBlock(columns, id);
  if (!place) return columns;
  const other = place.index + step;
  if (other < 0 || other >= columns[place.column].length) return columns;
  const next = columns.map((column) => [...column]);
  const column = next[place.column];
  [column[place.index], column[other]] = [column[other], column[place.index]];
  return next;
}

/** Into the neighbouring column (−1 left, +1 right) at min(its former index, that column's length). */
export function moveSideways(columns: DashboardColumns, id: DashboardBlockId, step: -1 | 1): DashboardColumns {
  const place = findBlock(columns, id);
  if (!place) return columns;
  const target = place.column + step;
  if (target < 0 || target >= columns.length) return columns;
  const next = without(columns, id);
  next[target].splice(Math.min(place.index, next[target].length), 0, id);
  return next;
}

/** Pinning moves the block to the top of its column; unpinning only removes the mark. */
export function togglePin(layout: DashboardLayout, id: DashboardBlockId): DashboardLayout {
  if (layout.pinned.includes(id)) return { ...layout, pinned: layout.pinned.filter((other) => other !== id) };
  const columns = layout.columns.map((column) => (column.includes(id) ? [id, ...column.filter((other) => other !== id)] : [...column]));
  return { ...layout, columns, pinned: [...layout.pinned, id] };
}

/** Hides or shows the block; either way it is no longer pinned. */
export function toggleHidden(layout: DashboardLayout, id: DashboardBlockId): DashboardLayout {
  const hidden = layout.hidden.includes(id) ? layout.hidden.filter((other) => other !== id) : [...layout.hidden, id];
  return { ...layout, hidden, pinned: layout.pinned.filter((other) => other !== id) };
}

/** The recommended arrangement; the essential view stays as it is. */
export function restoreLayout(layout: DashboardLayout): DashboardLayout {
  return { columns: defaultDashboardColumns(), hidden: [], pinned: [], essential: layout.essential };
}
