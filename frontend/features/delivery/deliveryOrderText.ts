// An order as the WhatsApp message sent to the customer or the courier.
import type { DeliveryOrder } from "../../domain/delivery";
import { itemLabel } from "../../domain/orderUnits";

const amount = (value: unknown) => (Number(value) || 0).toFixed(2);

export function deliveryOrderText(order: DeliveryOrder): string {
  const address =
    order.fulfillment === "pickup"
      ? "Retirada no local"
      : [order.address?.street, order.address?.number, order.address?.neighborhood, order.address?.city].filter((part) => part).join(", ");
  const lines = [
    `🛵 NOVO PEDIDO #${order.publicCode}`,
    `Cliente: ${order.customerName}`,
    `Telefone: ${order.customerPhone}`,
    address,
    "",
    ...order.items.map((item) => `${item.quantity}x ${itemLabel(item)} — R$ ${amount(item.total)}`),
    "",
    `Subtotal: R$ ${amount(order.subtotal)}`,
    `Entrega: R$ ${amount(order.deliveryFee)}`,
    `Total: R$ ${amount(order.total)}`,
    `Pagamento: ${order.paymentMethod}`,
  ];
  if (order.notes) lines.push(`Observação: ${order.notes}`);
  return lines.join("\n");
}
