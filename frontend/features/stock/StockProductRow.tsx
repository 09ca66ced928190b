// One row of the "lista" view.
import { Archive, Eye, PackagePlus, Pencil } from "lucide-react";
import { memo } from "react";
import { expiryBadge } from "../../ui/badges";
import { colors, marginColor, tint } from "../../ui/colors";
import { CategoryIcon } from "../../ui/icons";
import { formatCurrency, formatPercent, oneDecimal } from "../../domain/money";
import { categoryDisplayName, productStockText } from "../../domain/pricing";
import { AbcBadge } from "../../ui/AbcBadge";
import { HistoryPending, Shown } from "../../ui/HistoryPending";
import { ProductThumb } from "./ProductThumb";
import { alertMinimum, isLow, isZero, marginPct } from "./stockProductFigures";
import type { ProductViewProps } from "./stockProductView";
import { productLabel } from "../../domain/stockTexts";
import { bodyRow, type MeasureRow } from "../../ui/VirtualTable";

export type StockProductRowProps = ProductViewProps & { index: number; measure: MeasureRow };

const cell = "px-3 py-2 align-middle";

export const StockProductRow = memo(function StockProductRow(props: StockProductRowProps) {
  const { product: p, category, turnover, abc, selected, selecting, now, handlers, index, measure } = props;
  const badge = expiryBadge(p.expiryDate, now);
  const title = productLabel(p);
  const stockTint = isZero(p) ? tint(colors.red, 28) : isLow(p) ? tint(colors.red, 12) : "transparent";
  const margin = marginPct(p);
  return (
    <tr ref={measure} {...bodyRow(index)} data-product={p.id} data-qty={p.qty} style={{ borderTop: `1px solid ${colors.borderSoft}` }}>
      {selecting ? (
        <td className={cell}>
          <input type="checkbox" aria-label={`Selecionar ${title}`} checked={selected} onChange={() => handlers.onToggle(p.id)} />
        </td>
      ) : null}
      <td className={cell}>
        <ProductThumb photo={p.photo} category={category} size={36} />
      </td>
      <td className={cell}>
        <div className="flex items-center gap-1.5 font-semibold" style={{ color: colors.cream }}>
          {p.brand}
          <Shown figure={abc} pending={<HistoryPending className="text-[10px] font-normal" />}>{(abcClass) => <AbcBadge abcClass={abcClass} variant="outlined" />}</Shown>
        </div>
        <div style={{ color: colors.muted }}>{p.name}</div>
        {badge ? <div className="text-xs" style={{ color: badge.color }}>{badge.label}</div> : null}
      </td>
      <td className={cell} style={{ color: colors.muted }}>
        {category ? (
          <span className="inline-flex items-center gap-1">
            <CategoryIcon name={category.icon} size={14} color={category.color} />
            {categoryDisplayName(category)}
          </span>
        ) : (
          "sem categoria"
        )}
      </td>
      <td className={cell} style={{ color: colors.muted }}>
        <div>{p.supplier || "—"}</div>
        <div className="text-xs" style={{ color: colors.mutedSoft }}>{`mín. ${alertMinimum(p)} un`}</div>
      </td>
      <td className={`${cell} whitespace-nowrap font-semibold`} style={{ background: stockTint, color: colors.cream }}>
        {productStockText(p)}
      </td>
      <td className={`${cell} whitespace-nowrap`} style={{ color: colors.muted }}>{formatCurrency(p.cost)}</td>
      <td className={`${cell} whitespace-nowrap`} style={{ color: colors.cream }}>{formatCurrency(p.price)}</td>
      <td className={`${cell} whitespace-nowrap`} style={{ color: marginColor(margin) }}>{formatPercent(margin, 0)}</td>
      <td className={`${cell} whitespace-nowrap`} style={{ color: colors.muted }}>
        {turnover && turnover.daysToSellOne !== null ? `~${oneDecimal(turnover.daysToSellOne)}d/un` : "—"}
      </td>
      <td className={`${cell} sticky right-0`} style={{ background: colors.panel }}>
        <div className="flex items-center gap-1">
          <button type="button" title="Registrar entrada" aria-label="Entrada" className="rounded-lg p-1.5" style={{ color: colors.sage }} onClick={() => handlers.onEntrada(p)}>
            <PackagePlus size={16} />
          </button>
          <button type="button" title={`Ver detalhes de ${title}`} aria-label={`Ver detalhes de ${title}`} className="rounded-lg p-1.5" style={{ color: colors.muted }} onClick={() => handlers.onDetails(p)}>
            <Eye size={16} />
          </button>
          <button type="button" title={`Editar ${title}`} aria-label={`Editar ${title}`} className="rounded-lg p-1.5" style={{ color: colors.cream }} onClick={() => handlers.onEdit(p)}>
            <Pencil size={15} />
          </button>
          <button type="button" title="Arquivar produto" aria-label="Arquivar produto" className="rounded-lg p-1.5" style={{ color: colors.red }} onClick={() => handlers.onArchive(p.id)}>
            <Archive size={15} />
          </button>
        </div>
      </td>
    </tr>
  );
});
