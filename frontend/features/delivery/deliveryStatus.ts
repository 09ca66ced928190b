// The delivery order's status flow.
export type DeliveryStatus = "novo" | "confirmado" | "separando" | "pronto" | "em_entrega" | "entregue" | "cancelado";

export const deliveryStatusLabels: Record<DeliveryStatus, string> = {
  novo: "Novo",
  confirmado: "Confirmado",
  separando: "Separando",
  pronto: "Pronto",
  em_entrega: "Em entrega",
  entregue: "Entregue",
  cancelado: "Cancelado",
};

const next: Partial<Record<string, DeliveryStatus>> = {
  novo: "confirmado",
  confirmado: "separando",
  separando: "pronto",
  pronto: "em_entrega",
  em_entrega: "entregue",
};

/** The status after this one; none after "entregue" and "cancelado". */
export function nextDeliveryStatus(status: string): DeliveryStatus | null {
  return next[status] ?? null;
}

/** The statuses an order still moves from, in the flow's order. */
export const activeDeliveryStatuses = Object.keys(next) as DeliveryStatus[];

export function deliveryStatusLabel(status: string): string {
  return deliveryStatusLabels[status as DeliveryStatus] ?? status;
}
