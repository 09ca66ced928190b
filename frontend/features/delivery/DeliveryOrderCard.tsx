// One order on the board: code, total, time, customer, address, items and its buttons.
import { MapPin, MessageCircle } from "lucide-react";
import { colors } from "../../ui/colors";
import { formatDateTime } from "../../domain/dates";
import type { DeliveryOrder } from "../../domain/delivery";
import { formatCurrency } from "../../domain/money";
import { openWhatsApp } from "../../host/sharing";
import { Button } from "../../ui/Button";
import { Card } from "../../ui/Card";
import { fire } from "../../ui/fire";
import { deliveryOrderText } from "./deliveryOrderText";
import { nextDeliveryStatus } from "./deliveryStatus";
import { itemLabel } from "../../domain/orderUnits";

export function DeliveryOrderCard({ order, onStatus }: { order: DeliveryOrder; onStatus: (order: DeliveryOrder, status: string) => unknown }) {
  const next = nextDeliveryStatus(order.status);
  const final = order.status === "entregue" || order.status === "cancelado";
  return (
    <Card className="flex flex-col gap-2 p-3">
      <div data-delivery-order={order.id} className="flex items-center justify-between gap-2">
        <strong style={{ color: colors.cream }}>{`#${order.publicCode}`}</strong>
        <strong style={{ color: colors.cream }}>{formatCurrency(order.total)}</strong>
      </div>
      <div className="text-xs" style={{ color: colors.mutedSoft }}>{formatDateTime(order.receivedAt)}</div>
      <div className="font-semibold" style={{ color: colors.cream }}>{order.customerName}</div>
      <div className="flex items-center gap-1 text-xs" style={{ color: colors.mutedSoft }}>
        <MapPin size={12} />
        {order.fulfillment === "pickup" ? "Retirada" : `${order.address?.street ?? ""}, ${order.address?.number ?? ""}`}
      </div>
      {order.items.map((item, i) => (
        <div key={i} className="text-xs" style={{ color: colors.muted }}>{`${item.quantity}x ${itemLabel(item)}`}</div>
      ))}
      <div className="flex flex-wrap gap-2">
        {next ? <Button onClick={() => fire(onStatus(order, next))}>{next === "entregue" ? "Concluir" : "Avançar"}</Button> : null}
        <Button variant="ghost" onClick={() => void openWhatsApp(deliveryOrderText(order), order.customerPhone).catch((e) => console.error("WhatsApp do pedido:", e))}>
          <MessageCircle size={14} /> WhatsApp
        </Button>
        {!final ? <Button variant="ghost" onClick={() => fire(onStatus(order, "cancelado"))}>Cancelar</Button> : null}
      </div>
    </Card>
  );
}
