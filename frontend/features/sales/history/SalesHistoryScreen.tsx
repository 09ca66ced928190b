// The "Vendas" tab: the period's figures, chart, rankings and insights, and its
// sales with filters, exports, receipts and cancellation.
import { exportWaitText, HistoryPending, Shown } from "../../../ui/HistoryPending";
import { BarChart3, FileSpreadsheet, FileText, LayoutGrid, List, Loader2, Percent, Plus, Receipt, SlidersHorizontal, TrendingDown, TrendingUp, Wallet, ArrowLeft } from "lucide-react";
import { memo, useCallback, useEffect, useLayoutEffect, useMemo, useRef, useState } from "react";
import { colors } from "../../../ui/colors";
import { formatDateOnly } from "../../../domain/dates";
import { waiting, whole, type Figure } from "../../../domain/figure";
import { countText, formatCount, formatCurrency, formatPercent } from "../../../domain/money";
import type { Category, Combo, Customer, Product } from "../../../domain/records";
import type { HistoryMetrics, SalesTotal } from "../../../domain/derived/periodFigures";
import type { Sale } from "../../../domain/derived/salesHistory";
import type { CancellationFigures } from "../../../domain/derived/salesInsights";
import type { SalesPeriod } from "../../../domain/derived/salesPeriod";
import { historyWindow, type HistoryWindow } from "../../../domain/derived/salesWindow";
import { ToggleButton } from "../../../ui/ToggleButton";
import { Button } from "../../../ui/Button";
import { Card } from "../../../ui/Card";
import { EmptyState } from "../../../ui/EmptyState";
import { Field } from "../../../ui/Field";
import { Input } from "../../../ui/Input";
import { KpiCard } from "../../../ui/KpiCard";
import { CancelSaleModal } from "./CancelSaleModal";
import { exportSales, shareSaleReceipt, type Notify } from "./historyExports";
import { HistoryPanels } from "./HistoryPanels";
import { HistoryRankings } from "./HistoryRankings";
import { historyPeriodLabel, historyPeriods, initialCustomDates, type HistoryPeriod } from "./historyWindow";
import { InsightCards } from "./InsightCards";
import { RevenueChart } from "./RevenueChart";
import type { ChartGrouping } from "../../../domain/derived/revenueBuckets";
import { SalesAdvancedFilter } from "./SalesAdvancedFilter";
import { activeFilterCount, defaultSalesFilters, filterChoices, salesFiltersLabel, type SalesFilters } from "./salesFilters";
import type { SalesReads } from "../../../domain/derived/salesFilter";
import { everySale, useSalesList } from "../../../store/useSalesList";
import { SalesList } from "./SalesList";
import { pageStorage } from "../../../host/storage";
import { afterNextPaint, useStageAfterPaint } from "../../../ui/useStageAfterPaint";
import { readSalesView, writeSalesView, type SalesView } from "./salesView";

export interface SalesHistoryScreenProps {
  /** The list's pages and count, read from the database. */
  reads: SalesReads;
  /** Every sale (the filter's choices). */
  history: Figure<readonly Sale[]>;
  /** Every sale's count and total. */
  historyTotal: Figure<SalesTotal>;
  /** The sums over a window, waiting while it reads sales not yet in. */
  salesPeriod: (window: HistoryWindow) => Figure<SalesPeriod>;
  /** The cancellations dated inside a window. */
  cancellations: (window: HistoryWindow) => CancellationFigures;
  /** Every cancelled sale's count and value. */
  cancelledTotal: { count: number; value: number };
  /** Makes ahead what a window over every sale reads on its first draw. */
  prepareSalesPeriods?: () => Promise<void>;
  productById?: ReadonlyMap<string, Product>;
  customerById?: ReadonlyMap<string, Customer>;
  categoryById?: ReadonlyMap<string, Category>;
  combos?: readonly Combo[];
  onNew?: () => void;
  onCancel: (sale: Sale, reason: string) => Promise<boolean> | boolean;
  onReceipt: (sale: Sale) => void;
  onExit?: () => void;
  storeName?: string;
  storeAddress?: string;
  storeCnpj?: string;
  storePhone?: string;
  notify: Notify;
}

const none = new Map();

/** Runs a computation under a performance measure of its name (read by the benchmark). */
function measured<T>(name: string, work: () => T): T {
  const start = performance.now();
  const value = work();
  performance.measure(name, { start, end: performance.now() });
  return value;
}
const FIGURES = "quintavo:history-figures";
const salesLoadingText = "carregando vendas…";
const noList: never[] = [];

const Rankings = memo(HistoryRankings);
const Insights = memo(InsightCards);
const Panels = memo(HistoryPanels);
const Chart = memo(RevenueChart);
const List_ = memo(SalesList);

