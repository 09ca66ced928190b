// "Lucro líquido — detalhes": how the period's result is made up.
import { TrendingUp } from "lucide-react";
import { useMemo } from "react";
import type { PeriodStats } from "../../../../domain/derived/stats";
import { colors, tint } from "../../../../ui/colors";
import { formatCurrency, oneDecimal } from "../../../../domain/money";
import type { Movement } from "../../../../domain/records";
import { allWhole, mapFigure, type Figure } from "../../../../domain/figure";
import { Shown } from "../../../../ui/HistoryPending";
import { Modal } from "../../../../ui/Modal";
import { DetailSection, FigureCard, StripedList, signedAmount } from "./DetailParts";
import { expenseSumsByCategory } from "./expensesDetail";
import { netProfitComposition } from "./netProfitComposition";

export function NetProfitDetailModal({ stats, movementsInPeriod, onClose }: { stats: Figure<PeriodStats>; movementsInPeriod: Figure<readonly Movement[]>; onClose(): void }) {
  const figures = useMemo(
    () => mapFigure(allWhole(stats, movementsInPeriod), ([s, movements]) => ({ stats: s, largest: expenseSumsByCategory(movements.filter((m) => m.type === "despesa")).slice(0, 5) })),
    [stats, movementsInPeriod],
  );
  const netColor = figures.whole && figures.value.stats.lucroLiquido < 0 ? colors.red : colors.sage;
  return (
    <Modal wide title="Lucro líquido — detalhes" subtitle="Composição do resultado do período" icon={TrendingUp} iconColor={netColor} onClose={onClose}>
      <Shown figure={figures} block>{(shown) => <Composition stats={shown.stats} largest={shown.largest} />}</Shown>
    </Modal>
  );
}

function Composition({ stats, largest }: { stats: PeriodStats; largest: readonly { name: string; value: number }[] }) {
  const net = stats.lucroLiquido;
  const netColor = net >= 0 ? colors.sage : colors.red;
  return (
    <>
      <div className="grid gap-3 sm:grid-cols-2">
        <FigureCard label="Lucro líquido" value={formatCurrency(net)} color={netColor} sub={`margem líquida ${oneDecimal(stats.margem)}%`} />
        <FigureCard label="Lucro bruto" value={formatCurrency(stats.lucroBruto)} sub="faturamento - CMV, antes das despesas" />
      </div>
      <DetailSection title="Composição do resultado">
        <div className="overflow-hidden rounded-xl" style={{ border: `1px solid ${colors.border}` }} data-composition>
          {netProfitComposition(stats).map((row) => {
            const amount = signedAmount(row.value, formatCurrency);
            const band = row.result ? tint(row.value >= 0 ? colors.sage : colors.red, 12) : "transparent";
            return (
              <div key={row.label} className="flex items-center justify-between px-3 py-2 text-sm" style={{ background: band, fontWeight: row.bold ? 700 : 400, borderTop: row.bold ? `1px solid ${colors.border}` : undefined }}>
                <span style={{ color: colors.cream }}>{row.label}</span>
                <span style={{ color: amount.negative ? colors.red : row.result ? netColor : colors.cream }}>{amount.text}</span>
              </div>
            );
          })}
        </div>
      </DetailSection>
      <DetailSection title="Maiores despesas do período">
        <StripedList empty="Nenhuma despesa no período" rows={largest.map((c) => ({ key: c.name, main: c.name, value: formatCurrency(c.value), valueColor: colors.red }))} />
      </DetailSection>
    </>
  );
}
