// "Clientes": the delivery orders grouped by phone, biggest spenders first.
import { useMemo } from "react";
import { colors, tint } from "../../ui/colors";
import type { DeliveryOrder } from "../../domain/delivery";
import { formatCount, formatCurrency } from "../../domain/money";
import { Card } from "../../ui/Card";
import { customerInitial, deliveryCustomerFigures, deliveryCustomers } from "./deliveryCustomers";
import { DeliveryEmpty, DeliverySectionTitle, DeliveryStat } from "./DeliveryParts";

export function DeliveryCustomers({ orders }: { orders: readonly DeliveryOrder[] }) {
  const groups = useMemo(() => deliveryCustomers(orders), [orders]);
  const figures = useMemo(() => deliveryCustomerFigures(orders, groups), [orders, groups]);
  return (
    <div className="flex flex-col gap-4" data-testid="delivery-customers">
      <div className="grid gap-3" style={{ gridTemplateColumns: "repeat(auto-fit, minmax(11rem, 1fr))" }}>
        <DeliveryStat label="Clientes" value={formatCount(figures.customers)} />
        <DeliveryStat label="Recorrentes" value={formatCount(figures.recurring)} />
        <DeliveryStat label="Pedidos por cliente" value={figures.perCustomer} />
        <DeliveryStat label="Melhor cliente" value={figures.best} />
      </div>
      <Card className="p-5">
        <DeliverySectionTitle title="Relacionamento com clientes" />
        {groups.length === 0 ? <DeliveryEmpty text="Os clientes do delivery aparecerão aqui" /> : null}
        {groups.map((g) => (
          <div key={g.phone} className="flex items-center gap-3 py-2" data-testid="delivery-customer">
            <span className="flex h-9 w-9 shrink-0 items-center justify-center rounded-full font-bold" style={{ background: tint(colors.accent, 16), color: colors.accent }} aria-hidden="true">
              {customerInitial(g.name)}
            </span>
            <div className="min-w-0 flex-1">
              <div className="truncate font-semibold" style={{ color: colors.cream }}>{g.name}</div>
              <div className="text-xs" style={{ color: colors.mutedSoft }}>{`${g.phone} · ${formatCount(g.orders)} pedido(s)`}</div>
            </div>
            <strong style={{ color: colors.cream }}>{formatCurrency(g.total)}</strong>
          </div>
        ))}
      </Card>
    </div>
  );
}