/** The period's four figures. */
function PeriodKpis({ metrics, hasPrevious }: { metrics: HistoryMetrics; hasPrevious: boolean }) {
  return (
    <div className="grid gap-3" style={{ gridTemplateColumns: "repeat(auto-fit, minmax(13rem, 1fr))" }}>
      <KpiCard icon={BarChart3} label="Faturamento" value={formatCurrency(metrics.revenue)} sub={countText(metrics.count, "venda no período", "vendas no período")} />
      <KpiCard icon={metrics.revenue >= metrics.previousRevenue ? TrendingUp : TrendingDown} label="Comparação anterior"
        tone={!hasPrevious ? colors.mutedSoft : metrics.revenue >= metrics.previousRevenue ? "good" : "bad"}
        value={hasPrevious ? `${metrics.revenueChange >= 0 ? "+" : ""}${formatPercent(metrics.revenueChange, 0)}` : "—"}
        sub={hasPrevious ? `${formatCurrency(metrics.revenue)} agora · ${formatCurrency(metrics.previousRevenue)} antes` : "Selecione um período fechado"} />
      <KpiCard icon={Wallet} label="Lucro bruto estimado" tone={metrics.profit >= 0 ? "good" : "bad"} value={formatCurrency(metrics.profit)}
        sub={`Receita menos ${formatCurrency(metrics.cogs)} em custo dos produtos`} />
      <KpiCard icon={Percent} label="Margem bruta" value={formatPercent(metrics.margin, 1)} sub="Calculada sobre o faturamento do período" tone={colors.mutedSoft} />
    </div>
  );
}

