// The three product rankings of the period.
import { TrendingDown, Trophy, Wallet } from "lucide-react";
import { colors } from "../../../ui/colors";
import { formatCount, formatCurrency, formatQuantity } from "../../../domain/money";
import type { ProductRankings } from "../../../domain/derived/periodFigures";
import { EmptyLine, HistoryPanel, RankRow } from "./HistoryPanel";

const count = (n: number) => (n > 0 ? `${formatCount(n)} itens` : undefined);

export function HistoryRankings({ rankings, hasPrevious }: { rankings: ProductRankings; hasPrevious: boolean }) {
  const { profitable, bestSellers, drops } = rankings;
  return (
    <div className="grid gap-3" style={{ gridTemplateColumns: "repeat(auto-fit, minmax(18rem, 1fr))" }}>
      <HistoryPanel title="Produtos mais lucrativos" icon={Wallet} aside={count(profitable.length)}>
        {profitable.length === 0 ? <EmptyLine>Cadastre o custo dos produtos e registre vendas para ver o lucro.</EmptyLine> : profitable.map((r, i) => (
          <RankRow key={r.productId} index={i + 1} name={r.name} note={`${formatQuantity(r.qty)} ${r.unit} · faturou ${formatCurrency(r.revenue)}`}
            value={<span style={{ color: colors.sage }}>{formatCurrency(r.profit)}</span>} valueNote={`${Math.round(r.margin)}% de margem`} />
        ))}
      </HistoryPanel>
      <HistoryPanel title="Produtos mais vendidos" icon={Trophy} aside={count(bestSellers.length)}>
        {bestSellers.length === 0 ? <EmptyLine>Nenhuma venda no período.</EmptyLine> : bestSellers.map((r, i) => (
          <RankRow key={r.productId} index={i + 1} name={r.name}
            note={`${formatQuantity(r.qty)} ${r.qty === 1 ? "unidade vendida" : "unidades vendidas"}`}
            value={`${formatQuantity(r.qty)} ${r.unit}`} valueNote={formatCurrency(r.revenue)} />
        ))}
      </HistoryPanel>
      <HistoryPanel title="Produtos com queda nas vendas" icon={TrendingDown} aside={count(drops.length)}>
        {!hasPrevious ? <EmptyLine>Selecione Hoje, 7 dias ou 30 dias para comparar.</EmptyLine>
          : drops.length === 0 ? <EmptyLine>Nenhum produto vendeu menos que no período anterior.</EmptyLine>
          : drops.map((r, i) => (
            <RankRow key={r.productId} index={i + 1} name={r.name} note={`Queda de ${formatQuantity(r.drop)} ${r.unit}`}
              value={<span style={{ color: colors.red }}>{`−${Math.round(r.dropPct)}%`}</span>}
              valueNote={`${formatQuantity(r.currentQty)} agora · ${formatQuantity(r.previousQty)} antes`} />
          ))}
      </HistoryPanel>
    </div>
  );
}
