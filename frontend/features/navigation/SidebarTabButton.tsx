import { colors, tint } from "../../ui/colors";
import type { NavigationTab } from "./navigationTabs";

export interface SidebarTabButtonProps {
  tab: NavigationTab;
  active: boolean;
  tooltip: string;
  /** The red dot's tooltip, when the tab carries one. */
  dot: string | null;
  indented?: boolean;
  onNavigate(id: string): void;
}

export function SidebarTabButton({ tab, active, tooltip, dot, indented = false, onNavigate }: SidebarTabButtonProps) {
  const Icon = tab.icon;
  return (
    <button
      type="button"
      data-tour={`tab-${tab.id}`}
      title={tooltip}
      aria-current={active ? "page" : undefined}
      onClick={() => onNavigate(tab.id)}
      className="flex w-full items-center gap-3 rounded-2xl px-2 py-1.5 text-left transition-colors"
      style={{
        marginLeft: indented ? 12 : 0,
        width: indented ? "calc(100% - 12px)" : "100%",
        background: active ? colors.brass : "transparent",
        color: active ? colors.onBrass : colors.cream,
        boxShadow: active ? `0 10px 24px -12px ${tint(colors.brass, 80)}` : "none",
      }}
    >
      <span
        className="flex shrink-0 items-center justify-center rounded-full"
        style={{ width: 32, height: 32, background: active ? tint(colors.onBrass, 18) : colors.panel2 }}
      >
        <Icon size={16} strokeWidth={active ? 2.25 : 1.75} color={active ? colors.onBrass : colors.muted} />
      </span>
      <span className="min-w-0 flex-1 truncate" style={{ fontSize: 15, fontWeight: 700 }}>
        {tab.label}
      </span>
      {dot && (
        <span
          title={dot}
          data-testid={`tab-dot-${tab.id}`}
          className="shrink-0 rounded-full"
          style={{ width: 8, height: 8, background: active ? colors.onBrass : colors.red }}
        />
      )}
    </button>
  );
}
