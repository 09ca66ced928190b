// Bills and boletos payable: figures, the paid-by-category chart and the list.
import { AlertTriangle, CalendarClock, CalendarDays, CheckCircle2, Download, Pencil, Plus, Receipt, Trash2, Wallet } from "lucide-react";
import { useMemo, useState } from "react";
import { billDueBadge } from "../../ui/badges";
import { colors, tint } from "../../ui/colors";
import { formatDateOnly, formatDateTime } from "../../domain/dates";
import { formatCount, formatCurrency } from "../../domain/money";
import type { Bill } from "../../domain/records";
import { Button } from "../../ui/Button";
import { Card } from "../../ui/Card";
import { EmptyState } from "../../ui/EmptyState";
import { Input } from "../../ui/Input";
import { KpiCard } from "../../ui/KpiCard";
import { VirtualList } from "../../ui/VirtualList";
import { saveCsvFile } from "../../host/files";
import { billFigures, filterBills, nextSort, sortArrow, type BillFilter, type BillSortKey, type SortKey } from "./billFigures";
import { CategoryBars } from "./CategoryBars";
import { IconButton } from "../../ui/IconButton";
import { billsCsv, billsCsvName } from "./financeCsv";
import { ScreenHeader } from "../../ui/ScreenHeader";
import { ToggleButton } from "../../ui/ToggleButton";

export interface BillsScreenProps {
  bills: readonly Bill[];
  onNew: () => void;
  onEdit: (bill: Bill) => void;
  onPay: (bill: Bill) => unknown;
  onDelete: (billId: string) => unknown;
}

const filters: readonly [BillFilter, string][] = [["all", "Todas"], ["aberta", "Em aberto"], ["atrasada", "Atrasadas"], ["paga", "Pagas"]];
const count = (n: number) => `${n} ${n === 1 ? "conta" : "contas"}`;
const billKey = (bill: Bill) => bill.id;

/** Writes the spreadsheet; a cancelled dialog writes nothing and a failed write shows nothing. */
function exportBills(bills: readonly Bill[]) {
  saveCsvFile(billsCsv(bills), billsCsvName).catch((e) => console.error("contas-a-pagar CSV:", e));
}

