import { ArrowDown, ArrowUp, GripVertical, PanelLeft, RotateCcw, type LucideIcon } from "lucide-react";
import { useRef, useState } from "react";
import { colors, tint } from "../../ui/colors";
import type { NavigationLayout } from "./navigationLayout";
import { SettingsSection } from "../../ui/SettingsSection";
import { dropTab, moveTab, primaryCountLabel, togglePrimary } from "./sidebarMenuEdits";

export interface SidebarMenuEditorProps {
  navigationTabs: readonly { id: string; label: string }[];
  navigationLayout: NavigationLayout;
  onNavigationLayoutChange(layout: NavigationLayout): void;
  onNavigationLayoutReset(): void;
}

const arrowStyle = { width: 28, height: 28, borderRadius: 8, border: `1px solid ${colors.border}`, color: colors.muted };

function ArrowButton({ label, icon: Icon, disabled, onClick }: { label: string; icon: LucideIcon; disabled: boolean; onClick(): void }) {
  return (
    <button
      type="button"
      title={label}
      aria-label={label}
      disabled={disabled}
      onClick={onClick}
      className="flex items-center justify-center disabled:opacity-40"
      style={arrowStyle}
    >
      <Icon size={14} />
    </button>
  );
}

export function SidebarMenuEditor({
  navigationTabs,
  navigationLayout,
  onNavigationLayoutChange,
  onNavigationLayoutReset,
}: SidebarMenuEditorProps) {
  // The ref answers the drag events at once; the state tints the row.
  const draggingRef = useRef<string | null>(null);
  const [dragging, setDraggingState] = useState<string | null>(null);
  const setDragging = (id: string | null) => {
    draggingRef.current = id;
    setDraggingState(id);
  };
  const labelOf = new Map(navigationTabs.map((t) => [t.id, t.label]));
  const { order, primaryIds } = navigationLayout;
  const change = onNavigationLayoutChange;

  return (
    <SettingsSection
      id="menu-lateral"
      icon={PanelLeft}
      title="Menu lateral"
      subtitle="Escolha as abas principais e organize a ordem do seu jeito"
    >
      <div className="flex flex-col gap-3" data-testid="sidebar-menu-editor">
        <p className="rounded-xl px-3 py-2" style={{ background: tint(colors.brass, 10), fontSize: 13, color: colors.cream }}>
          Marque as abas que devem ficar sempre visíveis. As demais ficam em <b>Mais</b>. Não há limite: se quiser,
          deixe todas no menu principal.
        </p>
        <div className="flex items-center justify-between" style={{ fontSize: 13 }}>
          <span style={{ color: colors.muted }}>{primaryCountLabel(primaryIds.length)}</span>
          <button
            type="button"
            onClick={onNavigationLayoutReset}
            className="inline-flex items-center gap-1"
            style={{ color: colors.brass, fontWeight: 600 }}
          >
            <RotateCcw size={13} />
            Restaurar padrão
          </button>
        </div>
        <ul
          className="overflow-y-auto rounded-xl"
          style={{ maxHeight: 360, border: `1px solid ${colors.border}` }}
          data-testid="sidebar-menu-list"
        >
          {order.map((id, index) => {
            const label = labelOf.get(id) ?? id;
            const primary = primaryIds.includes(id);
            return (
              <li
                key={id}
                data-tab={id}
                onDragOver={(event) => {
                  if (draggingRef.current === null) return;
                  event.preventDefault();
                  event.dataTransfer.dropEffect = "move";
                }}
                onDrop={(event) => {
                  event.preventDefault();
                  const dragged = event.dataTransfer.getData("text/plain") || draggingRef.current;
                  setDragging(null);
                  const next = dropTab(navigationLayout, dragged, id);
                  if (next !== navigationLayout) change(next);
                }}
                className="flex items-center gap-2 px-3 py-2"
                style={{
                  borderTop: index === 0 ? "none" : `1px solid ${colors.borderSoft}`,
                  background: dragging === id ? tint(colors.brass, 12) : "transparent",
                }}
              >
                <span
                  draggable
                  title={`Arrastar ${label}`}
                  data-testid={`drag-${id}`}
                  onDragStart={(event) => {
                    event.dataTransfer.setData("text/plain", id);
                    event.dataTransfer.effectAllowed = "move";
                    setDragging(id);
                  }}
                  onDragEnd={() => setDragging(null)}
                  style={{ cursor: "grab", color: colors.mutedSoft }}
                >
                  <GripVertical size={16} />
                </span>
                <label className="flex min-w-0 flex-1 items-center gap-2" style={{ fontSize: 14, color: colors.cream }}>
                  <input type="checkbox" checked={primary} onChange={() => change(togglePrimary(navigationLayout, id))} />
                  <span className="truncate">{label}</span>
                </label>
                <ArrowButton
                  label="Mover para cima"
                  icon={ArrowUp}
                  disabled={index === 0}
                  onClick={() => change(moveTab(navigationLayout, id, -1))}
                />
                <ArrowButton
                  label="Mover para baixo"
                  icon={ArrowDown}
                  disabled={index === order.length - 1}
                  onClick={() => change(moveTab(navigationLayout, id, 1))}
                />
                <span
                  className="rounded-full px-2 py-0.5"
                  style={{
                    fontSize: 11,
                    fontWeight: 700,
                    color: primary ? colors.brass : colors.mutedSoft,
                    background: primary ? tint(colors.brass, 12) : colors.panel2,
                  }}
                >
                  {primary ? "Principal" : "Mais"}
                </span>
              </li>
            );
          })}
        </ul>
        <p className="flex items-center gap-2" style={{ fontSize: 12, color: colors.mutedSoft }}>
          <GripVertical size={14} />
          Arraste pelo ícone de pontos ou use as setas. A configuração fica salva neste computador.
        </p>
      </div>
    </SettingsSection>
  );
}
