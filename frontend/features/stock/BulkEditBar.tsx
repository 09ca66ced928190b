// The floating bar over a selection: its figures, the batch entry, and one
// tab per bulk edit. Dragged by its header, it stays inside the window.
import { GripHorizontal, PackagePlus, X } from "lucide-react";
import { useLayoutEffect, useRef, useState, type PointerEvent } from "react";
import { colors } from "../../ui/colors";
import type { Category, Product } from "../../domain/records";
import { Button } from "../../ui/Button";
import { Input } from "../../ui/Input";
import { Select } from "../../ui/Select";
import { bulkActionById, bulkActions, selectionSummary, type BulkActionId } from "./bulkActions";

export const bulkBarMargin = 8;

export interface BulkEditBarProps {
  selection: readonly Product[];
  categories: readonly Category[];
  action: BulkActionId;
  value: string;
  categoryId: string;
  onAction: (id: BulkActionId) => void;
  onValue: (text: string) => void;
  onCategory: (id: string) => void;
  onApply: () => void;
  onBatchEntry: () => void;
  onCancel: () => void;
}

const clamp = (n: number, low: number, high: number) => Math.max(low, Math.min(n, Math.max(low, high)));

export function BulkEditBar(props: BulkEditBarProps) {
  const { selection, categories, action, value, categoryId } = props;
  const bar = useRef<HTMLDivElement>(null);
  const [place, setPlace] = useState<{ x: number; y: number } | null>(null);
  const drag = useRef<{ dx: number; dy: number } | null>(null);
  const width = Math.min(600, window.innerWidth - 32);

  const keepInside = (x: number, y: number) => {
    const h = bar.current?.offsetHeight ?? 0;
    return {
      x: clamp(x, bulkBarMargin, window.innerWidth - width - bulkBarMargin),
      y: clamp(y, bulkBarMargin, window.innerHeight - h - bulkBarMargin),
    };
  };
  useLayoutEffect(() => { // eslint-disable-line react-hooks/exhaustive-deps
    // Centred at the bottom at first.
    if (place === null) setPlace(keepInside((window.innerWidth - width) / 2, window.innerHeight - (bar.current?.offsetHeight ?? 0) - 24));
  });
  useLayoutEffect(() => {
    const onResize = () => setPlace((p) => (p ? keepInside(p.x, p.y) : p));
    window.addEventListener("resize", onResize);
    return () => window.removeEventListener("resize", onResize);
  });

  const onPointerDown = (e: PointerEvent<HTMLDivElement>) => {
    if (e.button !== 0 || (e.target as HTMLElement).closest("button") || !place) return;
    drag.current = { dx: e.clientX - place.x, dy: e.clientY - place.y };
    e.currentTarget.setPointerCapture(e.pointerId);
  };
  const onPointerMove = (e: PointerEvent<HTMLDivElement>) => {
    if (drag.current) setPlace(keepInside(e.clientX - drag.current.dx, e.clientY - drag.current.dy));
  };
  const onPointerUp = () => {
    drag.current = null;
  };

  const current = bulkActionById.get(action)!;
  const input = { selection, value, categoryId, categories };
  const preview = current.preview(input);
  const summary = selectionSummary(selection);
  return (
    <div
      ref={bar}
      role="region"
      aria-label="Edição em lote"
      data-testid="bulk-bar"
      className="fixed z-40 rounded-2xl shadow-2xl"
      style={{ width, left: place?.x ?? 0, top: place?.y ?? 0, visibility: place ? "visible" : "hidden", background: colors.panel, border: `1px solid ${colors.brass}` }}
    >
      <div
        title="Arraste para mover"
        data-testid="bulk-bar-header"
        className="flex cursor-move select-none flex-wrap items-center gap-3 rounded-t-2xl px-4 py-3"
        style={{ background: colors.panel2 }}
        onPointerDown={onPointerDown}
        onPointerMove={onPointerMove}
        onPointerUp={onPointerUp}
        onPointerCancel={onPointerUp}
      >
        <GripHorizontal size={16} color={colors.mutedSoft} />
        <span className="font-semibold" style={{ color: colors.cream }}>{summary.count}</span>
        <span className="text-xs" style={{ color: colors.muted }}>{summary.cost}</span>
        <span className="text-xs" style={{ color: colors.muted }}>{summary.categories}</span>
        <Button variant="ghost" className="ml-auto" title="Registrar entrada para os selecionados" onClick={props.onBatchEntry}>
          <PackagePlus size={15} />
          Entrada em lote
        </Button>
        <button type="button" title="Cancelar seleção" aria-label="Cancelar seleção" className="rounded-lg p-1.5" style={{ color: colors.mutedSoft }} onClick={props.onCancel}>
          <X size={16} />
        </button>
      </div>
      <div className="flex flex-col gap-3 p-4">
        <div role="tablist" aria-label="Ações em lote" className="flex flex-wrap gap-1">
          {bulkActions.map((a) => (
            <button
              key={a.id}
              type="button"
              role="tab"
              title={a.label}
              aria-selected={a.id === action}
              className="rounded-full px-3 py-1 text-xs font-semibold"
              style={{ background: a.id === action ? colors.brass : colors.panel2, color: a.id === action ? colors.onBrass : colors.muted }}
              onClick={() => props.onAction(a.id)}
            >
              {a.short}
            </button>
          ))}
        </div>
        <form
          className="flex items-center gap-2"
          onSubmit={(e) => {
            e.preventDefault();
            props.onApply();
          }}
        >
          {current.input === "category" ? (
            <Select aria-label={current.label} value={categoryId} onChange={(e) => props.onCategory(e.target.value)}>
              <option value="">Selecione a categoria...</option>
              {[...categories].sort((a, b) => a.name.localeCompare(b.name, "pt-BR")).map((c) => (
                <option key={c.id} value={c.id}>{c.name}</option>
              ))}
            </Select>
          ) : current.input === "warning" ? (
            <span className="flex-1 text-sm" style={{ color: colors.red }}>Essa ação não pode ser desfeita.</span>
          ) : (
            <Input
              aria-label={current.label}
              type="text"
              inputMode={current.input === "number" ? "numeric" : undefined}
              placeholder={current.placeholder}
              value={value}
              onChange={(e) => props.onValue(e.target.value)}
            />
          )}
          <Button type="submit" variant={action === "excluir" ? "danger" : "primary"}>{action === "excluir" ? "Excluir" : "Aplicar"}</Button>
        </form>
        {preview ? <div className="text-sm" data-testid="bulk-preview" style={{ color: colors.muted }}>{preview}</div> : null}
      </div>
    </div>
  );
}