export function BillsScreen({ bills = [], onNew, onEdit, onPay, onDelete }: BillsScreenProps) {
  const [filter, setFilter] = useState<BillFilter>("all");
  const [search, setSearch] = useState("");
  const [sort, setSort] = useState<SortKey<BillSortKey>>({ key: "dueDate", ascending: true });
  const now = Date.now();
  const f = useMemo(() => billFigures(bills, now), [bills, Math.floor(now / 60_000)]); // eslint-disable-line react-hooks/exhaustive-deps
  const list = useMemo(() => filterBills(bills, { filter, search, sort }, now), [bills, filter, search, sort]); // eslint-disable-line react-hooks/exhaustive-deps

  return (
    <section data-screen="BillsScreen" className="flex flex-col gap-4">
      <ScreenHeader title="Contas a Pagar" line={`${formatCount(f.open.length)} em aberto · ${formatCurrency(f.totalOpen)}`}>
        <Button variant="ghost" onClick={() => exportBills(bills)}><Download size={15} /> Exportar CSV</Button>
        <Button onClick={onNew}><Plus size={15} /> Nova conta</Button>
      </ScreenHeader>

      <div className="grid gap-3" style={{ gridTemplateColumns: "repeat(auto-fit, minmax(11rem, 1fr))" }}>
        <KpiCard icon={CheckCircle2} label="Pago no mês" value={formatCurrency(f.paidThisMonth)} tone="good" />
        <KpiCard icon={Wallet} label="Total em aberto" value={formatCurrency(f.totalOpen)} sub={count(f.open.length)} />
        <KpiCard icon={CalendarClock} label="Vencem hoje" value={formatCount(f.dueToday.length)} sub={formatCurrency(f.dueTodayTotal)}
          tone={f.dueToday.length > 0 ? undefined : colors.mutedSoft} onClick={() => setFilter("aberta")} />
        <KpiCard icon={CalendarDays} label="Vencendo essa semana" value={formatCount(f.dueThisWeek.length)} sub={formatCurrency(f.dueThisWeekTotal)}
          tone={colors.mutedSoft} onClick={() => setFilter("aberta")} />
        <KpiCard icon={AlertTriangle} label="Atrasadas" value={formatCount(f.overdue.length)} sub={formatCurrency(f.totalOverdue)}
          tone={f.overdue.length > 0 ? "bad" : colors.mutedSoft} onClick={() => setFilter("atrasada")} />
      </div>

      {f.paid.length > 0 ? <CategoryBars title="Gasto por categoria (contas pagas)" data={f.spendingByCategory} color={colors.brass} /> : null}

      <div className="flex flex-wrap items-center gap-2">
        <div className="min-w-[14rem] flex-1">
          <Input placeholder="Buscar por descrição, fornecedor..." value={search} onChange={(e) => setSearch(e.target.value)} />
        </div>
        {filters.map(([id, label]) => (
          <ToggleButton key={id} active={filter === id} onClick={() => setFilter(id)}>{label}</ToggleButton>
        ))}
        <ToggleButton active={sort.key === "dueDate"} onClick={() => setSort(nextSort(sort, "dueDate", true))}>{`Vencimento${sortArrow(sort, "dueDate")}`}</ToggleButton>
        <ToggleButton active={sort.key === "value"} onClick={() => setSort(nextSort(sort, "value", true))}>{`Valor${sortArrow(sort, "value")}`}</ToggleButton>
      </div>

      {list.open.length === 0 ? (
        <EmptyState icon={Receipt} title="Nenhuma conta em aberto encontrada" subtitle="Ajuste os filtros ou cadastre uma nova conta."
          action={<Button onClick={onNew}><Plus size={15} /> Nova conta</Button>} />
      ) : (
        <VirtualList label="Contas em aberto" items={list.open} itemKey={billKey} estimateSize={64} gap={8}
          renderItem={(bill) => <OpenBillRow bill={bill} onEdit={onEdit} onPay={onPay} onDelete={onDelete} />} />
      )}

      {list.paid.length > 0 ? (
        <div className="flex flex-col gap-1" aria-label="Pagas">
          <div className="text-xs font-semibold uppercase" style={{ color: colors.mutedSoft }}>Pagas</div>
          <VirtualList items={list.paid} itemKey={billKey} estimateSize={52} gap={4} renderItem={(bill, i) => (
            <div data-bill={bill.id} className="flex items-center gap-3 rounded-xl px-3 py-2"
              style={{ background: i % 2 ? colors.panel : colors.panel2 }}>
              <div className="min-w-0 flex-1">
                <div className="font-semibold" style={{ color: colors.cream }}>{bill.description}</div>
                <div className="text-xs" style={{ color: colors.mutedSoft }}>
                  {`pago em ${bill.paidAt ? formatDateTime(bill.paidAt) : ""}`}{bill.category ? ` · ${bill.category}` : ""}
                </div>
              </div>
              <span className="font-bold" style={{ color: colors.sage }}>{formatCurrency(bill.value)}</span>
              <IconButton title="Editar" onClick={() => onEdit(bill)}><Pencil size={15} /></IconButton>
              <IconButton title="Excluir" onClick={() => onDelete(bill.id)}><Trash2 size={15} /></IconButton>
            </div>
          )} />
        </div>
      ) : null}
    </section>
  );
}

function OpenBillRow({ bill, onEdit, onPay, onDelete }: { bill: Bill } & Pick<BillsScreenProps, "onEdit" | "onPay" | "onDelete">) {
  const badge = billDueBadge(bill.dueDate);
  return (
    <Card className="flex items-center gap-3 px-4 py-3" style={{ borderLeft: `4px solid ${badge.color}` }}>
      <div data-bill={bill.id} className="min-w-0 flex-1">
        <div className="flex items-center gap-2 font-semibold" style={{ color: colors.cream }}>
          <span className="truncate">{bill.description}</span>
          {bill.recurring ? (
            <span className="rounded-full px-2 text-[10px] font-bold" style={{ background: tint(colors.brass, 18), color: colors.brass }}>mensal</span>
          ) : null}
        </div>
        <div className="text-xs" style={{ color: badge.color }}>
          {`${badge.label} · vence em ${formatDateOnly(bill.dueDate)}`}
          {bill.category ? ` · ${bill.category}` : ""}
          {bill.supplier ? ` · ${bill.supplier}` : ""}
        </div>
      </div>
      <span className="font-bold" style={{ color: colors.cream }}>{formatCurrency(bill.value)}</span>
      <Button onClick={() => onPay(bill)}>Marcar como paga</Button>
      <IconButton title="Editar" onClick={() => onEdit(bill)}><Pencil size={15} /></IconButton>
      <IconButton title="Excluir" onClick={() => onDelete(bill.id)}><Trash2 size={15} /></IconButton>
    </Card>
  );
}
