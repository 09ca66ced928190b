import { ChevronLeft, ChevronRight } from "lucide-react";
import { colors } from "../../ui/colors";
import { cardShadow } from "../../ui/kitStyles";

export interface SidebarCollapseButtonProps {
  collapsed: boolean;
  /** The sidebar was opened on a wide-view tab: the button closes it again. */
  wideMenu: boolean;
  onToggle(): void;
  onCloseWideMenu(): void;
}

export function SidebarCollapseButton({ collapsed, wideMenu, onToggle, onCloseWideMenu }: SidebarCollapseButtonProps) {
  const title = wideMenu ? "Voltar à visualização ampla" : collapsed ? "Mostrar menu" : "Esconder menu";
  const Icon = collapsed && !wideMenu ? ChevronRight : ChevronLeft;
  return (
    <button
      type="button"
      title={title}
      aria-label={title}
      onClick={wideMenu ? onCloseWideMenu : onToggle}
      className="sidebar-collapse-button absolute flex items-center justify-center"
      style={{
        right: -18,
        top: "50%",
        transform: "translateY(-50%)",
        width: 36,
        height: 60,
        borderRadius: 14,
        zIndex: 30,
        background: colors.panel,
        border: `1px solid ${colors.brass}`,
        color: colors.brass,
        boxShadow: cardShadow,
      }}
    >
      <Icon size={18} />
    </button>
  );
}
