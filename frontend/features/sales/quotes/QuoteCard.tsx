// One quote of the list: its items and total, its expiry, and what can be done with it.
import { Ban, Check, Copy, FileText, Loader2, Mail, MessageCircle, Pencil, Phone, Printer, ShoppingCart, Trash2 } from "lucide-react";
import { colors } from "../../../ui/colors";
import { formatDateTime } from "../../../domain/dates";
import { formatCurrency, formatQuantity } from "../../../domain/money";
import type { Customer, Product, Quote } from "../../../domain/records";
import { Button } from "../../../ui/Button";
import { Card } from "../../../ui/Card";
import { productLabel } from "../../../domain/derived/productSalesStats";
import { expiryText, followUps, noFollowUp, quoteNumber, quoteStatuses, quoteTotal } from "./quoteFigures";

export interface QuoteCardProps {
  quote: Quote;
  productById: ReadonlyMap<string, Product>;
  customerById: ReadonlyMap<string, Customer>;
  now: number;
  busy: "pdf" | "whatsapp" | null;
  onPdf: (quote: Quote, kind: "pdf" | "whatsapp") => void;
  onEmail: (quote: Quote) => void;
  onPrint: (quote: Quote) => void;
  onEdit: (quote: Quote) => void;
  onDuplicate: (quote: Quote) => void;
  onConvert: (quote: Quote) => void;
  onCancel: (quoteId: string) => void;
  onDelete: (quoteId: string) => void;
  onToggleFollowUp: (quoteId: string, followUp: string | null) => void;
}

export function QuoteCard(props: QuoteCardProps) {
  const { quote, productById, customerById, now, busy } = props;
  const customer = quote.customerId ? customerById.get(quote.customerId) : undefined;
  const open = quote.status === "aberto";
  const status = quoteStatuses[quote.status] ?? { label: quote.status, color: colors.mutedSoft };
  const who = customer?.name || quote.prospectName;
  const phone = customer?.phone || quote.prospectPhone;
  const expiry = open && quote.expiryDate ? expiryText(quote.expiryDate, now) : null;
  const follow = quote.followUp ? (followUps[quote.followUp] ?? noFollowUp) : noFollowUp;
  const n = quote.items.length;
  const spin = (kind: "pdf" | "whatsapp", icon: JSX.Element) => (busy === kind ? <Loader2 size={14} className="animate-spin" /> : icon);

  return (
    <Card className="flex flex-col gap-3 p-4">
      <div className="flex flex-wrap items-start justify-between gap-3" data-quote={quoteNumber(quote)}>
        <div className="min-w-0">
          <div className="font-semibold" style={{ color: colors.cream }}>
            {`Orçamento #${quoteNumber(quote)} · ${n} ${n === 1 ? "item" : "itens"}${who ? ` · ${who}` : ""}`}
          </div>
          <div className="flex items-center gap-2 text-xs" style={{ color: colors.mutedSoft }}>
            <span>{formatDateTime(quote.date)}</span>
            {phone ? <span className="inline-flex items-center gap-1"><Phone size={11} />{phone}</span> : null}
          </div>
        </div>
        <div className="flex flex-col items-end gap-0.5 text-xs">
          <span className="font-semibold" style={{ color: status.color }}>{status.label}</span>
          {!customer && quote.prospectName ? <span style={{ color: colors.mutedSoft }}>futuro cliente</span> : null}
          {expiry ? <span data-expiry style={{ color: expiry.urgent ? colors.red : colors.mutedSoft }}>{expiry.text}</span> : null}
        </div>
      </div>

      <div className="flex flex-col gap-1 rounded-xl px-3 py-2" style={{ background: colors.panel2 }}>
        {quote.items.map((item, i) => (
          <div key={`${item.productId}-${i}`} className="flex justify-between gap-2 text-sm">
            <span style={{ color: colors.muted }}>{`${productLabel(productById.get(item.productId))} × ${formatQuantity(item.qty)}`}</span>
            <span style={{ color: colors.cream }}>{formatCurrency(item.price * item.qty)}</span>
          </div>
        ))}
        {quote.notes ? <div className="text-xs" style={{ color: colors.mutedSoft }}>{`Obs: ${quote.notes}`}</div> : null}
        <div className="mt-1 flex justify-between border-t pt-1 font-bold" style={{ borderColor: colors.border, color: colors.cream }}>
          <span>Total</span>
          <span style={{ color: colors.brass }}>{formatCurrency(quoteTotal(quote))}</span>
        </div>
      </div>

      {open ? (
        <button type="button" className="inline-flex items-center gap-1 self-start text-xs font-semibold" style={{ color: follow.color }}
          onClick={() => props.onToggleFollowUp(quote.id, quote.followUp)}>
          {quote.followUp === "respondeu" ? <Check size={13} /> : <Phone size={13} />}
          {follow.label}
        </button>
      ) : null}

      <div className="flex flex-wrap gap-1.5">
        {open ? <Button variant="ghost" title="Editar orçamento" onClick={() => props.onEdit(quote)}><Pencil size={14} /> Editar</Button> : null}
        <Button variant="ghost" title="Gerar e salvar o orçamento no novo modelo PDF" disabled={busy !== null} onClick={() => props.onPdf(quote, "pdf")}>
          {spin("pdf", <FileText size={14} />)} Gerar PDF
        </Button>
        <Button variant="ghost" title="Gerar PDF do orçamento e abrir WhatsApp" disabled={busy !== null} onClick={() => props.onPdf(quote, "whatsapp")}>
          {spin("whatsapp", <MessageCircle size={14} />)} WhatsApp
        </Button>
        <Button variant="ghost" title="Enviar orçamento por e-mail" onClick={() => props.onEmail(quote)}><Mail size={14} /> E-mail</Button>
        <Button variant="ghost" title="Duplicar orçamento" onClick={() => props.onDuplicate(quote)}><Copy size={14} /> Duplicar</Button>
        <Button variant="ghost" className="!px-2.5" title="Imprimir orçamento" aria-label="Imprimir orçamento" onClick={() => props.onPrint(quote)}><Printer size={14} /></Button>
      </div>
      <div className="flex flex-wrap gap-1.5">
        {open ? (
          <>
            <Button onClick={() => props.onConvert(quote)}><ShoppingCart size={14} />Converter em venda</Button>
            <Button variant="danger" onClick={() => props.onCancel(quote.id)}><Ban size={14} />Cancelar</Button>
          </>
        ) : (
          <Button variant="danger" onClick={() => props.onDelete(quote.id)}><Trash2 size={14} />Remover da lista</Button>
        )}
      </div>
    </Card>
  );
}
