// The eight KPI cards of the period; five of them open a detail dialog. The
// stock's figures read the products and show at once; the period's wait, each
// in its card, while they need the older history.
import { Ban, Boxes, DollarSign, Package, Receipt, ShoppingCart, TrendingUp, Wallet, type LucideIcon } from "lucide-react";
import { allWhole, mapFigure, type Figure } from "../../../domain/figure";
import type { PeriodComparison } from "../../../domain/derived/comparisons";
import type { PeriodStats } from "../../../domain/derived/stats";
import type { CancelledSale } from "../../../domain/records";
import { formatCount, formatCurrency, oneDecimal } from "../../../domain/money";
import { HistoryPending } from "../../../ui/HistoryPending";
import { KpiCard, type KpiCardProps, type KpiComparison } from "../../../ui/KpiCard";
import type { StockTotals } from "./details/stockValueDetail";

export type DashboardDetail = "stock" | "revenue" | "expenses" | "netProfit" | "cancelled";

interface PeriodFigures {
  stats: PeriodStats;
  comparison: PeriodComparison | null;
  cancelled: readonly CancelledSale[];
}

type CardFigure = Omit<KpiCardProps, "icon" | "label" | "onClick">;

const compare = (comparison: PeriodComparison | null, pct: keyof Omit<PeriodComparison, "label">, invert = false): KpiComparison | undefined =>
  comparison ? { pct: comparison[pct], label: comparison.label, invert } : undefined;
const margin = (s: PeriodStats) => `margem líquida: ${oneDecimal(s.margem)}%`;

/** The period's cards in order: the detail each opens, and what it shows once its figures are whole. */
const periodCards: { id: string; icon: LucideIcon; label: string; detail?: DashboardDetail; shown(f: PeriodFigures): CardFigure }[] = [
  {
    id: "revenue",
    icon: DollarSign,
    label: "Faturamento",
    detail: "revenue",
    shown: (f) => ({ numericValue: f.stats.receita, format: formatCurrency, tone: "good", sub: margin(f.stats), comparison: compare(f.comparison, "receitaPct") }),
  },
  {
    id: "expenses",
    icon: Receipt,
    label: "Despesas",
    detail: "expenses",
    shown: (f) => ({ numericValue: f.stats.totalDespesas, format: formatCurrency, tone: "bad", comparison: compare(f.comparison, "despesasPct", true) }),
  },
  {
    id: "netProfit",
    icon: TrendingUp,
    label: "Lucro líquido",
    detail: "netProfit",
    shown: (f) => ({
      numericValue: f.stats.lucroLiquido,
      format: formatCurrency,
      tone: f.stats.lucroLiquido >= 0 ? "good" : "bad",
      sub: margin(f.stats),
      comparison: compare(f.comparison, "lucroPct"),
    }),
  },
  {
    id: "cancelled",
    icon: Ban,
    label: "Vendas canceladas",
    detail: "cancelled",
    shown: (f) => ({
      numericValue: f.cancelled.length,
      format: formatCount,
      tone: f.cancelled.length > 0 ? "bad" : undefined,
      sub: formatCurrency(f.cancelled.reduce((sum, sale) => sum + sale.total, 0)),
      comparison: compare(f.comparison, "canceladasPct", true),
    }),
  },
  {
    id: "ticket",
    icon: Wallet,
    label: "Ticket médio",
    shown: (f) => ({ numericValue: f.stats.ticketMedio, format: formatCurrency, tone: "good", sub: "por venda", comparison: compare(f.comparison, "ticketPct") }),
  },
  {
    id: "sales",
    icon: ShoppingCart,
    label: "Vendas",
    shown: (f) => ({ numericValue: f.stats.vendasCount, format: formatCount, tone: "good", sub: "vendas concluídas", comparison: compare(f.comparison, "vendasPct") }),
  },
  {
    id: "items",
    icon: Package,
    label: "Itens vendidos",
    shown: (f) => ({ numericValue: f.stats.itensVendidos, format: formatCount, tone: "good", sub: "unidades no período", comparison: compare(f.comparison, "itensPct") }),
  },
];

export function DashboardKpis({
  stockTotals,
  stats,
  periodComparison,
  cancelledSalesInPeriod,
  onOpenDetail,
}: {
  stockTotals: Pick<StockTotals, "cost" | "saleValue">;
  stats: Figure<PeriodStats>;
  periodComparison: Figure<PeriodComparison | null>;
  cancelledSalesInPeriod: Figure<readonly CancelledSale[]>;
  onOpenDetail(detail: DashboardDetail): void;
}) {
  const figures = mapFigure(allWhole(stats, periodComparison, cancelledSalesInPeriod), ([s, comparison, cancelled]): PeriodFigures => ({ stats: s, comparison, cancelled }));
  return (
    <div className="grid grid-cols-2 gap-3 md:grid-cols-4" data-kpis>
      <div data-kpi="stock" className="[&>*]:h-full">
        <KpiCard icon={Boxes} label="Estoque (custo)" numericValue={stockTotals.cost} format={formatCurrency} sub={`venda: ${formatCurrency(stockTotals.saleValue)}`} onClick={() => onOpenDetail("stock")} />
      </div>
      {periodCards.map(({ id, icon, label, detail, shown }) => (
        <div key={id} data-kpi={id} className="[&>*]:h-full">
          <KpiCard
            icon={icon}
            label={label}
            onClick={detail ? () => onOpenDetail(detail) : undefined}
            {...(figures.whole ? shown(figures.value) : { value: <HistoryPending /> })}
          />
        </div>
      ))}
    </div>
  );
}
