// The further panels: ticket, ticket per payment, cancellations, top products,
// operators, the peak table and the products bought together.
import { Ban, Clock, Link2, Receipt, Trophy, Users, Wallet } from "lucide-react";
import { colors, tint } from "../../../ui/colors";
import { countText, formatCount, formatCurrency, formatQuantity } from "../../../domain/money";
import { DeltaBadge } from "../../../ui/DeltaBadge";
import type { HistoryMetrics } from "../../../domain/derived/periodFigures";
import { hourBucketLabels, peakCellTint, weekdayLabels, type OperatorRow, type PaymentRow, type PeakTable, type ProductPair } from "../../../domain/derived/salesInsights";
import { EmptyLine, HistoryPanel, RankRow } from "./HistoryPanel";
import type { ProductSalesStat } from "../../../domain/derived/productSalesStats";

export interface PanelData {
  metrics: HistoryMetrics;
  hasPrevious: boolean;
  ticketByPayment: PaymentRow[];
  cancelledCount: number;
  cancelledValue: number;
  bestSellers: ProductSalesStat[];
  operators: OperatorRow[];
  peak: PeakTable;
  pairs: ProductPair[];
}

const NO_SALES = "Nenhuma venda no período";

export function HistoryPanels(d: PanelData) {
  const { metrics } = d;
  return (
    <div className="grid gap-3" style={{ gridTemplateColumns: "repeat(auto-fit, minmax(18rem, 1fr))" }}>
      <HistoryPanel title="Ticket médio" icon={Receipt}>
        <div className="flex items-center gap-2">
          <span className="text-2xl font-bold" style={{ color: colors.cream }}>{formatCurrency(metrics.ticket)}</span>
          {d.hasPrevious && metrics.previousCount > 0 ? <DeltaBadge pct={metrics.ticketChange} /> : null}
        </div>
        <div className="text-xs" style={{ color: colors.mutedSoft }}>
          {d.hasPrevious ? "vs. período anterior" : `${formatCount(metrics.count)} vendas no período`}
        </div>
      </HistoryPanel>

      <HistoryPanel title="Ticket médio por pagamento" icon={Wallet}>
        {d.ticketByPayment.length === 0 ? <EmptyLine>{NO_SALES}</EmptyLine> : d.ticketByPayment.map((r) => (
          <RankRow key={r.method} name={r.label} value={formatCurrency(r.ticket)} valueNote={countText(r.count, "recebimento", "recebimentos")} />
        ))}
      </HistoryPanel>

      <HistoryPanel title=" Vendas canceladas" icon={Ban}>
        <div className="flex items-baseline gap-2">
          <span className="text-2xl font-bold" style={{ color: colors.red }}>{formatCount(d.cancelledCount)}</span>
          <span className="text-sm" style={{ color: colors.cream }}>{formatCurrency(d.cancelledValue)}</span>
        </div>
        <div className="text-xs" style={{ color: colors.mutedSoft }}>desde que o registro de cancelamentos foi ativado</div>
      </HistoryPanel>

      <HistoryPanel title=" Produtos mais vendidos" icon={Trophy}>
        {d.bestSellers.length === 0 ? <EmptyLine>{NO_SALES}</EmptyLine> : d.bestSellers.map((r, i) => (
          <RankRow key={r.productId} index={i + 1} name={r.name} note={`${formatQuantity(r.qty)} ${r.unit}`} value={formatCurrency(r.revenue)} />
        ))}
      </HistoryPanel>

      <HistoryPanel title=" Ranking por vendedor" icon={Users}>
        {d.operators.length === 0 ? <EmptyLine>{NO_SALES}</EmptyLine> : d.operators.slice(0, 6).map((r, i) => (
          <RankRow key={r.name} index={i + 1} name={r.name} note={`${countText(r.count, "venda", "vendas")} · ticket ${formatCurrency(r.ticket)}`} value={formatCurrency(r.amount)} />
        ))}
      </HistoryPanel>

      <PeakPanel peak={d.peak} />

      <HistoryPanel title=" Produtos mais combinados" icon={Link2}>
        {d.pairs.length === 0 ? <EmptyLine>Sem vendas com múltiplos produtos no período</EmptyLine> : d.pairs.map((p) => (
          <RankRow key={`${p.first}+${p.second}`} name={`${p.first} + ${p.second}`} value={`${formatCount(p.count)}x juntos`} />
        ))}
      </HistoryPanel>
    </div>
  );
}

function PeakPanel({ peak: { cells, highest, peak } }: { peak: PeakTable }) {
  return (
    <HistoryPanel title=" Dia e horário de pico" icon={Clock}
      aside={peak ? `${weekdayLabels[peak.day]} · ${hourBucketLabels[peak.bucket]} · ${formatCount(peak.count)} vendas` : undefined}>
      {!peak ? <EmptyLine>{NO_SALES}</EmptyLine> : (
        <table className="w-full table-fixed text-center text-[11px]" data-peak-table>
          <thead>
            <tr>
              <th />
              {hourBucketLabels.map((h) => <th key={h} className="font-medium" style={{ color: colors.mutedSoft }}>{h}</th>)}
            </tr>
          </thead>
          <tbody>
            {cells.map((row, day) => (
              <tr key={weekdayLabels[day]}>
                <th className="text-left font-medium" style={{ color: colors.mutedSoft }}>{weekdayLabels[day]}</th>
                {row.map((count, bucket) => (
                  <td key={bucket} className="p-0.5">
                    <div className="rounded py-1" style={{
                      background: count > 0 ? tint(colors.brass, peakCellTint(count, highest)) : colors.panel2,
                      color: count > highest / 2 ? colors.onBrass : colors.cream,
                    }}>{count > 0 ? formatCount(count) : ""}</div>
                  </td>
                ))}
              </tr>
            ))}
          </tbody>
        </table>
      )}
    </HistoryPanel>
  );
}
