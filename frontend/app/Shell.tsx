import { useLayoutEffect, useState, type ReactNode } from "react";
import { ShortcutsDialog } from "../features/navigation/ShortcutsDialog";
import { Sidebar } from "../features/navigation/Sidebar";
import { sidebarGroups } from "../features/navigation/sidebarGroups";
import { CoverContext, createCover } from "../ui/useStageAfterPaint";
import { WideMenuButton } from "../ui/WideMenuButton";
import { DialogHost } from "./DialogHost";
import { dialogRoutes } from "./dialogRoutes";
import { isWideView } from "./shellView";
import { covered, TabScreen } from "./TabScreen";
import type { Shop } from "./shop";

export interface ShellProps {
  shop: Shop;
  locked: boolean;
  dotCounts: { billsDueSoon: number; expiringProducts: number };
  updateBanner?: ReactNode;
}

function pageClasses(activeTab: string, wide: boolean): string {
  return [wide && "immersive-page", activeTab === "dashboard" && "dashboard-full-page", activeTab === "vendas" && "vendas-full-page"]
    .filter(Boolean)
    .join(" ");
}

/** Sidebar (or the wide view's "Menu" button), the main area and the dialogs. */
export function Shell({ shop, locked, dotCounts, updateBanner }: ShellProps) {
  const { frameState: state, frame, can } = shop;
  const wide = isWideView(state.activeTab, state.menuOnWideView);
  const dashboard = state.activeTab === "dashboard";
  const mainClass = wide ? "immersive-page-main" : dashboard ? "dashboard-full-main" : "";
  const contentClass = wide
    ? "immersive-page-content"
    : dashboard && !state.sidebarCollapsed
      ? "dashboard-full-content"
      : "mx-auto max-w-[1152px]";
  const team = dialogRoutes.team;
  // The screen under the register draws no later part meanwhile (it is kept as drawn, so it is told this way).
  const [cover] = useState(createCover);
  const registerOpen = covered(shop);
  useLayoutEffect(() => cover.set(registerOpen), [cover, registerOpen]);
  return (
    <div
      data-testid="shell"
      data-active-tab={state.activeTab}
      className={`flex min-h-screen w-full ${pageClasses(state.activeTab, wide)}`}
      style={{ fontFamily: "Archivo, system-ui, sans-serif" }}
    >
      {wide ? (
        <WideMenuButton onOpen={frame.openWideMenu} />
      ) : (
        <Sidebar
          groups={sidebarGroups(state.navigationLayout, can, state.activeTab, state.moreOpen)}
          activeTab={state.activeTab}
          shortcuts={state.shortcuts}
          dotCounts={dotCounts}
          operator={shop.activeOperator}
          canOpenSettings={can("settings")}
          collapsed={state.sidebarCollapsed}
          wideMenu={state.menuOnWideView && (state.activeTab === "dashboard" || state.activeTab === "vendas")}
          updateBanner={updateBanner}
          onNavigate={frame.navigate}
          onToggleMore={frame.toggleMore}
          onOpenTeam={() => frame.openDialog("team", true)}
          onToggleCollapse={frame.toggleSidebar}
          onCloseWideMenu={frame.closeWideMenu}
        />
      )}
      <main
        data-testid="main-area"
        className={`h-screen min-w-0 flex-1 overflow-y-auto overflow-x-hidden px-4 py-5 ${mainClass}`}
      >
        <div className={contentClass}>
          {!locked && (
            <CoverContext.Provider value={cover}>
              <TabScreen shop={shop} />
            </CoverContext.Provider>
          )}
        </div>
      </main>
      <DialogHost shop={locked ? { ...shop, frameState: { ...state, dialogs: { ...state.dialogs, team: false } } } : shop} />
      {state.shortcutsOpen && !locked && (
        <ShortcutsDialog shortcuts={state.shortcuts} setShortcuts={frame.setShortcuts} onClose={frame.closeShortcuts} />
      )}
      {locked && <team.dialog {...team.props(shop)} locked onClose={() => frame.closeDialog("team")} />}
    </div>
  );
}
