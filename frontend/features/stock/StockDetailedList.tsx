// The "detalhes" view: one wide row per product with its codes, physical
// stock and unit sale price, drawn a window at a time.
import { Archive, Check, Eye, PackagePlus, Pencil, Plus } from "lucide-react";
import { memo } from "react";
import { colors, marginColor } from "../../ui/colors";
import { formatCurrency, formatPercent } from "../../domain/money";
import { largestActivePack, packStockText } from "../../domain/pricing";
import { physicalStock } from "./productCardTexts";
import { ProductThumb } from "./ProductThumb";
import { marginPct } from "./stockProductFigures";
import { viewWindows, type ProductHandlers, type ProductViewItem } from "./stockProductView";
import { productLabel } from "../../domain/stockTexts";
import { VirtualList } from "../../ui/VirtualList";

interface DetailedRowProps extends ProductViewItem {
  selecting: boolean;
  handlers: ProductHandlers;
}

const DetailedRow = memo(function DetailedRow({ product: p, category, turnover, selected, selecting, handlers }: DetailedRowProps) {
  const title = productLabel(p);
  const pack = largestActivePack(p.packages);
  const stock = physicalStock(p, turnover);
  const margin = marginPct(p);
  return (
    <div data-product={p.id} data-qty={p.qty} className="flex flex-wrap items-center gap-4 rounded-2xl p-4" style={{ background: colors.panel, border: `1px solid ${selected ? colors.brass : colors.border}` }}>
      <ProductThumb photo={p.photo} category={category} size={56} />
      <div className="min-w-[220px] flex-1 text-sm" style={{ color: colors.muted }}>
        <div className="font-semibold" style={{ color: colors.cream }}>{title}</div>
        <div>{`Código: ${p.barcode || "não informado"}`}</div>
        <div>{`Fornecedor: ${p.supplier || "não informado"}`}</div>
        <div>{`Categoria: ${category?.name ?? "sem categoria"}`}</div>
        <div>{pack ? `Apresentação: ${pack.name} · ${pack.unitsPerPresentation} un` : "somente unidade"}</div>
      </div>
      <div className="w-48 text-sm">
        <div className="text-[11px] font-semibold" style={{ color: colors.mutedSoft }}>ESTOQUE FÍSICO</div>
        <div className="text-xl font-bold" style={{ color: stock.alarm ? colors.red : colors.sage }}>{stock.text}</div>
        <div style={{ color: colors.muted }}>{pack ? packStockText(p.qty, pack) : stock.text}</div>
        <div className="text-xs" style={{ color: colors.mutedSoft }}>{stock.note}</div>
      </div>
      <div className="w-40 text-sm">
        <div className="text-[11px] font-semibold" style={{ color: colors.mutedSoft }}>VENDA UNITÁRIA</div>
        <div className="text-xl font-bold" style={{ color: colors.brass }}>{formatCurrency(p.price)}</div>
        <div style={{ color: colors.muted }}>{`Custo ${formatCurrency(p.cost)}`}</div>
        <div style={{ color: marginColor(margin) }}>{`${formatPercent(margin, 0)} margem`}</div>
      </div>
      <div className="flex items-center gap-1">
        {selecting ? (
          <button
            type="button"
            aria-label={`${selected ? "Remover" : "Selecionar"} ${title}`}
            aria-pressed={selected}
            className="rounded-lg p-2"
            style={{ color: selected ? colors.brass : colors.muted }}
            onClick={() => handlers.onToggle(p.id)}
          >
            {selected ? <Check size={16} /> : <Plus size={16} />}
          </button>
        ) : null}
        <button type="button" className="inline-flex items-center gap-1 rounded-lg p-2 text-xs font-semibold" style={{ color: colors.muted }} onClick={() => handlers.onDetails(p)}>
          <Eye size={15} />
          Detalhes
        </button>
        <button type="button" className="inline-flex items-center gap-1 rounded-lg p-2 text-xs font-semibold" style={{ color: colors.sage }} onClick={() => handlers.onEntrada(p)}>
          <PackagePlus size={15} />
          Entrada
        </button>
        <button type="button" className="inline-flex items-center gap-1 rounded-lg p-2 text-xs font-semibold" style={{ color: colors.cream }} onClick={() => handlers.onEdit(p)}>
          <Pencil size={14} />
          Editar
        </button>
        <button type="button" title="Arquivar produto" aria-label="Arquivar produto" className="rounded-lg p-2" style={{ color: colors.red }} onClick={() => handlers.onArchive(p.id)}>
          <Archive size={15} />
        </button>
      </div>
    </div>
  );
});

const itemKey = (item: ProductViewItem) => item.product.id;

export function StockDetailedList({ items, selecting, handlers }: { items: readonly ProductViewItem[]; selecting: boolean; handlers: ProductHandlers }) {
  return (
    <div data-testid="stock-detailed">
      <VirtualList items={items} itemKey={itemKey} estimateSize={190} gap={8} {...viewWindows.detalhes} renderItem={(item) => <DetailedRow {...item} selecting={selecting} handlers={handlers} />} />
    </div>
  );
}
