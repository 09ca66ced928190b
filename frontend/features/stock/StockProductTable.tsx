// The "lista" view: a table that scrolls sideways by dragging, with sortable
// headers and, in selection mode, a box that selects the whole result list.
// Its rows are drawn a window at a time.
import { useRef, type MouseEvent, type ReactNode } from "react";
import { colors } from "../../ui/colors";
import type { ColumnSort, SortField } from "./stockResults";
import { viewWindows, type ProductHandlers, type ProductViewItem } from "./stockProductView";
import { StockProductRow } from "./StockProductRow";
import { headerRow, VirtualTable } from "../../ui/VirtualTable";

/** A drag wider than this is a scroll, and the click that ends it is dropped. */
export const dragClickThreshold = 3;

export interface StockProductTableProps {
  items: readonly ProductViewItem[];
  selecting: boolean;
  /** Every product of the result list is selected (not only the shown page). */
  allSelected: boolean;
  onToggleAll: () => void;
  sort: ColumnSort;
  onSort: (field: SortField) => void;
  now: number;
  handlers: ProductHandlers;
}

function useDragScroll() {
  const ref = useRef<HTMLDivElement>(null);
  const drag = useRef<{ x: number; left: number; moved: boolean } | null>(null);
  const suppress = useRef(false);
  return {
    ref,
    onMouseDown: (e: MouseEvent<HTMLDivElement>) => {
      if (e.button !== 0 || !ref.current) return;
      drag.current = { x: e.clientX, left: ref.current.scrollLeft, moved: false };
    },
    onMouseMove: (e: MouseEvent<HTMLDivElement>) => {
      const d = drag.current;
      if (!d || !ref.current) return;
      const dx = e.clientX - d.x;
      if (!d.moved && Math.abs(dx) > dragClickThreshold) d.moved = true;
      if (d.moved) ref.current.scrollLeft = d.left - dx;
    },
    onMouseUp: () => {
      suppress.current = drag.current?.moved ?? false;
      drag.current = null;
    },
    onMouseLeave: () => {
      drag.current = null;
    },
    onClickCapture: (e: MouseEvent<HTMLDivElement>) => {
      if (!suppress.current) return;
      suppress.current = false;
      e.preventDefault();
      e.stopPropagation();
    },
  };
}

const itemKey = (item: ProductViewItem) => item.product.id;

export function StockProductTable({ items, selecting, allSelected, onToggleAll, sort, onSort, now, handlers }: StockProductTableProps) {
  const { ref, ...drag } = useDragScroll();
  const header = (label: string, field?: SortField): ReactNode => {
    const active = field && sort.field === field;
    return (
      <th className="whitespace-nowrap px-3 py-2 text-left font-semibold" aria-sort={active ? (sort.direction === "asc" ? "ascending" : "descending") : undefined}>
        {field ? (
          <button type="button" onClick={() => onSort(field)} style={{ color: active ? colors.brass : colors.mutedSoft }}>
            {label}
            {active ? (sort.direction === "asc" ? " ↑" : " ↓") : ""}
          </button>
        ) : (
          label
        )}
      </th>
    );
  };
  return (
    <div ref={ref} {...drag} className="overflow-x-auto rounded-2xl" style={{ border: `1px solid ${colors.border}`, background: colors.panel, cursor: "grab" }} data-testid="stock-table">
      <VirtualTable
        className="w-full min-w-[1100px] text-sm"
        items={items}
        itemKey={itemKey}
        estimateSize={80}
        {...viewWindows.lista}
        columns={selecting ? 11 : 10}
        head={
          <thead style={{ color: colors.mutedSoft }}>
            <tr {...headerRow}>
              {selecting ? (
                <th className="px-3 py-2">
                  <input type="checkbox" aria-label="Selecionar todos os resultados" checked={allSelected} onChange={onToggleAll} />
                </th>
              ) : null}
              <th className="px-3 py-2" />
              {header("Produto", "brand")}
              {header("Categoria")}
              {header("Fornecedor / alerta")}
              {header("Estoque", "qty")}
              {header("Custo", "cost")}
              {header("Venda", "price")}
              {header("Margem", "margem")}
              {header("Giro")}
              <th className="sticky right-0 px-3 py-2 text-left" style={{ background: colors.panel }}>Ações</th>
            </tr>
          </thead>
        }
        renderRow={(item, index, measure) => (
          <StockProductRow key={item.product.id} {...item} index={index} measure={measure} selecting={selecting} now={now} handlers={handlers} />
        )}
      />
    </div>
  );
}
