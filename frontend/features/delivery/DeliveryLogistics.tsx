// "Entregas": the orders out for delivery and the service terms.
import { Bike, MapPin } from "lucide-react";
import { useMemo } from "react";
import { colors, tint } from "../../ui/colors";
import type { DeliveryOrder, DeliverySettings } from "../../domain/delivery";
import { formatCount, formatCurrency } from "../../domain/money";
import { Card } from "../../ui/Card";
import { logisticsFigures } from "./deliveryLogistics";
import { DeliveryEmpty, DeliverySectionTitle, DeliveryStat } from "./DeliveryParts";

export function DeliveryLogistics({ orders, settings }: { orders: readonly DeliveryOrder[]; settings: DeliverySettings }) {
  const figures = useMemo(() => logisticsFigures(orders, settings), [orders, settings]);
  return (
    <div className="grid gap-4 xl:grid-cols-[2fr_1fr]" data-testid="delivery-logistics">
      <Card className="relative overflow-hidden p-5" style={{ minHeight: "16rem" }}>
        <div className="flex items-center gap-2">
          <MapPin size={18} color={colors.accent} aria-hidden="true" />
          <h3 className="font-semibold" style={{ color: colors.cream }}>Mapa de entregas</h3>
        </div>
        <p className="max-w-md text-sm" style={{ color: colors.mutedSoft }}>
          Visualize as rotas e os bairros atendidos quando a loja estiver conectada ao subdomínio.
        </p>
        <svg className="absolute inset-x-0 bottom-0 h-40 w-full" viewBox="0 0 400 120" preserveAspectRatio="none" aria-hidden="true">
          <path d="M10 100 C 80 20, 140 110, 200 60 S 320 10, 390 40" fill="none" stroke={tint(colors.accent, 70)} strokeWidth="4" strokeDasharray="10 8" strokeLinecap="round" />
          <circle cx="10" cy="100" r="7" fill={colors.sage} />
          <circle cx="390" cy="40" r="7" fill={colors.accent} />
        </svg>
      </Card>
      <Card className="p-5">
        <DeliverySectionTitle title="Operação logística" />
        <div className="grid gap-2">
          <DeliveryStat label="Em rota agora" value={formatCount(figures.inRoute.length)} />
          <DeliveryStat label="Tempo de preparo" value={figures.preparation} />
          <DeliveryStat label="Raio de atendimento" value={figures.radius} />
          <DeliveryStat label="Taxa padrão" value={figures.fee} />
        </div>
      </Card>
      <Card className="p-5 xl:col-span-2">
        <DeliverySectionTitle title="Entregas em andamento" />
        {figures.inRoute.length === 0 ? <DeliveryEmpty text="Nenhuma entrega em rota" /> : null}
        {figures.inRoute.map((o) => (
          <div key={o.id} className="flex items-center gap-3 py-2">
            <Bike size={20} color={colors.accent} aria-hidden="true" />
            <div className="min-w-0 flex-1">
              <div className="font-semibold" style={{ color: colors.cream }}>{`#${o.publicCode} · ${o.customerName}`}</div>
              <div className="text-xs" style={{ color: colors.mutedSoft }}>{`${o.address?.street ?? ""}, ${o.address?.number ?? ""}`}</div>
            </div>
            <strong style={{ color: colors.cream }}>{formatCurrency(o.total)}</strong>
          </div>
        ))}
      </Card>
    </div>
  );
}
