// The eight KPI cards of the period; five of them open a detail dialog.
import { Ban, Boxes, DollarSign, Package, Receipt, ShoppingCart, TrendingUp, Wallet } from "lucide-react";
import type { PeriodComparison } from "../../../domain/derived/comparisons";
import type { PeriodStats } from "../../../domain/derived/stats";
import type { CancelledSale } from "../../../domain/records";
import { formatCount, formatCurrency, oneDecimal } from "../../../domain/money";
import { KpiCard, type KpiComparison } from "../../../ui/KpiCard";

export type DashboardDetail = "stock" | "revenue" | "expenses" | "netProfit" | "cancelled";


export function DashboardKpis({
  stats,
  periodComparison,
  cancelledSalesInPeriod,
  onOpenDetail,
}: {
  stats: PeriodStats;
  periodComparison: PeriodComparison | null;
  cancelledSalesInPeriod: readonly CancelledSale[];
  onOpenDetail(detail: DashboardDetail): void;
}) {
  const compare = (pct: keyof Omit<PeriodComparison, "label">, invert = false): KpiComparison | undefined =>
    periodComparison ? { pct: periodComparison[pct], label: periodComparison.label, invert } : undefined;
  const margin = `margem líquida: ${oneDecimal(stats.margem)}%`;
  const cancelledTotal = cancelledSalesInPeriod.reduce((sum, sale) => sum + sale.total, 0);
  return (
    <div className="grid grid-cols-2 gap-3 md:grid-cols-4" data-kpis>
      <div data-kpi="stock" className="[&>*]:h-full">
        <KpiCard icon={Boxes} label="Estoque (custo)" numericValue={stats.estoqueCusto} format={formatCurrency} sub={`venda: ${formatCurrency(stats.estoqueVenda)}`} onClick={() => onOpenDetail("stock")} />
      </div>
      <div data-kpi="revenue" className="[&>*]:h-full">
        <KpiCard icon={DollarSign} label="Faturamento" numericValue={stats.receita} format={formatCurrency} tone="good" sub={margin} comparison={compare("receitaPct")} onClick={() => onOpenDetail("revenue")} />
      </div>
      <div data-kpi="expenses" className="[&>*]:h-full">
        <KpiCard icon={Receipt} label="Despesas" numericValue={stats.totalDespesas} format={formatCurrency} tone="bad" comparison={compare("despesasPct", true)} onClick={() => onOpenDetail("expenses")} />
      </div>
      <div data-kpi="netProfit" className="[&>*]:h-full">
        <KpiCard
        icon={TrendingUp}
        label="Lucro líquido"
        numericValue={stats.lucroLiquido}
        format={formatCurrency}
        tone={stats.lucroLiquido >= 0 ? "good" : "bad"}
        sub={margin}
        comparison={compare("lucroPct")}
        onClick={() => onOpenDetail("netProfit")}
      />
      </div>
      <div data-kpi="cancelled" className="[&>*]:h-full">
        <KpiCard
        icon={Ban}
        label="Vendas canceladas"
        numericValue={cancelledSalesInPeriod.length}
        format={formatCount}
        tone={cancelledSalesInPeriod.length > 0 ? "bad" : undefined}
        sub={formatCurrency(cancelledTotal)}
        comparison={compare("canceladasPct", true)}
        onClick={() => onOpenDetail("cancelled")}
      />
      </div>
      <div data-kpi="ticket" className="[&>*]:h-full">
        <KpiCard icon={Wallet} label="Ticket médio" numericValue={stats.ticketMedio} format={formatCurrency} tone="good" sub="por venda" comparison={compare("ticketPct")} />
      </div>
      <div data-kpi="sales" className="[&>*]:h-full">
        <KpiCard icon={ShoppingCart} label="Vendas" numericValue={stats.vendasCount} format={formatCount} tone="good" sub="vendas concluídas" comparison={compare("vendasPct")} />
      </div>
      <div data-kpi="items" className="[&>*]:h-full">
        <KpiCard icon={Package} label="Itens vendidos" numericValue={stats.itensVendidos} format={formatCount} tone="good" sub="unidades no período" comparison={compare("itensPct")} />
      </div>
    </div>
  );
}
