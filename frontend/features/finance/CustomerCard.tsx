// One customer as a card, with its five newest purchases on demand.
import { ChevronDown, Gift, MessageCircle, Pencil, Trash2 } from "lucide-react";
import { useState } from "react";
import { colors, tint } from "../../ui/colors";
import { formatDateTime } from "../../domain/dates";
import { countText, formatCurrency } from "../../domain/money";
import type { Customer } from "../../domain/records";
import { Button } from "../../ui/Button";
import { Card } from "../../ui/Card";
import { AbcBadge } from "../../ui/AbcBadge";
import { isBirthdayThisMonth } from "./customerFigures";
import type { CustomerCallbacks, CustomerLookups } from "./customerProps";
import { IconButton } from "../../ui/IconButton";
import { remindDebt } from "./remindDebt";
import { allWhole } from "../../domain/figure";
import type { CustomerPurchase, CustomerStats } from "../../domain/derived/customerStats";
import { Shown } from "../../ui/HistoryPending";

export function CustomerCard({ customer: c, lookups, callbacks }: { customer: Customer; lookups: CustomerLookups; callbacks: CustomerCallbacks }) {
  return (
    <Card className="flex flex-col gap-2 p-4">
      <div data-customer={c.id} className="flex items-start gap-2">
        <div className="min-w-0 flex-1">
          <div className="flex items-center gap-2 font-semibold" style={{ color: colors.cream }}>
            <span className="truncate">{c.name}</span>
            <Shown figure={lookups.abcByCustomer} pending={null}>{(abc) => <AbcBadge abcClass={abc.get(c.id)} />}</Shown>
            {isBirthdayThisMonth(c.birthday) ? <span title="Aniversário este mês"><Gift size={14} color={colors.brass} /></span> : null}
          </div>
          <div className="flex items-center gap-2 text-xs" style={{ color: colors.mutedSoft }}>
            {c.phone ? <span>{c.phone}</span> : null}
            {c.tag ? <span className="rounded-full px-2" style={{ background: tint(colors.brass, 15), color: colors.brass }}>{c.tag}</span> : null}
          </div>
        </div>
        <IconButton title="Editar" onClick={() => callbacks.onEdit(c)}><Pencil size={15} /></IconButton>
        <IconButton title="Excluir" onClick={() => callbacks.onDelete(c.id)}><Trash2 size={15} /></IconButton>
      </div>
      <Shown figure={allWhole(lookups.customerStats, lookups.customerLoyalty, lookups.customerPurchases)}>
        {([stats, loyalty, purchases]) => (
          <CardFigures customer={c} stats={stats(c.id)} points={loyalty(c.id).balance} purchases={purchases} callbacks={callbacks} />
        )}
      </Shown>
      {c.notes ? <div className="text-xs" style={{ color: colors.mutedSoft }}>{c.notes}</div> : null}
    </Card>
  );
}

/** The card's purchases, total, points and debt, with what can be done about them. */
function CardFigures({ customer: c, stats: s, points, purchases: purchasesOf, callbacks }: {
  customer: Customer;
  stats: CustomerStats;
  points: number;
  purchases: (id: string) => CustomerPurchase[];
  callbacks: CustomerCallbacks;
}) {
  const [open, setOpen] = useState(false);
  const purchases = open ? purchasesOf(c.id).slice(0, 5) : [];
  return (
    <>
      <button type="button" className="flex items-center gap-1 text-left text-xs" style={{ color: colors.muted }}
        onClick={() => s.count > 0 && setOpen(!open)} aria-expanded={open}>
        {countText(s.count, "compra", "compras")}{s.last ? ` · última em ${formatDateTime(s.last)}` : ""}
        {s.count > 0 ? <ChevronDown size={13} style={{ transform: open ? "rotate(180deg)" : "none" }} /> : null}
      </button>
      {purchases.length > 0 ? (
        <ul className="rounded-xl px-3 py-2 text-xs" style={{ background: colors.panel2, color: colors.cream }}>
          {purchases.map((p) => (
            <li key={p.id} className="flex justify-between"><span>{formatDateTime(p.date)}</span><span>{formatCurrency(p.total)}</span></li>
          ))}
        </ul>
      ) : null}
      <div className="text-sm font-semibold" style={{ color: colors.cream }}>{`${formatCurrency(s.total)} em compras`}</div>
      {points > 0 ? (
        <div className="flex items-center gap-2 text-xs" style={{ color: colors.brass }}>
          {countText(points, "ponto", "pontos")}
          <Button variant="ghost" onClick={() => callbacks.onRedeemPoints(c)}>Resgatar pontos</Button>
        </div>
      ) : null}
      {s.saldoDevedor > 0 ? (
        <div className="flex flex-wrap items-center gap-2 text-sm">
          <span className="font-bold" style={{ color: colors.red }}>{`deve ${formatCurrency(s.saldoDevedor)}`}</span>
          <Button variant="ghost" onClick={() => callbacks.onPay(c)}>Registrar pagamento</Button>
          <Button variant="ghost" title="Enviar lembrete de cobrança por WhatsApp" onClick={() => remindDebt(c, s.saldoDevedor)}>
            <MessageCircle size={14} /> Cobrar por WhatsApp
          </Button>
        </div>
      ) : null}
    </>
  );
}
