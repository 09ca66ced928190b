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
import { HistoryPending, UntilHistory } from "../../ui/HistoryPending";
import { VirtualList } from "../../ui/VirtualList";
import { saveCsvFile } from "../../host/files";
import { CustomerCard } from "./CustomerCard";
import { customerFigures, filterCustomers, type CustomerSort } from "./customerFigures";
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
    /** False until the older history is in: the totals, last purchases, points and classes wait (loaded when not given). */
    historyLoaded?: boolean;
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
    abcByCustomer: props.abcByCustomer ?? new Map(),
  };
  const callbacks: CustomerCallbacks = props;
  const f = useMemo(() => customerFigures(customers, customerStats), [customers, customerStats]);
  const shown = useMemo(() => filterCustomers(customers, customerStats, { search, inactiveOnly, sort }), [customers, customerStats, search, inactiveOnly, sort]);
  const pairs = useMemo(() => inPairs(shown), [shown]);
  const waiting = props.historyLoaded === false;
  const exportCsv = () => saveCsvFile(customersCsv(customers, customerStats), customersCsvName).catch((e) => console.error("clientes CSV:", e));

  return (
    <section data-screen="CustomersScreen" className="flex flex-col gap-4">
      <ScreenHeader title="Clientes">
        <Button variant="ghost" disabled={waiting} onClick={exportCsv}><Download size={15} /> Exportar CSV</Button>
        <Button onClick={props.onNew}><Plus size={15} /> Novo cliente</Button>
      </ScreenHeader>
      <div className="grid gap-3" style={{ gridTemplateColumns: "repeat(auto-fit, minmax(12rem, 1fr))" }}>
        <KpiCard icon={Users} label="Total de clientes" value={formatCount(f.count)} />
        {waiting ? (
          <>
            <KpiCard icon={HandCoins} label="Total em fiado" value={<HistoryPending />} />
            <KpiCard icon={Receipt} label="Ticket médio" value={<HistoryPending />} />
            <KpiCard icon={Crown} label="Cliente que mais gastou" value={<HistoryPending />} />
          </>
        ) : (
          <>
            <KpiCard icon={HandCoins} label="Total em fiado" tone={f.fiadoTotal > 0 ? "bad" : "good"}
              value={<span style={{ color: f.fiadoTotal > 0 ? colors.red : undefined }}>{formatCurrency(f.fiadoTotal)}</span>} />
            <KpiCard icon={Receipt} label="Ticket médio" value={formatCurrency(f.averageTicket)} sub="por compra" />
            <KpiCard icon={Crown} label="Cliente que mais gastou" value={f.top ? formatCurrency(f.top.total) : "—"} sub={f.top ? f.top.customer.name : "sem vendas"} tone="good" />
          </>
        )}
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
      {waiting ? (
        <UntilHistory waiting block>{null}</UntilHistory>
      ) : shown.length === 0 ? (
        <EmptyState icon={Users} title="Nenhum cliente encontrado" action={<Button onClick={props.onNew}><Plus size={15} /> Novo cliente</Button>} />
      ) : viewMode === "lista" ? (
        <CustomerTable customers={shown} lookups={lookups} callbacks={callbacks} />
      ) : (
        <VirtualList items={pairs} itemKey={pairKey} estimateSize={140} gap={12} renderItem={(pair) => (
          <div className="grid gap-3 lg:grid-cols-2">
            {pair.map((c) => <CustomerCard key={c.id} customer={c} lookups={lookups} callbacks={callbacks} />)}
          </div>
        )} />
      )}
    </section>
  );
}
