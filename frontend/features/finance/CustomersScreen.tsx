// The customer file: figures, search, cards or table, and the CSV export.
import { Crown, Download, HandCoins, LayoutGrid, List, Plus, Receipt, Users } from "lucide-react";
import { useMemo, useState } from "react";
import { colors } from "../../ui/colors";
import { formatCount, formatCurrency } from "../../domain/money";
import type { Customer } from "../../domain/records";
import { Button } from "../../ui/Button";
import { EmptyState } from "../../ui/EmptyState";
import { Input } from "../../ui/Input";
import { KpiCard } from "../../ui/KpiCard";
import { Select } from "../../ui/Select";
import { exportWaitText, Shown } from "../../ui/HistoryPending";
import { mapFigure } from "../../domain/figure";
import { VirtualList } from "../../ui/VirtualList";
import { saveCsvFile } from "../../host/files";
import { CustomerCard } from "./CustomerCard";
import { customerFigures, shownCustomers, type CustomerSort } from "./customerFigures";
import type { CustomerCallbacks, CustomerLookups } from "./customerProps";
import { CustomerTable } from "./CustomerTable";
import { customersCsv, customersCsvName } from "./financeCsv";
import { ScreenHeader } from "../../ui/ScreenHeader";
import { ToggleButton } from "../../ui/ToggleButton";

export type CustomersScreenProps = CustomerLookups &
  CustomerCallbacks & {
    customers: readonly Customer[];
    viewMode: string;
    setViewMode: (mode: "cards" | "lista") => void;
  };

/** The cards two to a row, as the wide grid shows them. */
function inPairs<T>(list: readonly T[]): T[][] {
  const pairs: T[][] = [];
  for (let i = 0; i < list.length; i += 2) pairs.push(list.slice(i, i + 2));
  return pairs;
}
const pairKey = (pair: readonly Customer[]) => pair[0].id;

export function CustomersScreen(props: CustomersScreenProps) {
  const { customers = [], customerStats, viewMode, setViewMode } = props;
  const [search, setSearch] = useState("");
  const [inactiveOnly, setInactiveOnly] = useState(false);
  const [sort, setSort] = useState<CustomerSort>("total");
  const lookups: CustomerLookups = {
    customerStats,
    customerLoyalty: props.customerLoyalty,
    customerPurchases: props.customerPurchases,
    abcByCustomer: props.abcByCustomer,
  };
  const callbacks: CustomerCallbacks = props;
  const f = useMemo(() => mapFigure(customerStats, (stats) => customerFigures(customers, stats)), [customers, customerStats]);
  const shown = useMemo(() => shownCustomers(customers, customerStats, { search, inactiveOnly, sort }), [customers, customerStats, search, inactiveOnly, sort]);
  const pairs = useMemo(() => (shown.whole ? inPairs(shown.value) : []), [shown]);
  const exportCsv = () => {
    if (!customerStats.whole) return;
    saveCsvFile(customersCsv(customers, customerStats.value), customersCsvName).catch((e) => console.error("clientes CSV:", e));
  };

  return (
    <section data-screen="CustomersScreen" className="flex flex-col gap-4">
      <ScreenHeader title="Clientes">
        {customerStats.whole ? null : <span className="self-center text-xs" style={{ color: colors.mutedSoft }}>{exportWaitText}</span>}
        <Button variant="ghost" disabled={!customerStats.whole} title={customerStats.whole ? undefined : exportWaitText} onClick={exportCsv}><Download size={15} /> Exportar CSV</Button>
        <Button onClick={props.onNew}><Plus size={15} /> Novo cliente</Button>
      </ScreenHeader>
      <div className="grid gap-3" style={{ gridTemplateColumns: "repeat(auto-fit, minmax(12rem, 1fr))" }}>
        <KpiCard icon={Users} label="Total de clientes" value={formatCount(customers.length)} />
        <KpiCard icon={HandCoins} label="Total em fiado" tone={f.whole ? (f.value.fiadoTotal > 0 ? "bad" : "good") : undefined}
          value={<Shown figure={f}>{(v) => <span style={{ color: v.fiadoTotal > 0 ? colors.red : undefined }}>{formatCurrency(v.fiadoTotal)}</span>}</Shown>} />
        <KpiCard icon={Receipt} label="Ticket médio" value={<Shown figure={f}>{(v) => formatCurrency(v.averageTicket)}</Shown>} sub={f.whole ? "por compra" : undefined} />
        <KpiCard icon={Crown} label="Cliente que mais gastou" tone={f.whole ? "good" : undefined}
          value={<Shown figure={f}>{(v) => (v.top ? formatCurrency(v.top.total) : "—")}</Shown>}
          sub={f.whole ? (f.value.top ? f.value.top.customer.name : "sem vendas") : undefined} />
      </div>
      <div className="flex flex-wrap items-center gap-2">
        <div className="min-w-[14rem] flex-1">
          <Input placeholder="Buscar por nome ou telefone..." value={search} onChange={(e) => setSearch(e.target.value)} />
        </div>
        <ToggleButton active={inactiveOnly} onClick={() => setInactiveOnly(!inactiveOnly)}>Só inativos (+60d)</ToggleButton>
        <div className="w-44">
          <Select aria-label="Ordenar" value={sort} onChange={(e) => setSort(e.target.value as CustomerSort)}>
            <option value="total">Total gasto</option>
            <option value="last">Última compra</option>
            <option value="name">Nome</option>
          </Select>
        </div>
        <ToggleButton label="Ver em cartões" active={viewMode !== "lista"} onClick={() => setViewMode("cards")}><LayoutGrid size={13} /></ToggleButton>
        <ToggleButton label="Ver em lista" active={viewMode === "lista"} onClick={() => setViewMode("lista")}><List size={13} /></ToggleButton>
      </div>
      <Shown figure={shown} block>
        {(list) =>
          list.length === 0 ? (
            <EmptyState icon={Users} title="Nenhum cliente encontrado" action={<Button onClick={props.onNew}><Plus size={15} /> Novo cliente</Button>} />
          ) : viewMode === "lista" ? (
            <CustomerTable customers={list} lookups={lookups} callbacks={callbacks} />
          ) : (
            <VirtualList items={pairs} itemKey={pairKey} estimateSize={140} gap={12} renderItem={(pair) => (
              <div className="grid gap-3 lg:grid-cols-2">
                {pair.map((c) => <CustomerCard key={c.id} customer={c} lookups={lookups} callbacks={callbacks} />)}
              </div>
            )} />
          )
        }
      </Shown>
    </section>
  );
}
