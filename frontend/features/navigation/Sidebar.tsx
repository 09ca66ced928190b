import { ChevronDown, Ellipsis, Settings } from "lucide-react";
import type { ReactNode } from "react";
import { colors, tint } from "../../ui/colors";
import { BrandHeader } from "../../ui/BrandHeader";
import { IconBadge } from "../../ui/IconBadge";
import type { NavigationTab } from "./navigationTabs";
import type { TabId } from "../../domain/tabs";
import { OperatorCard } from "./OperatorCard";
import type { ShortcutMap } from "./shortcuts";
import { SidebarCollapseButton } from "./SidebarCollapseButton";
import { tabDot, tabTooltip, type OperatorCardOperator, type SidebarGroups } from "./sidebarGroups";
import { SidebarTabButton } from "./SidebarTabButton";

export interface SidebarProps {
  groups: SidebarGroups;
  activeTab: string;
  shortcuts: ShortcutMap;
  dotCounts: { billsDueSoon: number; expiringProducts: number };
  operator: OperatorCardOperator | null;
  /** The settings button is shown only to who may open settings. */
  canOpenSettings: boolean;
  collapsed: boolean;
  wideMenu: boolean;
  /** The update banner's place under the brand header. */
  updateBanner?: ReactNode;
  onNavigate(id: string): void;
  onToggleMore(): void;
  onOpenTeam(): void;
  onToggleCollapse(): void;
  onCloseWideMenu(): void;
}

const width = 288;

export function Sidebar(props: SidebarProps) {
  const { groups, activeTab, shortcuts, dotCounts, collapsed } = props;
  const tabButton = (tab: NavigationTab, indented = false) => (
    <SidebarTabButton
      key={tab.id}
      tab={tab}
      active={tab.id === activeTab}
      tooltip={tabTooltip(tab, shortcuts)}
      dot={tabDot(tab.id as TabId, dotCounts)}
      indented={indented}
      onNavigate={props.onNavigate}
    />
  );
  const moreColor = groups.moreActive ? colors.brass : colors.muted;
  const configActive = activeTab === "config";
  return (
    <aside
      className="app-sidebar relative h-screen shrink-0"
      data-testid="sidebar"
      data-collapsed={collapsed ? "true" : "false"}
      style={{
        width: collapsed ? 0 : width,
        background: colors.panel,
        borderRight: collapsed ? "none" : `1px solid ${colors.borderSoft}`,
        position: "sticky",
        top: 0,
      }}
    >
      <div className="flex h-full flex-col overflow-hidden" style={{ width: collapsed ? 0 : width }}>
        <div className="flex h-full flex-col" style={{ width, minWidth: width }}>
          <BrandHeader />
          {props.updateBanner}
          <nav className="min-h-0 flex-1 overflow-y-auto px-3 py-2" aria-label="Abas">
            <div className="flex flex-col gap-1">{groups.primary.map((tab) => tabButton(tab))}</div>
            {groups.more.length > 0 && (
              <>
                <div className="my-2 h-px" style={{ background: colors.borderSoft }} />
                <button
                  type="button"
                  onClick={props.onToggleMore}
                  aria-expanded={groups.moreUnfolded}
                  data-testid="more-button"
                  className="flex w-full items-center gap-3 rounded-2xl px-2 py-1.5 text-left"
                  style={{ color: moreColor, background: groups.moreUnfolded ? tint(colors.brass, 8) : "transparent" }}
                >
                  <span
                    className="flex shrink-0 items-center justify-center rounded-full"
                    style={{ width: 32, height: 32, background: colors.panel2 }}
                  >
                    <Ellipsis size={16} color={moreColor} />
                  </span>
                  <span className="flex-1" style={{ fontSize: 15, fontWeight: 700 }}>
                    Mais
                  </span>
                  <ChevronDown
                    size={16}
                    style={{ transform: groups.moreUnfolded ? "rotate(180deg)" : "none", transition: "transform 0.16s" }}
                  />
                </button>
                {groups.moreUnfolded && (
                  <div className="mt-1 flex flex-col gap-1">{groups.more.map((tab) => tabButton(tab, true))}</div>
                )}
              </>
            )}
          </nav>
          <div className="flex flex-col gap-2 px-3 pb-4 pt-2" style={{ borderTop: `1px solid ${colors.borderSoft}` }}>
            <OperatorCard operator={props.operator} onOpen={props.onOpenTeam} />
            {props.canOpenSettings && (
              <button
                type="button"
                data-tour="config-button"
                title="Configurações do app"
                onClick={() => props.onNavigate("config")}
                className="flex w-full items-center gap-3 rounded-2xl px-3 py-2 text-left"
                style={{
                  border: `1px solid ${configActive ? colors.brass : colors.borderSoft}`,
                  color: configActive ? colors.brass : colors.cream,
                  fontSize: 14,
                  fontWeight: 600,
                }}
              >
                <IconBadge icon={Settings} color={colors.brass} size={30} />
                Configurações
              </button>
            )}
          </div>
        </div>
      </div>
      <SidebarCollapseButton
        collapsed={collapsed}
        wideMenu={props.wideMenu}
        onToggle={props.onToggleCollapse}
        onCloseWideMenu={props.onCloseWideMenu}
      />
    </aside>
  );
}
