// The logistics page's figures: the orders out for delivery and the form's service terms.
import type { DeliveryOrder, DeliverySettings } from "../../domain/delivery";
import { formatCurrency } from "../../domain/money";

export interface LogisticsFigures {
  inRoute: DeliveryOrder[];
  preparation: string;
  radius: string;
  fee: string;
}

export function logisticsFigures(orders: readonly DeliveryOrder[], settings: Partial<Record<keyof DeliverySettings, unknown>>): LogisticsFigures {
  const radius = settings.serviceRadiusKm;
  return {
    inRoute: orders.filter((o) => o.status === "em_entrega"),
    preparation: `${Number(settings.preparationMinutes) || 30} min`,
    radius: `${radius == null || radius === "" || Number(radius) === 0 ? "—" : String(radius)} km`,
    fee: formatCurrency(Number(settings.deliveryFee) || 0),
  };
}
