// "Resultados": revenue, ticket, conversion, the order funnel and the score.
import { useMemo } from "react";
import { colors } from "../../ui/colors";
import type { DeliveryOrder } from "../../domain/delivery";
import { formatCount, formatCurrency } from "../../domain/money";
import { Card } from "../../ui/Card";
import { deliveryReport } from "./deliveryReports";
import { DeliverySectionTitle, DeliveryStat } from "./DeliveryParts";

export function DeliveryReports({ orders, revenue, ticket }: { orders: readonly DeliveryOrder[]; revenue: number; ticket: number }) {
  const report = useMemo(() => deliveryReport(orders), [orders]);
  return (
    <div className="flex flex-col gap-4" data-testid="delivery-reports">
      <div className="grid gap-3" style={{ gridTemplateColumns: "repeat(auto-fit, minmax(11rem, 1fr))" }}>
        <DeliveryStat label="Receita" value={formatCurrency(revenue)} />
        <DeliveryStat label="Ticket médio" value={formatCurrency(ticket)} />
        <DeliveryStat label="Conversão" value={report.conversion} />
        <DeliveryStat label="Cancelamentos" value={formatCount(report.cancelled)} />
      </div>
      <div className="grid gap-4 lg:grid-cols-[2fr_1fr]">
        <Card className="p-5">
          <DeliverySectionTitle title="Funil de pedidos" />
          {report.funnel.map((step) => (
            <div key={step.status} className="flex items-center gap-3 py-1.5 text-sm" data-testid="funnel-step">
              <span className="w-28 shrink-0" style={{ color: colors.cream }}>{step.label}</span>
              <span className="h-2.5 flex-1 rounded-full" style={{ background: colors.panel2 }}>
                <span className="block h-full rounded-full" style={{ width: `${step.width}%`, background: colors.accent }} />
              </span>
              <strong className="w-8 text-right" style={{ color: colors.cream }}>{step.count}</strong>
            </div>
          ))}
        </Card>
        <Card className="flex flex-col items-center justify-center gap-1 p-5 text-center">
          <DeliverySectionTitle title="Desempenho inteligente" />
          <div className="text-5xl font-bold" style={{ color: colors.cream }} data-testid="delivery-score">{report.score}</div>
          <div className="text-xs font-semibold" style={{ color: colors.mutedSoft }}>PONTUAÇÃO</div>
          <p className="text-sm" style={{ color: colors.mutedSoft }}>Sua pontuação considera conclusão, cancelamentos e velocidade operacional.</p>
        </Card>
      </div>
    </div>
  );
}
