// A block's frame: the toolbar with the drag handle, the moves, the pin and hiding.
import { ArrowDown, ArrowLeft, ArrowRight, ArrowUp, EyeOff, GripVertical, Pin, PinOff, type LucideIcon } from "lucide-react";
import { useState, type DragEvent, type ReactNode } from "react";
import { colors, tint } from "../../../ui/colors";
import { IconButton } from "../../../ui/IconButton";
import type { DashboardBlockId } from "./dashboardLayout";

export interface DashboardBlockProps {
  id: DashboardBlockId;
  index: number;
  total: number;
  canLeft: boolean;
  canRight: boolean;
  pinned: boolean;
  draggedId: DashboardBlockId | null;
  dragOverId: DashboardBlockId | null;
  onDragStart(id: DashboardBlockId): void;
  onDragOver(id: DashboardBlockId): void;
  onDrop(id: DashboardBlockId): void;
  onDragEnd(): void;
  onMoveUp(id: DashboardBlockId): void;
  onMoveDown(id: DashboardBlockId): void;
  onMoveLeft(id: DashboardBlockId): void;
  onMoveRight(id: DashboardBlockId): void;
  onTogglePin(id: DashboardBlockId): void;
  onHide(id: DashboardBlockId): void;
  children?: ReactNode;
}

function ToolButton({ icon: Icon, label, disabled, active, onClick }: { icon: LucideIcon; label: string; disabled?: boolean; active?: boolean; onClick(): void }) {
  return (
    <IconButton title={label} disabled={disabled} onClick={onClick} color={active ? colors.brass : colors.mutedSoft} background={active ? tint(colors.brass, 14) : undefined}>
      <Icon size={13} />
    </IconButton>
  );
}

export function DashboardBlock(props: DashboardBlockProps) {
  const { id, index, total, pinned, draggedId, dragOverId } = props;
  // Pressing the handle makes the block draggable until the drag ends.
  const [armed, setArmed] = useState(false);
  const dragging = draggedId === id;
  const hovered = dragOverId === id && draggedId !== null && draggedId !== id;
  const end = () => {
    setArmed(false);
    props.onDragEnd();
  };
  return (
    <div
      data-block={id}
      draggable={armed}
      onDragStart={(e: DragEvent) => {
        e.dataTransfer.setData("text/plain", id);
        e.dataTransfer.effectAllowed = "move";
        props.onDragStart(id);
      }}
      onDragOver={(e: DragEvent) => {
        if (draggedId === null) return;
        e.preventDefault();
        e.dataTransfer.dropEffect = "move";
        if (dragOverId !== id) props.onDragOver(id);
      }}
      onDrop={(e: DragEvent) => {
        e.preventDefault();
        // Handled here, not again by the column.
        e.stopPropagation();
        props.onDrop(id);
        setArmed(false);
      }}
      onDragEnd={end}
      className="relative rounded-2xl"
      style={{ opacity: dragging ? 0.35 : 1, outline: hovered ? `2px dashed ${colors.brass}` : "none", outlineOffset: 2 }}
    >
      <div className="absolute right-3 top-3 z-10 flex items-center gap-0.5" role="toolbar" aria-label="Organizar bloco">
        <span
          title="Arraste para qualquer coluna"
          aria-label="Arraste para qualquer coluna"
          data-drag-handle={id}
          onMouseDown={() => setArmed(true)}
          onMouseUp={() => !dragging && setArmed(false)}
          className="inline-flex h-6 w-6 cursor-grab items-center justify-center rounded-md"
          style={{ color: colors.mutedSoft }}
        >
          <GripVertical size={13} />
        </span>
        <ToolButton icon={ArrowLeft} label="Mover pra coluna da esquerda" disabled={!props.canLeft} onClick={() => props.onMoveLeft(id)} />
        <ToolButton icon={ArrowUp} label="Subir" disabled={index === 0} onClick={() => props.onMoveUp(id)} />
        <ToolButton icon={ArrowDown} label="Descer" disabled={index >= total - 1} onClick={() => props.onMoveDown(id)} />
        <ToolButton icon={ArrowRight} label="Mover pra coluna da direita" disabled={!props.canRight} onClick={() => props.onMoveRight(id)} />
        <ToolButton icon={pinned ? PinOff : Pin} label={pinned ? "Desafixar bloco" : "Fixar no topo"} active={pinned} onClick={() => props.onTogglePin(id)} />
        <ToolButton icon={EyeOff} label="Ocultar bloco" onClick={() => props.onHide(id)} />
      </div>
      {props.children}
    </div>
  );
}
