// Whether the storefront takes orders now, from the operation's hours.
import type { DeliverySettings } from "../../domain/delivery";

export interface StoreOpenState {
  open: boolean;
  openTime: string;
  closeTime: string;
  reason: string;
}

/** "HH:MM" as minutes of the day (NaN when it is not a time). */
function minutesOf(time: string): number {
  const [h, m] = time.split(":").map(Number);
  return h * 60 + (m || 0);
}

export function storeOpenState(settings: Pick<DeliverySettings, "enabled"> & { operation?: Record<string, unknown> | null }, now: Date = new Date()): StoreOpenState {
  const operation = settings.operation ?? {};
  const openTime = String(operation.openTime || "09:00");
  const closeTime = String(operation.closeTime || "23:00");
  if (settings.enabled !== true || operation.emergencyClosed === true) {
    return { open: false, openTime, closeTime, reason: operation.emergencyClosed === true ? "Fechada manualmente" : "Loja pausada" };
  }
  const current = now.getHours() * 60 + now.getMinutes();
  const start = minutesOf(openTime);
  const end = minutesOf(closeTime);
  const open = start === end ? true : end > start ? start <= current && current < end : current >= start || current < end;
  return { open, openTime, closeTime, reason: open ? `Aberta até ${closeTime}` : `Abre às ${openTime}` };
}
