// One sale of the history: a card in the "cards" view, a row in the "lista" view.
import { Ban, Loader2, MessageCircle, Printer } from "lucide-react";
import { useState } from "react";
import { colors, tint } from "../../../ui/colors";
import { formatDayMonth, formatTime } from "../../../domain/dates";
import { formatCurrency, formatQuantity } from "../../../domain/money";
import type { Product } from "../../../domain/records";
import type { Sale } from "../../../domain/derived/salesHistory";
import { Button } from "../../../ui/Button";
import { Card } from "../../../ui/Card";
import { docSaleNumber } from "../../../domain/labels";
import { methodLabel } from "../../../domain/derived/salesInsights";
import { productLabel } from "../../../domain/derived/productSalesStats";
import { itemsText, saleItemCount, saleTitle } from "./saleText";

export interface SaleCardProps {
  sale: Sale;
  view: "cards" | "lista" | string;
  productById: ReadonlyMap<string, Product>;
  sharing: boolean;
  onShare: (sale: Sale) => void;
  onReceipt: (sale: Sale) => void;
  onCancel: (sale: Sale) => void;
}

function paymentsText(sale: Sale, lower: boolean): string[] {
  const several = sale.payments.length > 1;
  return sale.payments.map((p) => {
    const label = methodLabel(p.method);
    const shown = lower && label === "Outro" ? "outro" : label;
    return several ? `${shown} ${formatCurrency(p.value)}` : shown;
  });
}

function ItemLines({ sale, productById }: { sale: Sale; productById: ReadonlyMap<string, Product> }) {
  return (
    <div className="mt-2 flex flex-col gap-1" aria-label="Itens da venda">
      {sale.items.map((item) => {
        const product = item.productId ? productById.get(item.productId) : undefined;
        return (
          <div key={item.id} className="flex justify-between gap-2 text-xs">
            <span style={{ color: colors.muted }}>{`${productLabel(product)} · ${formatQuantity(Number(item.qty) || 0)} ${product?.unit || "un"}`}</span>
            <span style={{ color: colors.cream }}>{formatCurrency(item.value)}</span>
          </div>
        );
      })}
    </div>
  );
}

function Actions({ sale, sharing, onShare, onReceipt, onCancel, cancelLabel }: SaleCardProps & { cancelLabel: string }) {
  return (
    <div className="flex items-center gap-1">
      <Button variant="ghost" className="!px-2.5" title="Gerar PDF do cupom e abrir WhatsApp" aria-label="Gerar PDF do cupom e abrir WhatsApp"
        disabled={sharing} onClick={() => onShare(sale)}>
        {sharing ? <Loader2 size={15} className="animate-spin" /> : <MessageCircle size={15} />}
      </Button>
      <Button variant="ghost" className="!px-2.5" title="Imprimir recibo" aria-label="Imprimir recibo" onClick={() => onReceipt(sale)}>
        <Printer size={15} />
      </Button>
      <Button variant="danger" className="!px-2.5" title="Cancelar venda" onClick={() => onCancel(sale)}>
        <Ban size={15} />{cancelLabel}
      </Button>
    </div>
  );
}

export function SaleCard(props: SaleCardProps) {
  const { sale, view, productById } = props;
  const [open, setOpen] = useState(false);
  const several = sale.items.length > 1;
  const title = saleTitle(sale, productById);
  const operator = sale.items[0]?.operatorName;
  const number = docSaleNumber(sale);

  if (view === "lista") {
    const first = sale.items[0];
    const unit = first?.productId ? productById.get(first.productId)?.unit || "un" : "un";
    const lead = several ? (open ? "ocultar itens · " : "ver itens · ") : `${formatQuantity(Number(first?.qty) || 0)} ${unit} · `;
    const details = [operator, ...paymentsText(sale, true)].filter(Boolean).join(" · ");
    return (
      <div data-sale={number}>
      <Card className="px-4 py-2.5" style={{ borderRadius: 12 }}>
        <div className="flex items-center gap-3">
          <div className={`min-w-0 flex-1 ${several ? "cursor-pointer" : ""}`} onClick={several ? () => setOpen(!open) : undefined}>
            <div className="truncate text-sm font-semibold" style={{ color: colors.cream }}>{title}</div>
            <div className="truncate text-xs" style={{ color: colors.mutedSoft }}>{`${lead}${formatDayMonth(sale.date)}, ${formatTime(sale.date)}`}</div>
          </div>
          <div className="hidden truncate text-xs md:block" style={{ color: colors.muted, maxWidth: "16rem" }}>{details}</div>
          <div className="w-24 text-right font-bold" style={{ color: colors.brass }}>{formatCurrency(sale.total)}</div>
          <Actions {...props} cancelLabel=" Cancelar venda" />
        </div>
        {several && open ? <ItemLines sale={sale} productById={productById} /> : null}
      </Card>
      </div>
    );
  }

  const pills = [itemsText(saleItemCount(sale)), operator, ...paymentsText(sale, false)].filter((p): p is string => Boolean(p));
  return (
    <div data-sale={number}>
    <Card className="p-4">
      <div className="flex items-start justify-between gap-3">
        <div className="min-w-0 flex-1">
          <div className="truncate font-semibold" style={{ color: colors.cream }}>{title}</div>
          <div className="text-xs" style={{ color: colors.mutedSoft }}>{`Venda #${number} · ${formatDayMonth(sale.date)} às ${formatTime(sale.date)}`}</div>
        </div>
        <div className="text-right">
          <div className="text-[10px] uppercase" style={{ color: colors.mutedSoft }}>Total</div>
          <div className="text-lg font-bold" style={{ color: colors.brass }}>{formatCurrency(sale.total)}</div>
        </div>
      </div>
      <div className="mt-2 flex flex-wrap gap-1.5">
        {pills.map((p, i) => (
          <span key={i} className="rounded-full px-2 py-0.5 text-[11px]" style={{ background: tint(colors.brass, 10), color: colors.muted }}>{p}</span>
        ))}
      </div>
      {several && open ? <ItemLines sale={sale} productById={productById} /> : null}
      <div className="mt-3 flex items-center justify-between gap-2">
        {several ? (
          <button type="button" className="text-xs font-semibold" style={{ color: colors.brass }} onClick={() => setOpen(!open)}>
            {open ? "Ocultar produtos" : "Ver produtos"}
          </button>
        ) : <span />}
        <Actions {...props} cancelLabel=" Cancelar" />
      </div>
    </Card>
    </div>
  );
}
