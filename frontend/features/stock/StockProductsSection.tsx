// The products section: stock-type tabs, quick filter chips and cards, the
// toolbar (search, category, ordering, selection, view) and the results in
// pages of 60.
import { ArrowDownUp, CalendarClock, CheckSquare, FolderOpen, LayoutGrid, List, Package, PackageSearch, PackageX, Percent, Plus, Rows3, ShoppingCart, TrendingDown } from "lucide-react";
import type { ReactNode } from "react";
import { colors, tint } from "../../ui/colors";
import type { Category } from "../../domain/records";
import { Button } from "../../ui/Button";
import { EmptyState } from "../../ui/EmptyState";
import { HistoryPending, historyPendingText } from "../../ui/HistoryPending";
import { SearchBox } from "../../ui/SearchBox";
import { StockCategoryFilter } from "./StockCategoryFilter";
import { StockDetailedList } from "./StockDetailedList";
import { StockProductCards } from "./StockProductCards";
import { StockProductTable } from "./StockProductTable";
import { basicQuickFilters, quickFilters, type QuickFilterId, type StockCounts } from "./stockCounts";
import type { ProductHandlers, ProductViewItem } from "./stockProductView";
import { orderings, stockTypeTabs, type ColumnSort, type OrderingId, type SortField, type StockType } from "./stockResults";
import { plural } from "../../domain/stockTexts";
import { formatCount } from "../../domain/money";

export type StockViewMode = "cards" | "lista" | "detalhes";

const views: readonly { id: StockViewMode; label: string; title: string; icon: typeof List }[] = [
  { id: "cards", label: "Cards", title: "Ver em cards", icon: LayoutGrid },
  { id: "lista", label: "Lista", title: "Ver em lista", icon: List },
  { id: "detalhes", label: "Detalhes", title: "Ver em detalhes", icon: Rows3 },
];

export interface StockProductsSectionProps {
  counts: StockCounts;
  typeCounts: Record<StockType, number>;
  stockType: StockType;
  onStockType: (type: StockType) => void;
  quickFilter: QuickFilterId;
  onQuickFilter: (id: QuickFilterId) => void;
  moreFilters: boolean;
  onMoreFilters: (open: boolean) => void;
  search: string;
  setSearch: (text: string) => void;
  categories: readonly Category[];
  categoryById: ReadonlyMap<string, Category>;
  catFilter: string;
  setCatFilter: (id: string) => void;
  ordering: OrderingId;
  /** The orderings whose figures wait for the older history: shown, not chosen. */
  waitingOrderings: ReadonlySet<OrderingId>;
  onOrdering: (id: OrderingId) => void;
  orderingOpen: boolean;
  onOrderingOpen: (open: boolean) => void;
  sort: ColumnSort;
  onSort: (field: SortField) => void;
  selecting: boolean;
  onSelecting: (on: boolean) => void;
  viewMode: StockViewMode;
  setViewMode: (mode: StockViewMode) => void;
  /** The whole result list, and the items of the page drawn. */
  resultCount: number;
  items: readonly ProductViewItem[];
  moreText: string | null;
  onLoadMore: () => void;
  allSelected: boolean;
  onToggleAll: () => void;
  now: number;
  handlers: ProductHandlers;
  onNew: () => void;
}

const filterIcons: Record<QuickFilterId, typeof List> = {
  all: Package,
  zerado: PackageX,
  baixo: TrendingDown,
  vencendo: CalendarClock,
  margem_baixa: Percent,
  sugestao: ShoppingCart,
  sem_categoria: FolderOpen,
};

const toggle = (on: boolean, onClick: () => void, children: ReactNode, title?: string) => (
  <button
    type="button"
    title={title}
    aria-pressed={on}
    onClick={onClick}
    className="inline-flex items-center gap-1.5 rounded-xl px-3 py-2 text-sm font-semibold"
    style={{ background: on ? colors.brass : colors.panel2, color: on ? colors.onBrass : colors.muted, border: `1px solid ${colors.border}` }}
  >
    {children}
  </button>
);

