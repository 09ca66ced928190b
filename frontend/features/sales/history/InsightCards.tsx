// The five insight cards: idle stock, categories, payment mix, discounts and cancellations.
import { Ban, CreditCard, Layers, PackageX, Percent } from "lucide-react";
import { Cell, Pie, PieChart } from "recharts";
import { colors } from "../../../ui/colors";
import { countText, formatCount, formatCurrency, formatQuantity } from "../../../domain/money";
import type { CancellationFigures, CategoryRow, DiscountFigures, IdleProduct, PaymentRow } from "../../../domain/derived/salesInsights";
import { EmptyLine, HistoryPanel, RankRow } from "./HistoryPanel";

const paymentColors = [colors.brass, colors.sage, colors.accent, colors.wine, colors.mutedSoft];
/** A method's colour, by its place among the rows. */
const paymentColor = (row: PaymentRow) => paymentColors[row.place % paymentColors.length];

export interface InsightData {
  idle: IdleProduct[];
  categories: CategoryRow[];
  payments: { rows: PaymentRow[]; total: number };
  discounts: DiscountFigures;
  cancellations: CancellationFigures;
}


export function InsightCards({ idle, categories, payments, discounts, cancellations }: InsightData) {
  return (
    <div className="grid gap-3" style={{ gridTemplateColumns: "repeat(auto-fit, minmax(18rem, 1fr))" }}>
      <HistoryPanel title="Produtos sem saída no período" icon={PackageX} aside={`${formatCount(idle.length)} em destaque`}>
        {idle.length === 0 ? <EmptyLine>Todos os produtos com estoque tiveram saída no período.</EmptyLine> : idle.slice(0, 6).map((r) => (
          <RankRow key={r.productId} name={r.name} note={`${formatQuantity(r.qty)} ${r.unit} disponíveis`} value={formatCurrency(r.stockValue)} />
        ))}
      </HistoryPanel>

      <HistoryPanel title="Faturamento por categoria" icon={Layers} aside={countText(categories.length, "categoria", "categorias")}>
        {categories.length === 0 ? <EmptyLine>As categorias aparecem aqui assim que houver vendas.</EmptyLine> : categories.slice(0, 7).map((r) => (
          <div key={r.categoryId} role="listitem" className="flex flex-col gap-1 text-sm">
            <div className="flex justify-between gap-2">
              <span className="truncate" style={{ color: colors.cream }}>{r.name}</span>
              <span className="font-semibold" style={{ color: colors.cream }}>{formatCurrency(r.revenue)}</span>
            </div>
            <span className="h-2 rounded-full" style={{ background: colors.panel2 }}>
              <span className="block h-2 rounded-full" style={{ width: `${r.width}%`, background: r.color ?? colors.brass }} />
            </span>
          </div>
        ))}
      </HistoryPanel>

      <PaymentMix {...payments} />

      <HistoryPanel title="Descontos concedidos" icon={Percent} aside={countText(discounts.count, "venda", "vendas")}>
        <div className="text-2xl font-bold" style={{ color: colors.cream }}>{formatCurrency(discounts.total)}</div>
        <div className="text-xs" style={{ color: colors.mutedSoft }}>valor concedido no período</div>
        <RankRow name="Média por venda com desconto" value={formatCurrency(discounts.average)} />
        <div className="text-[11px]" style={{ color: colors.mutedSoft }}>
          O registro detalhado de descontos começa nas novas vendas realizadas a partir desta atualização.
        </div>
      </HistoryPanel>

      <HistoryPanel title="Vendas canceladas" icon={Ban} aside={countText(cancellations.count, "cancelamento", "cancelamentos")}>
        {cancellations.count === 0 ? <EmptyLine>Nenhuma venda cancelada no período.</EmptyLine> : (
          <>
            <div className="text-2xl font-bold" style={{ color: colors.red }}>{formatCurrency(cancellations.value)}</div>
            <div className="text-xs" style={{ color: colors.mutedSoft }}>valor perdido com cancelamentos</div>
            {cancellations.reasons.map((r) => (
              <RankRow key={r.reason} name={r.reason} value={`${formatCount(r.count)}x · ${formatCurrency(r.value)}`} />
            ))}
          </>
        )}
      </HistoryPanel>
    </div>
  );
}

function PaymentMix({ rows, total }: { rows: PaymentRow[]; total: number }) {
  const slices = rows.filter((r) => r.amount > 0);
  const used = rows.filter((r) => r.count > 0).length;
  return (
    <HistoryPanel title="Participação por pagamento" icon={CreditCard} aside={formatCurrency(total)}>
      <div className="flex items-center gap-4">
        <div className="relative" style={{ width: 120, height: 120 }}>
          <PieChart width={120} height={120}>
            {slices.length > 0 ? (
              <Pie data={slices} dataKey="amount" nameKey="label" innerRadius={36} outerRadius={54} paddingAngle={slices.length > 1 ? 2 : 0} isAnimationActive={false} stroke="none">
                {slices.map((s) => <Cell key={s.method} fill={paymentColor(s)} />)}
              </Pie>
            ) : (
              <Pie data={[{ amount: 1 }]} dataKey="amount" innerRadius={36} outerRadius={54} isAnimationActive={false} stroke="none" fill="var(--c-border)" />
            )}
          </PieChart>
          <div className="absolute inset-0 flex flex-col items-center justify-center text-center">
            <span className="text-lg font-bold" style={{ color: colors.cream }}>{used}</span>
            <span className="text-[10px]" style={{ color: colors.mutedSoft }}>formas usadas</span>
          </div>
        </div>
        <div className="flex min-w-0 flex-1 flex-col gap-1">
          {rows.map((r) => (
            <div key={r.method} role="listitem" className="flex items-center gap-2 text-xs">
              <span className="h-2 w-2 shrink-0 rounded-full" style={{ background: paymentColor(r) }} />
              <span className="min-w-0 flex-1 truncate" style={{ color: colors.cream }}>{r.label}</span>
              <span className="text-right" style={{ color: colors.mutedSoft }}>{`${Math.round(r.share)}% · ticket ${formatCurrency(r.ticket)}`}</span>
              <span className="w-20 text-right font-semibold" style={{ color: colors.cream }}>{formatCurrency(r.amount)}</span>
            </div>
          ))}
        </div>
      </div>
    </HistoryPanel>
  );
}
