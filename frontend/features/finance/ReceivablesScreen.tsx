// Card receivables: every card payment of the sales, to reconcile.
import { CheckCircle2, CreditCard, Search, Wallet } from "lucide-react";
import { useMemo, useState } from "react";
import { colors, tint } from "../../ui/colors";
import { countText, formatCurrency } from "../../domain/money";
import type { ReceivableUpdate, SalePayment } from "../../domain/records";
import { mapFigure, type Figure } from "../../domain/figure";
import { Shown } from "../../ui/HistoryPending";
import { Button } from "../../ui/Button";
import { Card } from "../../ui/Card";
import { EmptyState } from "../../ui/EmptyState";
import { Input } from "../../ui/Input";
import { KpiCard } from "../../ui/KpiCard";
import { VirtualList } from "../../ui/VirtualList";
import { ReceivableDialog } from "./ReceivableDialog";
import { receivableDay } from "./receivableDay";
import { cardPayments, filterReceivables, isSettled, netOf, receivableFigures, saleCode, terminalProviderLabel, type ReceivableFilter } from "./receivables";
import { ScreenHeader } from "../../ui/ScreenHeader";
import { ToggleButton } from "../../ui/ToggleButton";

export interface ReceivablesScreenProps {
  /** Every sale payment: the figures and the list wait until the older history is in. */
  payments: Figure<readonly SalePayment[]>;
  onUpdate: (payment: ReceivableUpdate) => unknown;
}

const filters: readonly [ReceivableFilter, string][] = [["pending", "A conferir"], ["settled", "Liquidados"], ["all", "Todos"]];
const receivableKey = (payment: SalePayment) => payment.id;

export function ReceivablesScreen({ payments, onUpdate }: ReceivablesScreenProps) {
  const [filter, setFilter] = useState<ReceivableFilter>("pending");
  const [search, setSearch] = useState("");
  const [editing, setEditing] = useState<SalePayment | null>(null);
  const cards = useMemo(() => mapFigure(payments, cardPayments), [payments]);
  const f = useMemo(() => mapFigure(cards, receivableFigures), [cards]);
  const shown = useMemo(() => mapFigure(cards, (list) => filterReceivables(list, filter, search)), [cards, filter, search]);
  const save = async (payment: ReceivableUpdate) => {
    // A rejected update leaves the dialog open for another try.
    await onUpdate(payment);
    setEditing(null);
  };

  return (
    <section data-screen="ReceivablesScreen" className="flex flex-col gap-4">
      <ScreenHeader title="Recebíveis de cartão" />
      <div className="grid gap-3" style={{ gridTemplateColumns: "repeat(auto-fit, minmax(12rem, 1fr))" }}>
        <KpiCard icon={CreditCard} label="Bruto no período" value={<Shown figure={f}>{(v) => formatCurrency(v.gross)}</Shown>} />
        <KpiCard icon={Wallet} label="Líquido previsto" value={<Shown figure={f}>{(v) => formatCurrency(v.net)}</Shown>} tone="good" />
        <KpiCard icon={CheckCircle2} label="A conferir" value={<Shown figure={f}>{(v) => formatCurrency(v.pending)}</Shown>}
          tone={f.whole && f.value.pendingCount === 0 ? "good" : undefined}
          sub={<Shown figure={f} pending={null}>{(v) => countText(v.pendingCount, "lançamento", "lançamentos")}</Shown>} />
      </div>
      <div className="flex flex-wrap items-center gap-2">
        {filters.map(([id, label]) => <ToggleButton key={id} active={filter === id} onClick={() => setFilter(id)}>{label}</ToggleButton>)}
        <div className="min-w-[14rem] flex-1">
          <Input placeholder="Venda, NSU ou maquininha" value={search} onChange={(e) => setSearch(e.target.value)} />
        </div>
      </div>
      <Shown figure={shown} block>{(shown) => shown.length === 0 ? (
        <EmptyState icon={Search} title="Nenhum recebível para este filtro" subtitle="Vendas no cartão aparecerão aqui, inclusive as feitas pelas maquininhas integradas." />
      ) : (
        <VirtualList label="Recebíveis" items={shown} itemKey={receivableKey} estimateSize={64} gap={8} renderItem={(p) => {
            const settled = isSettled(p);
            const tone = settled ? colors.sage : colors.brass;
            return (
              <Card className="flex items-center gap-3 px-4 py-3">
                <div data-receivable={p.id} className="min-w-0 flex-1">
                  <div className="flex items-center gap-2 font-semibold" style={{ color: colors.cream }}>
                    {`Venda #${saleCode(p.saleId)}`}
                    <span className="rounded-full px-2 text-[10px] font-bold" style={{ color: tone, background: tint(tone, 18) }}>{settled ? "liquidado" : "a conferir"}</span>
                  </div>
                  <div className="text-xs" style={{ color: colors.mutedSoft }}>
                    {`${receivableDay(p.date)} · ${terminalProviderLabel(p.provider)}`}{p.cardBrand ? ` · ${p.cardBrand}` : ""}{p.nsu ? ` · NSU ${p.nsu}` : ""}
                  </div>
                </div>
                <div className="text-right">
                  <div className="text-[10px] uppercase" style={{ color: colors.mutedSoft }}>Líquido</div>
                  <div className="font-bold" style={{ color: colors.cream }}>{formatCurrency(netOf(p))}</div>
                </div>
                <Button variant="ghost" title="Conferir" onClick={() => setEditing(p)}>Conferir</Button>
              </Card>
            );
          }} />
      )}</Shown>
      {editing ? <ReceivableDialog initial={editing} onClose={() => setEditing(null)} onSave={save} /> : null}
    </section>
  );
}