export function SalesHistoryScreen(props: SalesHistoryScreenProps) {
  const {
    reads, history, historyTotal, salesPeriod, cancellations: cancellationsOf, cancelledTotal,
    productById = none, customerById = none, categoryById = none,
    onNew, onCancel, onExit, notify,
  } = props;
  const [period, setPeriod] = useState<HistoryPeriod>("30d");
  const [custom, setCustom] = useState(() => initialCustomDates(Date.now()));
  const [view, setView] = useState<SalesView>(() => readSalesView(pageStorage()));
  const [grouping, setGrouping] = useState<ChartGrouping>("dia");
  const [showFilters, setShowFilters] = useState(false);
  const [filters, setFilters] = useState<SalesFilters>({ ...defaultSalesFilters });
  const [exporting, setExporting] = useState<"csv" | "pdf" | null>(null);
  const [sharingId, setSharingId] = useState<string | null>(null);
  const [cancelling, setCancelling] = useState<Sale | null>(null);
  // The first view is the header, the figures, the rankings and the chart's box. The charts measure their
  // text and box, so the revenue chart is drawn after that view is painted, and the insight cards, the
  // panels and the list (all below it) after the next paint: nothing drawn moves.
  // Under the register (the frame's cover) the parts not yet drawn wait until it closes.
  const stage = useStageAfterPaint(2);
  const chartDrawn = stage >= 1;
  const restDrawn = stage >= 2;

  // The clock is read again whenever the period or the sales change.
  const window_ = useMemo(() => historyWindow(period, custom.from, custom.to, Date.now()), [period, custom, salesPeriod]); // eslint-disable-line react-hooks/exhaustive-deps
  const hasPrevious = window_.previous !== null;
  // The window's sums: the same object while the window holds the same sales, so nothing drawn from them is redone.
  const periodFigure = useMemo(() => measured(FIGURES, () => salesPeriod(window_)), [salesPeriod, window_]);
  const sums = periodFigure.whole ? periodFigure.value : null;
  const figures = useMemo(() => sums && measured(FIGURES, () => sums.figures), [sums]);
  const buckets = useMemo(() => sums && measured(FIGURES, () => sums.buckets(grouping)), [sums, grouping]);
  const payments = useMemo(() => (restDrawn && sums ? measured(FIGURES, () => sums.payments) : null), [restDrawn, sums]);
  const cancellations = useMemo(() => cancellationsOf(window_), [cancellationsOf, window_]);
  const insights = useMemo(() => sums && payments && measured(FIGURES, () => ({
    idle: sums.idle,
    categories: sums.categories(categoryById),
    payments,
    discounts: sums.discounts,
    cancellations,
  })), [sums, categoryById, payments, cancellations]);
  const panels = useMemo(() => sums && figures && payments && measured(FIGURES, () => ({
    metrics: figures.metrics,
    hasPrevious,
    ticketByPayment: sums.ticketByPayment,
    cancelledCount: cancelledTotal.count,
    cancelledValue: cancelledTotal.value,
    bestSellers: figures.rankings.bestSellers,
    operators: sums.operators,
    peak: sums.peak,
    pairs: sums.pairs,
  })), [sums, figures, hasPrevious, payments, cancelledTotal]);

  const lookups = useMemo(() => ({ productById, customerById }), [productById, customerById]);
  const current = sums?.sales.current ?? noList;
  // Drawn from every sale, so only while the filter panel is shown; until the older sales are in, from the period's.
  const choiceSales = history.whole ? history.value : current;
  const choices = useMemo(() => (showFilters ? filterChoices(choiceSales, lookups) : null), [showFilters, choiceSales, lookups]);
  // The list reads its pages from the database: whole for the rows read as soon as the first page answers.
  const list = useSalesList(reads, filters, window_, `${period}|${custom.from}|${custom.to}`);
  const listCount = list.count ?? (sums ? whole(current.length) : waiting);

  const periodLabel = historyPeriodLabel(period, custom.from, custom.to);
  const active = activeFilterCount(filters);
  const historyIn = historyTotal.whole;

  const choosePeriod = (id: HistoryPeriod) => {
    if (id === "custom" && (!custom.from || !custom.to)) setCustom(initialCustomDates(Date.now()));
    setPeriod(id);
  };
  const chooseView = (next: SalesView) => {
    setView(next);
    writeSalesView(pageStorage(), next);
  };
  const runExport = async (kind: "csv" | "pdf") => {
    if (exporting || !sums) return;
    setExporting(kind);
    try {
      const sales = await everySale(reads, { filters, window: window_ });
      await exportSales(kind, { ...props, sales, productById, customerById, periodLabel, filtersLabel: salesFiltersLabel(filters, lookups) }, notify);
    } finally {
      setExporting(null);
    }
  };
  // The list's handlers stay the same across renders, so a keystroke repaints only the rows.
  const latest = useRef(props);
  useLayoutEffect(() => {
    latest.current = props;
  });
  // Once the older history is in, what a period over every sale reads on its first draw is made ahead, in
  // slices after a paint, over the sales and products then shown.
  useEffect(() => {
    if (!historyIn) return;
    let live = true;
    void afterNextPaint().then(() => {
      if (live) void latest.current.prepareSalesPeriods?.();
    });
    return () => void (live = false);
  }, [historyIn]);
  const share = useCallback(async (sale: Sale) => {
    const now = latest.current;
    setSharingId(sale.id);
    try {
      await shareSaleReceipt({ ...now, sale, productById: now.productById ?? none, customerById: now.customerById ?? none, combos: now.combos }, now.notify);
    } finally {
      setSharingId((id) => (id === sale.id ? null : id));
    }
  }, []);
  const receipt = useCallback((sale: Sale) => latest.current.onReceipt(sale), []);
  const askCancel = useCallback((sale: Sale) => setCancelling(sale), []);

  return (
    <section data-screen="SalesHistoryScreen" className="flex flex-col gap-4">
      <div className="flex flex-wrap items-end justify-between gap-3">
        <div>
          <div className="text-xs font-bold tracking-widest" style={{ color: colors.brass }}>CENTRAL DE VENDAS</div>
          <h1 className="text-2xl font-bold" style={{ color: colors.cream }}>Vendas</h1>
          <div className="text-sm" style={{ color: colors.mutedSoft }}>
            <Shown figure={historyTotal}>{(total) => `${formatCount(total.count)} vendas registradas · ${formatCurrency(total.revenue)} em histórico`}</Shown>
          </div>
        </div>
        <div className="flex flex-wrap items-center gap-2">
          {onExit ? <Button variant="ghost" onClick={onExit}><ArrowLeft size={15} /> Painel geral</Button> : null}
          <div className="flex flex-wrap gap-1" role="group" aria-label="Período">
            {historyPeriods.map((p) => <ToggleButton key={p.id} active={period === p.id} onClick={() => choosePeriod(p.id)}>{p.label}</ToggleButton>)}
          </div>
          {onNew ? <Button onClick={onNew}><Plus size={15} /> Nova venda</Button> : null}
        </div>
      </div>

      {period === "custom" ? (
        <Card className="flex flex-wrap items-end gap-4 p-4">
          <div className="min-w-[12rem] flex-1">
            <div className="text-xs font-bold tracking-widest" style={{ color: colors.brass }}>PERÍODO PERSONALIZADO</div>
            <div className="text-sm" style={{ color: colors.cream }}>
              {custom.from && custom.to ? `${formatDateOnly(custom.from)} até ${formatDateOnly(custom.to)}` : "Selecione as datas"}
            </div>
          </div>
          <Field label="Data inicial" className="!mb-0">
            <Input type="date" value={custom.from} max={custom.to || undefined} onChange={(e) => setCustom({ ...custom, from: e.target.value })} />
          </Field>
          <Field label="Data final" className="!mb-0">
            <Input type="date" value={custom.to} min={custom.from || undefined} onChange={(e) => setCustom({ ...custom, to: e.target.value })} />
          </Field>
        </Card>
      ) : null}

      <div data-period-figures="">
        <div className="mb-2 flex items-baseline justify-between gap-2">
          <div>
            <div className="text-xs font-bold tracking-widest" style={{ color: colors.brass }}>RELATÓRIOS PRINCIPAIS</div>
            <div className="text-sm font-semibold" style={{ color: colors.cream }}>Visão financeira do período</div>
          </div>
          <span className="text-xs" style={{ color: colors.mutedSoft }}>{periodLabel}</span>
        </div>
        <Shown figure={periodFigure} block>{(sums) => <PeriodKpis metrics={sums.figures.metrics} hasPrevious={hasPrevious} />}</Shown>
      </div>

      {buckets && figures ? (
        <>
          <Chart buckets={buckets} grouping={grouping} onGrouping={setGrouping} drawn={chartDrawn} />
          <Rankings rankings={figures.rankings} hasPrevious={hasPrevious} />
          {insights ? <Insights {...insights} /> : null}
          {panels ? <Panels {...panels} /> : null}
        </>
      ) : null}

      {restDrawn ? (
        <div className="flex flex-col gap-3">
          <div className="flex flex-wrap items-center justify-between gap-2">
            <div>
              <h2 className="flex items-center gap-1.5 font-semibold" style={{ color: colors.cream }}><Receipt size={16} /> Vendas do período</h2>
              <div className="text-xs" style={{ color: colors.mutedSoft }} data-list-count>
                {sums && listCount.whole ? `${formatCount(listCount.value)} de ${countText(current.length, "venda selecionada", "vendas selecionadas")}` : <HistoryPending />}
              </div>
            </div>
            <div className="flex flex-wrap items-center gap-2">
              <Button variant="ghost" onClick={() => setShowFilters(!showFilters)} aria-pressed={showFilters}>
                <SlidersHorizontal size={15} />{` Filtros${active > 0 ? ` (${active})` : ""}`}
              </Button>
              {sums ? null : <span className="text-xs" style={{ color: colors.mutedSoft }} data-export-wait>{exportWaitText}</span>}
              <Button variant="ghost" disabled={exporting !== null || !sums} title={sums ? undefined : exportWaitText} onClick={() => runExport("csv")}>
                {exporting === "csv" ? <Loader2 size={15} className="animate-spin" /> : <FileSpreadsheet size={15} />}
                {exporting === "csv" ? "Exportando..." : "CSV"}
              </Button>
              <Button variant="ghost" disabled={exporting !== null || !sums} title={sums ? undefined : exportWaitText} onClick={() => runExport("pdf")}>
                {exporting === "pdf" ? <Loader2 size={15} className="animate-spin" /> : <FileText size={15} />}
                {exporting === "pdf" ? "Gerando..." : "PDF"}
              </Button>
              <div className="flex gap-1">
                <Button variant={view === "cards" ? "primary" : "ghost"} className="!px-2.5" title="Ver em cards" aria-label="Ver em cards" onClick={() => chooseView("cards")}><LayoutGrid size={15} /></Button>
                <Button variant={view === "lista" ? "primary" : "ghost"} className="!px-2.5" title="Ver em lista" aria-label="Ver em lista" onClick={() => chooseView("lista")}><List size={15} /></Button>
              </div>
            </div>
          </div>
          {choices ? <SalesAdvancedFilter filters={filters} choices={choices} onChange={setFilters} /> : null}
          {!list.rows.whole ? (
            list.failed ? <div className="text-sm" role="alert" style={{ color: colors.mutedSoft }}>{list.failed}</div> : <span role="status" className="text-xs italic" style={{ color: colors.mutedSoft }}>{salesLoadingText}</span>
          ) : list.rows.value.length === 0 && !list.more && !list.failed ? (
            <EmptyState icon={Receipt} title={historyTotal.whole && historyTotal.value.count === 0 ? "Nenhuma venda registrada ainda" : "Nenhuma venda encontrada com os filtros selecionados"} />
          ) : (
            <List_ sales={list.rows.value} view={view} productById={productById} sharingId={sharingId} onShare={share} onReceipt={receipt} onCancel={askCancel}
              more={list.more} reading={list.reading} failed={list.failed} onMore={list.readMore} />
          )}
        </div>
      ) : null}

      {cancelling ? (
        <CancelSaleModal sale={cancelling} onClose={() => setCancelling(null)} onConfirm={(reason) => onCancel(cancelling, reason)} />
      ) : null}
    </section>
  );
}
