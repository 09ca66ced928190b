// The "cards" view's product card: photo and badges, prices, margin, outlook,
// risk, last purchase and movement, lots and the actions.
import { Archive, Check, Eye, PackagePlus, Pencil, Plus } from "lucide-react";
import { memo } from "react";
import { expiryBadge } from "../../ui/badges";
import { colors, marginColor, tint } from "../../ui/colors";
import { CategoryIcon } from "../../ui/icons";
import { formatCurrency, formatQuantity } from "../../domain/money";
import { categoryDisplayName, effectiveUnitPrice } from "../../domain/pricing";
import { AbcBadge } from "../../ui/AbcBadge";
import { HistoryPending, Shown } from "../../ui/HistoryPending";
import { lastMovementLabel, lastMovementLine, lastPurchaseLines, lotsLine, outlookText, riskTag } from "./productCardTexts";
import { ProductThumb } from "./ProductThumb";
import { marginLine, marginPct, needsRestock, sellsBelowCost } from "./stockProductFigures";
import type { ProductViewProps } from "./stockProductView";
import { productLabel, unitOf } from "../../domain/stockTexts";

export type StockProductCardProps = ProductViewProps;

const iconButton = "inline-flex items-center justify-center rounded-lg p-2";

export const StockProductCard = memo(function StockProductCard(props: StockProductCardProps) {
  const { product: p, category, lots, lastPurchase, lastMovement, forecast, turnover, abc, selected, selecting, now, handlers } = props;
  const badge = expiryBadge(p.expiryDate, now);
  const restock = needsRestock(p);
  const price = effectiveUnitPrice(p, now);
  const promo = price !== Number(p.price);
  const risk = riskTag(p, badge, forecast);
  const purchase = lastPurchaseLines(p, lots, lastPurchase);
  const lotText = lotsLine(lots);
  const movementText = lastMovementLine(lastMovement);
  const title = productLabel(p);
  return (
    <article
      data-product={p.id}
      data-qty={p.qty}
      className="flex flex-col overflow-hidden rounded-2xl"
      style={{ background: colors.panel, border: `1px solid ${selected ? colors.brass : colors.border}` }}
    >
      <div className="relative flex items-start gap-3 p-3" style={{ background: colors.panel2 }}>
        <ProductThumb photo={p.photo} category={category} size={64} />
        <div className="flex min-w-0 flex-1 flex-wrap items-center gap-1.5">
          <span
            className="rounded-full px-2 py-0.5 text-xs font-semibold"
            style={{ background: tint(restock ? colors.red : colors.sage, 16), color: restock ? colors.red : colors.sage }}
          >
            {`${formatQuantity(p.qty)} ${unitOf(p)}`}
          </span>
          {badge ? (
            <span className="rounded-full px-2 py-0.5 text-xs" style={{ background: tint(badge.color, 14), color: badge.color }}>
              {badge.label}
            </span>
          ) : null}
          <Shown figure={abc} pending={<HistoryPending className="text-[10px]" />}>{(abcClass) => <AbcBadge abcClass={abcClass} variant="outlined" />}</Shown>
        </div>
        {selecting ? (
          <button
            type="button"
            aria-label={`${selected ? "Remover" : "Selecionar"} ${title}`}
            aria-pressed={selected}
            onClick={() => handlers.onToggle(p.id)}
            className="flex h-7 w-7 shrink-0 items-center justify-center rounded-full"
            style={{ background: selected ? colors.brass : colors.panel, color: selected ? colors.onBrass : colors.muted, border: `1px solid ${colors.border}` }}
          >
            {selected ? <Check size={15} /> : <Plus size={15} />}
          </button>
        ) : null}
      </div>
      <div className="flex flex-1 flex-col gap-2 p-3 text-sm">
        <div>
          <div className="font-bold" style={{ color: colors.cream }}>{p.brand}</div>
          <div style={{ color: colors.cream }}>{p.name}</div>
          <div className="flex items-center gap-1 text-xs" style={{ color: colors.mutedSoft }}>
            {category ? (
              <>
                <CategoryIcon name={category.icon} size={12} color={category.color} />
                {categoryDisplayName(category)}
              </>
            ) : (
              "sem categoria"
            )}
          </div>
        </div>
        <div className="flex items-end justify-between gap-2">
          <div>
            <div className="text-[11px] uppercase" style={{ color: colors.mutedSoft }}>{promo ? "Preço promocional" : "Preço de venda"}</div>
            <div className="text-lg font-bold" style={{ color: colors.brass }}>
              {formatCurrency(price)}
              {promo ? <s className="ml-2 text-xs font-normal" style={{ color: colors.mutedSoft }}>{formatCurrency(p.price)}</s> : null}
            </div>
          </div>
          <div className="text-right">
            <div className="text-[11px] uppercase" style={{ color: colors.mutedSoft }}>Custo</div>
            <div style={{ color: colors.cream }}>{formatCurrency(p.cost)}</div>
          </div>
        </div>
        <div className="flex flex-wrap justify-between gap-1 text-xs">
          <span style={{ color: sellsBelowCost(p) ? colors.red : marginColor(marginPct(p)) }}>{marginLine(p)}</span>
          <span style={{ color: restock ? colors.red : colors.sage }}>{restock ? "reposição necessária" : "estoque saudável"}</span>
        </div>
        <div className="text-xs" style={{ color: colors.muted }}>{outlookText(forecast, turnover)}</div>
        {risk ? (
          <div className="self-start rounded-full px-2 py-0.5 text-xs font-semibold" style={{ background: tint(risk.color, 14), color: risk.color }}>
            {risk.text}
          </div>
        ) : null}
        <div className="rounded-lg p-2 text-xs" style={{ background: colors.panel2, color: colors.muted }}>
          <div className="font-semibold" style={{ color: colors.mutedSoft }}>Última compra</div>
          <Shown figure={purchase}>
            {(lines) =>
              lines ? (
                <>
                  <div style={{ color: colors.cream }}>{lines.supplier}</div>
                  <div>{`${lines.date} · ${lines.detail}`}</div>
                </>
              ) : (
                <div>Nenhuma entrada registrada ainda.</div>
              )
            }
          </Shown>
        </div>
        <Shown
          figure={movementText}
          pending={<div className="text-xs" style={{ color: colors.mutedSoft }}>{`${lastMovementLabel}: `}<HistoryPending /></div>}
        >
          {(text) => (text ? <div className="text-xs" style={{ color: colors.mutedSoft }}>{text}</div> : null)}
        </Shown>
        {lotText ? <div className="text-xs" style={{ color: colors.mutedSoft }}>{lotText}</div> : null}
        <div className="mt-auto flex items-center gap-1 pt-1">
          <button type="button" title="Ver detalhes" aria-label={`Ver detalhes de ${title}`} className={iconButton} style={{ color: colors.muted }} onClick={() => handlers.onDetails(p)}>
            <Eye size={16} />
          </button>
          <button type="button" className={`${iconButton} gap-1 text-xs font-semibold`} style={{ color: colors.sage }} onClick={() => handlers.onEntrada(p)}>
            <PackagePlus size={15} />
            Entrada
          </button>
          <button type="button" className={`${iconButton} gap-1 text-xs font-semibold`} style={{ color: colors.cream }} onClick={() => handlers.onEdit(p)}>
            <Pencil size={14} />
            Editar
          </button>
          <button type="button" title="Arquivar produto" aria-label="Arquivar produto" className={`${iconButton} ml-auto`} style={{ color: colors.red }} onClick={() => handlers.onArchive(p.id)}>
            <Archive size={15} />
          </button>
        </div>
      </div>
    </article>
  );
});
