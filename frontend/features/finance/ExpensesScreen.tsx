// Money that left the shop outside the sales: figures, chart and the list.
import { Download, Layers, Pencil, Plus, Receipt, Trash2, TrendingDown, Wallet } from "lucide-react";
import { useMemo, useState } from "react";
import { colors } from "../../ui/colors";
import { formatDateTime } from "../../domain/dates";
import { countText, formatCurrency } from "../../domain/money";
import type { Movement } from "../../domain/records";
import { allWhole, mapFigure, type Figure } from "../../domain/figure";
import { exportWaitText, Shown } from "../../ui/HistoryPending";
import { Button } from "../../ui/Button";
import { Card } from "../../ui/Card";
import { DeltaBadge } from "../../ui/DeltaBadge";
import { EmptyState } from "../../ui/EmptyState";
import { IconBadge } from "../../ui/IconBadge";
import { Input } from "../../ui/Input";
import { KpiCard } from "../../ui/KpiCard";
import { VirtualList } from "../../ui/VirtualList";
import { Select } from "../../ui/Select";
import { saveCsvFile } from "../../host/files";
import { nextSort, sortArrow, type SortKey } from "./billFigures";
import { CategoryBars } from "./CategoryBars";
import { expenseCategoriesIn, expenseFigures, filterExpenses, type ExpenseFigures, type ExpenseSortKey } from "./expenseFigures";
import { expensesCsv, expensesCsvName } from "./financeCsv";
import { IconButton } from "../../ui/IconButton";
import { ScreenHeader } from "../../ui/ScreenHeader";
import { ToggleButton } from "../../ui/ToggleButton";

export interface ExpensesScreenProps {
  /** Every expense, newest first: the figures, the chart and the list wait until the older history is in. */
  history: Figure<readonly Movement[]>;
  onNew: () => void;
  onEdit: (expense: Movement) => void;
  onDelete: (expenseId: string) => unknown;
}

const entries = (n: number) => countText(n, "lançamento", "lançamentos");
const expenseKey = (expense: Movement) => expense.id;

export function ExpensesScreen({ history, onNew, onEdit, onDelete }: ExpensesScreenProps) {
  const [category, setCategory] = useState("all");
  const [search, setSearch] = useState("");
  const [sort, setSort] = useState<SortKey<ExpenseSortKey>>({ key: "date", ascending: false });
  const f = useMemo(() => mapFigure(history, expenseFigures), [history]);
  const categories = useMemo(() => (history.whole ? expenseCategoriesIn(history.value) : []), [history]);
  const list = useMemo(() => mapFigure(history, (all) => filterExpenses(all, { category, search, sort })), [history, category, search, sort]);
  const exportCsv = (all: readonly Movement[]) => saveCsvFile(expensesCsv(all), expensesCsvName).catch((e) => console.error("despesas CSV:", e));
  const money = (pick: (figures: ExpenseFigures) => number) => (
    <Shown figure={f}>{(v) => <span style={{ color: colors.red }}>{formatCurrency(pick(v))}</span>}</Shown>
  );

  return (
    <section data-screen="ExpensesScreen" className="flex flex-col gap-4">
      <ScreenHeader title="Despesas" line={<Shown figure={f}>{(v) => `${entries(v.count)} · ${formatCurrency(v.total)}`}</Shown>}>
        {history.whole ? null : <span className="text-xs" style={{ color: colors.mutedSoft }}>{exportWaitText}</span>}
        <Button variant="ghost" disabled={!history.whole} title={history.whole ? undefined : exportWaitText}
          onClick={() => history.whole && exportCsv(history.value)}><Download size={15} /> Exportar CSV</Button>
        <Button onClick={onNew}><Plus size={15} /> Nova despesa</Button>
      </ScreenHeader>

      <div className="grid gap-3" style={{ gridTemplateColumns: "repeat(auto-fit, minmax(12rem, 1fr))" }}>
        <KpiCard icon={TrendingDown} label="Total no mês" tone="bad"
          value={money((v) => v.thisMonth)}
          sub={
            <span className="flex items-center gap-1">
              {f.whole && f.value.change !== null ? <DeltaBadge pct={f.value.change} invert /> : null}
              <span style={{ color: colors.mutedSoft }}>vs. mês anterior</span>
            </span>
          } />
        <KpiCard icon={Layers} label="Maior categoria" value={<Shown figure={f}>{(v) => (v.largest ? formatCurrency(v.largest.value) : "—")}</Shown>}
          sub={<Shown figure={f} pending={null}>{(v) => (v.largest ? v.largest.name : "sem lançamentos")}</Shown>} />
        <KpiCard icon={Receipt} label="Ticket médio" value={<Shown figure={f}>{(v) => formatCurrency(v.average)}</Shown>} sub="por lançamento" tone={colors.mutedSoft} />
        <KpiCard icon={Wallet} label="Total geral" tone="bad" value={money((v) => v.total)}
          sub={<Shown figure={f} pending={null}>{(v) => entries(v.count)}</Shown>} />
      </div>

      <Shown figure={allWhole(history, f)} block>
        {([all, v]) => (all.length > 0 ? <CategoryBars title="Gasto por categoria" data={v.byCategory} color={colors.red} /> : null)}
      </Shown>

      <div className="flex flex-wrap items-center gap-2">
        <div className="min-w-[14rem] flex-1">
          <Input placeholder="Buscar por categoria, descrição..." value={search} onChange={(e) => setSearch(e.target.value)} />
        </div>
        <div className="w-56">
          <Select aria-label="Categoria" value={category} onChange={(e) => setCategory(e.target.value)}>
            <option value="all">Todas as categorias</option>
            {categories.map((c) => <option key={c} value={c}>{c}</option>)}
          </Select>
        </div>
        <ToggleButton active={sort.key === "date"} onClick={() => setSort(nextSort(sort, "date", false))}>{`Data${sortArrow(sort, "date")}`}</ToggleButton>
        <ToggleButton active={sort.key === "value"} onClick={() => setSort(nextSort(sort, "value", false))}>{`Valor${sortArrow(sort, "value")}`}</ToggleButton>
      </div>

      <Shown figure={list} block>{(list) => list.length === 0 ? (
        <EmptyState icon={Wallet} title="Nenhuma despesa encontrada" subtitle="Ajuste os filtros ou registre uma nova despesa."
          action={<Button onClick={onNew}><Plus size={15} /> Nova despesa</Button>} />
      ) : (
        <VirtualList label="Despesas" items={list} itemKey={expenseKey} estimateSize={64} gap={8} renderItem={(e) => (
            <Card className="flex items-center gap-3 px-4 py-3">
              <IconBadge icon={Wallet} color={colors.red} size={34} />
              <div data-expense={e.id} className="min-w-0 flex-1">
                <div className="font-semibold" style={{ color: colors.cream }}>{e.categoria}</div>
                <div className="truncate text-xs" style={{ color: colors.mutedSoft }}>{`${e.description || "—"} · ${formatDateTime(e.date)}`}</div>
              </div>
              <span className="font-bold" style={{ color: colors.red }}>{`-${formatCurrency(e.value)}`}</span>
              <IconButton title="Editar" onClick={() => onEdit(e)}><Pencil size={15} /></IconButton>
              <IconButton title="Excluir" onClick={() => onDelete(e.id)}><Trash2 size={15} /></IconButton>
            </Card>
          )} />
      )}</Shown>
    </section>
  );
}
