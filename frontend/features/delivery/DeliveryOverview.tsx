// "Início": the operation's score, its figures, the recent orders and the insights.
import { Sparkles } from "lucide-react";
import { colors } from "../../ui/colors";
import { formatDateTime } from "../../domain/dates";
import type { DeliveryOrder } from "../../domain/delivery";
import { formatCount, formatCurrency } from "../../domain/money";
import { Card } from "../../ui/Card";
import { operationScore, type DeliveryFigures, type DeliveryInsight } from "./deliveryFigures";
import type { DeliverySectionId } from "./deliverySections";
import { deliveryStatusLabel } from "./deliveryStatus";
import { DeliveryEmpty, DeliverySectionTitle, DeliveryStat } from "./DeliveryParts";

const toneColor = { blue: colors.accent, red: colors.red, green: colors.sage, purple: colors.wine } as const;

const quick: readonly [string, string, DeliverySectionId][] = [
  ["Gerenciar pedidos", "Fluxo completo da operação", "orders"],
  ["Revisar catálogo", "Estoque, packs e preços", "catalog"],
  ["Criar campanha", "Cupons e promoções", "marketing"],
  ["Analisar resultados", "Métricas do delivery", "reports"],
];

export interface DeliveryOverviewProps {
  orders: readonly DeliveryOrder[];
  figures: DeliveryFigures;
  insights: readonly DeliveryInsight[];
  onSection: (id: DeliverySectionId) => void;
}

export function DeliveryOverview({ orders, figures, insights, onSection }: DeliveryOverviewProps) {
  return (
    <div className="flex flex-col gap-4" data-testid="delivery-overview">
      <Card className="flex flex-wrap items-center justify-between gap-4 p-5">
        <div>
          <div className="flex items-center gap-2 text-xs font-bold" style={{ color: colors.accent }}><Sparkles size={14} /> VISÃO INTELIGENTE</div>
          <h2 className="text-2xl font-bold" style={{ color: colors.cream }}>Sua operação, em tempo real.</h2>
          <p className="text-sm" style={{ color: colors.mutedSoft }}>Acompanhe pedidos, vendas e oportunidades sem sair do Quintavo.</p>
        </div>
        <div className="text-center">
          <div className="text-4xl font-bold" style={{ color: colors.cream }}>{operationScore(figures.active.length)}</div>
          <div className="text-xs font-semibold" style={{ color: colors.mutedSoft }}>SAÚDE DA OPERAÇÃO</div>
        </div>
      </Card>
      <div className="grid gap-3" style={{ gridTemplateColumns: "repeat(auto-fit, minmax(11rem, 1fr))" }}>
        <DeliveryStat label="Pedidos ativos" value={formatCount(figures.active.length)} trend="agora" />
        <DeliveryStat label="Vendas entregues" value={formatCount(figures.delivered.length)} trend="período" />
        <DeliveryStat label="Faturamento" value={formatCurrency(figures.revenue)} trend="delivery" />
        <DeliveryStat label="Ticket médio" value={formatCurrency(figures.ticket)} trend="por pedido" />
      </div>
      <div className="grid gap-4 lg:grid-cols-2">
        <Card className="p-4">
          <DeliverySectionTitle title="Pedidos recentes" action="Ver todos" onClick={() => onSection("orders")} />
          {orders.length === 0 ? <DeliveryEmpty text="Nenhum pedido recebido" /> : null}
          {orders.slice(0, 5).map((o) => (
            <div key={o.id} className="flex items-center justify-between gap-2 py-2">
              <div>
                <div className="font-semibold" style={{ color: colors.cream }}>{`#${o.publicCode} · ${o.customerName}`}</div>
                <div className="text-xs" style={{ color: colors.mutedSoft }}>{`${deliveryStatusLabel(o.status)} · ${formatDateTime(o.receivedAt)}`}</div>
              </div>
              <strong style={{ color: colors.cream }}>{formatCurrency(o.total)}</strong>
            </div>
          ))}
        </Card>
        <Card className="p-4">
          <DeliverySectionTitle title="Central de oportunidades" />
          {insights.map((insight, i) => (
            <div key={insight.title} className="flex gap-3 py-2">
              <span className="font-bold" style={{ color: toneColor[insight.tone] }}>{i + 1}</span>
              <div>
                <div className="font-semibold" style={{ color: toneColor[insight.tone] }}>{insight.title}</div>
                <div className="text-sm" style={{ color: colors.mutedSoft }}>{insight.text}</div>
              </div>
            </div>
          ))}
        </Card>
      </div>
      <div className="grid gap-3" style={{ gridTemplateColumns: "repeat(auto-fit, minmax(12rem, 1fr))" }}>
        {quick.map(([title, subtitle, section]) => (
          <button key={section} type="button" className="rounded-2xl p-4 text-left" style={{ background: colors.panel, border: `1px solid ${colors.border}` }} onClick={() => onSection(section)}>
            <div className="font-semibold" style={{ color: colors.cream }}>{title}</div>
            <div className="text-xs" style={{ color: colors.mutedSoft }}>{subtitle}</div>
          </button>
        ))}
      </div>
    </div>
  );
}
