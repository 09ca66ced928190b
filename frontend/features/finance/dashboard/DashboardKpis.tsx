// The eight KPI cards of the period; five of them open a detail dialog. The
// stock's figures read the products and show at once; the period's wait, each
// in its card, while they need the older history.
import { Ban, Boxes, DollarSign, Package, Receipt, ShoppingCart, TrendingUp, Wallet } from "lucide-react";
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

type CardFace = Pick<KpiCardProps, "icon" | "label" | "onClick">;
type CardFigure = Omit<KpiCardProps, keyof CardFace>;

function Kpi({ id, face, figures, shown }: { id: string; face: CardFace; figures: Figure<PeriodFigures>; shown(figures: PeriodFigures): CardFigure }) {
  const props = figures.whole ? shown(figures.value) : { value: <HistoryPending /> };
  return (
    <div data-kpi={id} className="[&>*]:h-full">
      <KpiCard {...face} {...props} />
    </div>
  );
}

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
  const compare = (comparison: PeriodComparison | null, pct: keyof Omit<PeriodComparison, "label">, invert = false): KpiComparison | undefined =>
    comparison ? { pct: comparison[pct], label: comparison.label, invert } : undefined;
  const margin = (s: PeriodStats) => `margem líquida: ${oneDecimal(s.margem)}%`;
  const open = (detail: DashboardDetail) => () => onOpenDetail(detail);
  return (
    <div className="grid grid-cols-2 gap-3 md:grid-cols-4" data-kpis>
      <div data-kpi="stock" className="[&>*]:h-full">
        <KpiCard icon={Boxes} label="Estoque (custo)" numericValue={stockTotals.cost} format={formatCurrency} sub={`venda: ${formatCurrency(stockTotals.saleValue)}`} onClick={open("stock")} />
      </div>
      <Kpi
        id="revenue"
        face={{ icon: DollarSign, label: "Faturamento", onClick: open("revenue") }}
        figures={figures}
        shown={(f) => ({ numericValue: f.stats.receita, format: formatCurrency, tone: "good", sub: margin(f.stats), comparison: compare(f.comparison, "receitaPct") })}
      />
      <Kpi
        id="expenses"
        face={{ icon: Receipt, label: "Despesas", onClick: open("expenses") }}
        figures={figures}
        shown={(f) => ({ numericValue: f.stats.totalDespesas, format: formatCurrency, tone: "bad", comparison: compare(f.comparison, "despesasPct", true) })}
      />
      <Kpi
        id="netProfit"
        face={{ icon: TrendingUp, label: "Lucro líquido", onClick: open("netProfit") }}
        figures={figures}
        shown={(f) => ({
          numericValue: f.stats.lucroLiquido,
          format: formatCurrency,
          tone: f.stats.lucroLiquido >= 0 ? "good" : "bad",
          sub: margin(f.stats),
          comparison: compare(f.comparison, "lucroPct"),
        })}
      />
      <Kpi
        id="cancelled"
        face={{ icon: Ban, label: "Vendas canceladas", onClick: open("cancelled") }}
        figures={figures}
        shown={(f) => ({
          numericValue: f.cancelled.length,
          format: formatCount,
          tone: f.cancelled.length > 0 ? "bad" : undefined,
          sub: formatCurrency(f.cancelled.reduce((sum, sale) => sum + sale.total, 0)),
          comparison: compare(f.comparison, "canceladasPct", true),
        })}
      />
      <Kpi
        id="ticket"
        face={{ icon: Wallet, label: "Ticket médio" }}
        figures={figures}
        shown={(f) => ({ numericValue: f.stats.ticketMedio, format: formatCurrency, tone: "good", sub: "por venda", comparison: compare(f.comparison, "ticketPct") })}
      />
      <Kpi
        id="sales"
        face={{ icon: ShoppingCart, label: "Vendas" }}
        figures={figures}
        shown={(f) => ({ numericValue: f.stats.vendasCount, format: formatCount, tone: "good", sub: "vendas concluídas", comparison: compare(f.comparison, "vendasPct") })}
      />
      <Kpi
        id="items"
        face={{ icon: Package, label: "Itens vendidos" }}
        figures={figures}
        shown={(f) => ({ numericValue: f.stats.itensVendidos, format: formatCount, tone: "good", sub: "unidades no período", comparison: compare(f.comparison, "itensPct") })}
      />
    </div>
  );
}
