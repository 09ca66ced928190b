// The dashboard's layout as screen state: read once, every change written back.
import { useCallback, useEffect, useState } from "react";
import { readText } from "../../../host/storage";
import { dashboardLayoutKeys, dashboardLayoutVersion, readDashboardLayout, writeDashboardLayout, type DashboardBlockId, type DashboardColumns, type DashboardLayout } from "./dashboardLayout";
import { dropOnBlock, dropOnColumn, moveSideways, moveVertically, restoreLayout, toggleHidden, togglePin } from "./layoutMoves";

export interface DashboardLayoutControls {
  layout: DashboardLayout;
  dropOnBlock(dragged: DashboardBlockId, target: DashboardBlockId): void;
  dropOnColumn(dragged: DashboardBlockId, column: number): void;
  moveUp(id: DashboardBlockId): void;
  moveDown(id: DashboardBlockId): void;
  moveLeft(id: DashboardBlockId): void;
  moveRight(id: DashboardBlockId): void;
  togglePin(id: DashboardBlockId): void;
  toggleHidden(id: DashboardBlockId): void;
  restore(): void;
  toggleEssential(): void;
}

export function useDashboardLayout(storage: Storage = window.localStorage): DashboardLayoutControls {
  const [layout, setLayout] = useState(() => readDashboardLayout(storage));
  // A layout of another version was ignored: the columns shown are saved as the current version.
  useEffect(() => {
    if (readText(storage, dashboardLayoutKeys.version) !== dashboardLayoutVersion) writeDashboardLayout(storage, layout);
  }, []); // eslint-disable-line react-hooks/exhaustive-deps
  const change = useCallback(
    (next: (current: DashboardLayout) => DashboardLayout) =>
      setLayout((current) => {
        const changed = next(current);
        if (changed !== current) writeDashboardLayout(storage, changed);
        return changed;
      }),
    [storage],
  );
  const columns = useCallback(
    (move: (columns: DashboardColumns) => DashboardColumns) =>
      change((current) => {
        const moved = move(current.columns);
        return moved === current.columns ? current : { ...current, columns: moved };
      }),
    [change],
  );
  return {
    layout,
    dropOnBlock: (dragged, target) => columns((c) => dropOnBlock(c, dragged, target)),
    dropOnColumn: (dragged, column) => columns((c) => dropOnColumn(c, dragged, column)),
    moveUp: (id) => columns((c) => moveVertically(c, id, -1)),
    moveDown: (id) => columns((c) => moveVertically(c, id, 1)),
    moveLeft: (id) => columns((c) => moveSideways(c, id, -1)),
    moveRight: (id) => columns((c) => moveSideways(c, id, 1)),
    togglePin: (id) => change((current) => togglePin(current, id)),
    toggleHidden: (id) => change((current) => toggleHidden(current, id)),
    restore: () => change(restoreLayout),
    toggleEssential: () => change((current) => ({ ...current, essential: !current.essential })),
  };
}
