// The delivery results page's figures and the marketing suggestion.
import type { DeliveryOrder } from "../../domain/delivery";
import { deliveryStatusLabels, type DeliveryStatus } from "./deliveryStatus";

const funnelStatuses: DeliveryStatus[] = ["novo", "confirmado", "separando", "pronto", "em_entrega", "entregue"];

export interface FunnelStep {
  status: DeliveryStatus;
  label: string;
  count: number;
  /** The bar's width in percent of all orders, at least 4. */
  width: number;
}

export interface DeliveryReport {
  conversion: string;
  cancelled: number;
  funnel: FunnelStep[];
  score: number;
}

export function deliveryReport(orders: readonly DeliveryOrder[]): DeliveryReport {
  const count = (status: string) => orders.filter((o) => o.status === status).length;
  const cancelled = count("cancelado");
  return {
    conversion: `${orders.length ? Math.round((count("entregue") / orders.length) * 100) : 0}%`,
    cancelled,
    funnel: funnelStatuses.map((status) => {
      const n = count(status);
      return { status, label: deliveryStatusLabels[status], count: n, width: Math.max(4, orders.length ? (n / orders.length) * 100 : 0) };
    }),
    score: orders.length ? Math.max(65, 100 - 8 * cancelled) : 0,
  };
}

/** The free-delivery threshold the marketing page suggests. */
export function freeDeliverySuggestion(ticket: number): number {
  return Math.max(50, ticket * 1.25);
}
