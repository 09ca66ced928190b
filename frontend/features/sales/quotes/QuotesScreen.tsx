// The "orcamentos" tab: conversion figures, the status filter and search, and the quotes.
import { Clock, FileText, Percent, Plus, Receipt, UserPlus, Wallet } from "lucide-react";
import { useCallback, useMemo, useState } from "react";
import { colors } from "../../../ui/colors";
import { formatCount, formatCurrency, formatPercent } from "../../../domain/money";
import type { Customer, Product, Quote } from "../../../domain/records";
import { ScreenHeader } from "../../../ui/ScreenHeader";
import { ToggleButton } from "../../../ui/ToggleButton";
import { Button } from "../../../ui/Button";
import { EmptyState } from "../../../ui/EmptyState";
import { Input } from "../../../ui/Input";
import { KpiCard } from "../../../ui/KpiCard";
import type { Notify } from "../history/historyExports";
import { QuoteCard } from "./QuoteCard";
import { filterQuotes, quoteFigures, quotePeriods, statusFilters, type QuotePeriod } from "./quoteFigures";
import { QuotePrintModal } from "./QuotePrintModal";
import { emailQuote, saveQuotePdf } from "./quoteSharing";

export interface QuotesScreenProps {
  quotes?: readonly Quote[];
  productById?: ReadonlyMap<string, Product>;
  customerById?: ReadonlyMap<string, Customer>;
  customers?: readonly Customer[];
  onNew: () => void;
  onDuplicate: (quote: Quote) => void;
  onEdit: (quote: Quote) => void;
  onConvert: (quote: Quote) => void;
  onCancel: (quoteId: string) => void;
  onDelete: (quoteId: string) => void;
  onToggleFollowUp: (quoteId: string, followUp: string | null) => void;
  storeName?: string;
  storeAddress?: string;
  storeCnpj?: string;
  storePhone?: string;
  notify: Notify;
}

const none = new Map();
const noList: never[] = [];

export function QuotesScreen(props: QuotesScreenProps) {
  const { quotes = noList, productById = none, customerById = none, customers = noList, notify } = props;
  const [period, setPeriod] = useState<QuotePeriod>("30d");
  const [status, setStatus] = useState("all");
  const [search, setSearch] = useState("");
  const [printing, setPrinting] = useState<Quote | null>(null);
  const [busy, setBusy] = useState<{ id: string; kind: "pdf" | "whatsapp" } | null>(null);
  const now = useMemo(() => Date.now(), [quotes, period]); // eslint-disable-line react-hooks/exhaustive-deps
  const f = useMemo(() => quoteFigures(quotes, period, customers, now), [quotes, period, customers, now]);
  const list = useMemo(() => filterQuotes(quotes, status, search, customerById, productById), [quotes, status, search, customerById, productById]);

  const share = useCallback(async (quote: Quote, kind: "pdf" | "whatsapp") => {
    setBusy({ id: quote.id, kind });
    try {
      await saveQuotePdf(kind, { ...props, quote, productById, customerById }, notify);
    } finally {
      setBusy(null);
    }
  }, [props, productById, customerById, notify]);
  const email = (quote: Quote) => emailQuote({ quote, productById, customerById }).catch((e) => console.error("orçamento por e-mail:", e));

  const oldest = f.oldestOpen;
  const oldestName = oldest
    ? (oldest.quote.customerId ? customerById.get(oldest.quote.customerId)?.name : undefined) || oldest.quote.prospectName || `#${oldest.quote.id.slice(0, 5)}`
    : "nenhum em aberto";
  const newButton = <Button onClick={props.onNew}><Plus size={15} /> Novo orçamento</Button>;

  return (
    <section data-screen="QuotesScreen" className="flex flex-col gap-4">
      <ScreenHeader title="Orçamentos">
        <div className="flex flex-wrap items-center gap-1" role="group" aria-label="Período">
          {quotePeriods.map((p) => <ToggleButton key={p.id} active={period === p.id} onClick={() => setPeriod(p.id)}>{p.label}</ToggleButton>)}
        </div>
        {newButton}
      </ScreenHeader>

      <div className="grid gap-3" style={{ gridTemplateColumns: "repeat(auto-fit, minmax(12rem, 1fr))" }}>
        <KpiCard icon={Percent} label="Taxa de conversão" value={formatPercent(f.rate, 0)} sub={`${formatCount(f.converted)} de ${formatCount(f.decided)} decididos`} tone="good" />
        <KpiCard icon={Wallet} label="Valor em aberto" value={formatCurrency(f.openValue)}
          sub={`${f.openCount} ${f.openCount === 1 ? "orçamento aberto" : "orçamentos abertos"}`} />
        <KpiCard icon={Receipt} label="Ticket médio convertido" value={formatCurrency(f.averageConverted)} sub="no período" tone={colors.mutedSoft} />
        <KpiCard icon={Clock} label="Aberto há mais tempo" onClick={() => setStatus("aberto")}
          value={oldest ? <span style={{ color: oldest.age > 3 ? colors.red : undefined }}>{`${oldest.age}d`}</span> : "—"} sub={oldestName} />
        <KpiCard icon={UserPlus} label="Leads virando clientes" value={`${f.leadsBecameCustomers}/${f.leads}`} sub="futuros clientes cadastrados" tone="good" />
      </div>

      <div className="flex flex-wrap items-center gap-2">
        <div className="min-w-[14rem] flex-1">
          <Input placeholder="Buscar por cliente ou produto..." value={search} onChange={(e) => setSearch(e.target.value)} />
        </div>
        <div className="flex flex-wrap gap-1" role="group" aria-label="Situação">
          {statusFilters.map((s) => <ToggleButton key={s.id} active={status === s.id} onClick={() => setStatus(s.id)}>{s.label}</ToggleButton>)}
        </div>
      </div>

      {list.length === 0 ? (
        <EmptyState icon={FileText} title="Nenhum orçamento encontrado" subtitle="Ajuste os filtros ou crie um novo orçamento." action={newButton} />
      ) : (
        <div className="grid gap-3" style={{ gridTemplateColumns: "repeat(auto-fill, minmax(22rem, 1fr))" }}>
          {list.map((q) => (
            <QuoteCard key={q.id} quote={q} productById={productById} customerById={customerById} now={now}
              busy={busy?.id === q.id ? busy.kind : null} onPdf={share} onEmail={email} onPrint={setPrinting}
              onEdit={props.onEdit} onDuplicate={props.onDuplicate} onConvert={props.onConvert}
              onCancel={props.onCancel} onDelete={props.onDelete} onToggleFollowUp={props.onToggleFollowUp} />
          ))}
        </div>
      )}

      {printing ? (
        <QuotePrintModal quote={printing} productById={productById} customerById={customerById}
          storeName={props.storeName} storeAddress={props.storeAddress} storeCnpj={props.storeCnpj} storePhone={props.storePhone}
          onClose={() => setPrinting(null)} />
      ) : null}
    </section>
  );
}