export function StockProductsSection(props: StockProductsSectionProps) {
  const { counts, quickFilter } = props;
  const chips = quickFilters.filter((f) => props.moreFilters || basicQuickFilters.includes(f.id) || f.id === quickFilter);
  const n = props.resultCount;
  return (
    <div className="flex flex-col gap-4 lg:flex-row" data-testid="stock-products">
      <div className="flex min-w-0 flex-1 flex-col gap-4">
        <div className="flex flex-wrap items-center gap-3">
          <span className="text-xs font-semibold uppercase" style={{ color: colors.mutedSoft }}>Tipo de estoque</span>
          <div role="tablist" aria-label="Tipo de estoque" className="flex gap-1">
            {stockTypeTabs.map((t) => (
              <button
                key={t.id}
                type="button"
                role="tab"
                aria-selected={props.stockType === t.id}
                onClick={() => props.onStockType(t.id)}
                className="rounded-full px-3 py-1 text-sm font-semibold"
                style={{ background: props.stockType === t.id ? colors.brass : colors.panel2, color: props.stockType === t.id ? colors.onBrass : colors.muted }}
              >
                {`${t.label} ${props.typeCounts[t.id]}`}
              </button>
            ))}
          </div>
          <span className="text-xs" style={{ color: colors.mutedSoft }} data-testid="stock-result-count">{`${formatCount(n)} produto${plural(n)} na visualização`}</span>
        </div>
        <div className="flex flex-wrap items-center gap-2">
          <span className="text-xs font-semibold uppercase" style={{ color: colors.mutedSoft }}>Situação</span>
          <div role="group" aria-label="Filtros rápidos de estoque" className="flex flex-wrap gap-1">
            {chips.map((f) => (
              <button
                key={f.id}
                type="button"
                aria-pressed={quickFilter === f.id}
                onClick={() => props.onQuickFilter(f.id)}
                className="rounded-full px-3 py-1 text-sm"
                style={{ background: quickFilter === f.id ? tint(f.color, 22) : colors.panel2, color: quickFilter === f.id ? colors.cream : colors.muted, border: `1px solid ${quickFilter === f.id ? f.color : colors.border}` }}
              >
                {f.label}
                <span className="ml-1.5 text-xs opacity-80">{f.count(counts)}</span>
              </button>
            ))}
          </div>
          <button type="button" className="text-sm underline" style={{ color: colors.brass }} onClick={() => props.onMoreFilters(!props.moreFilters)}>
            {props.moreFilters ? "Menos filtros" : `Mais filtros (${quickFilters.length - basicQuickFilters.length})`}
          </button>
        </div>
        <div className="flex flex-wrap items-center gap-2">
          <SearchBox placeholder="Buscar produto ou marca..." value={props.search} onChange={props.setSearch} />
          <StockCategoryFilter categories={props.categories} categoryById={props.categoryById} catFilter={props.catFilter} setCatFilter={props.setCatFilter} />
          <div className="relative">
            {toggle(props.orderingOpen || props.ordering !== "default", () => props.onOrderingOpen(!props.orderingOpen), <><ArrowDownUp size={15} />Ordenar</>)}
            {props.orderingOpen ? (
              <div className="absolute right-0 z-30 mt-1 w-64 rounded-xl p-2 shadow-lg" style={{ background: colors.panel, border: `1px solid ${colors.border}` }}>
                <div className="px-2 pb-1 text-xs" style={{ color: colors.mutedSoft }}>Ordenar produtos por:</div>
                {orderings.map((o) => {
                  const waits = props.waitingOrderings.has(o.id);
                  return (
                    <button
                      key={o.id}
                      type="button"
                      role="menuitemradio"
                      aria-checked={props.ordering === o.id}
                      disabled={waits}
                      title={waits ? historyPendingText : undefined}
                      className="block w-full rounded-lg px-2 py-1.5 text-left text-sm disabled:cursor-default"
                      style={{ color: props.ordering === o.id ? colors.brass : waits ? colors.mutedSoft : colors.cream }}
                      onClick={() => props.onOrdering(o.id)}
                    >
                      {o.label}
                      {waits ? <HistoryPending className="block" /> : null}
                    </button>
                  );
                })}
              </div>
            ) : null}
          </div>
          {toggle(props.selecting, () => props.onSelecting(!props.selecting), <><CheckSquare size={15} />{props.selecting ? "Concluir" : "Selecionar"}</>)}
          <div className="flex gap-1" role="group" aria-label="Visualização">
            {views.map((v) => toggle(props.viewMode === v.id, () => props.setViewMode(v.id), <><v.icon size={15} />{v.label}</>, v.title))}
          </div>
        </div>
        {n === 0 ? (
          <EmptyState
            icon={PackageSearch}
            title="Nenhum produto encontrado"
            subtitle="Ajuste os filtros ou cadastre um novo produto."
            action={<Button onClick={props.onNew}><Plus size={16} />Novo produto</Button>}
          />
        ) : props.viewMode === "lista" ? (
          <StockProductTable
            items={props.items}
            selecting={props.selecting}
            allSelected={props.allSelected}
            onToggleAll={props.onToggleAll}
            sort={props.sort}
            onSort={props.onSort}
            now={props.now}
            handlers={props.handlers}
          />
        ) : props.viewMode === "detalhes" ? (
          <StockDetailedList items={props.items} selecting={props.selecting} handlers={props.handlers} />
        ) : (
          <StockProductCards items={props.items} selecting={props.selecting} now={props.now} handlers={props.handlers} />
        )}
        {props.moreText ? (
          <div className="flex justify-center">
            <Button variant="ghost" onClick={props.onLoadMore}>{props.moreText}</Button>
          </div>
        ) : null}
      </div>
      <aside className="flex w-full shrink-0 flex-col gap-2 lg:w-64" aria-label="Situação do estoque">
        {quickFilters.map((f) => {
          const active = quickFilter === f.id;
          const Icon = filterIcons[f.id];
          return (
            <button
              key={f.id}
              type="button"
              data-quick-filter={f.id}
              onClick={() => props.onQuickFilter(f.id)}
              className="rounded-xl p-3 text-left"
              style={{ background: active ? tint(f.color, 16) : colors.panel, border: `1px solid ${active ? f.color : colors.border}` }}
            >
              <div className="flex items-baseline justify-between gap-2">
                <span className="inline-flex items-center gap-2 text-sm font-semibold" style={{ color: colors.cream }}>
                  <Icon size={15} color={f.color} />
                  {f.label}
                </span>
                <span className="text-lg font-bold" style={{ color: f.color }}>{f.count(counts)}</span>
              </div>
              <div className="text-xs" style={{ color: colors.mutedSoft }}>{f.subtitle(counts)}</div>
            </button>
          );
        })}
      </aside>
    </div>
  );
}
