// The host's iFood merchant commands, as the page calls them.
import { invoke } from "./invoke";

export interface IfoodIntegrationConfig {
  enabled: boolean;
  merchantId?: string | null;
  clientId?: string | null;
  clientSecret?: string | null;
}

/** One event of the merchant service, as it was sent. */
export interface IfoodEvent {
  id?: string;
  /** "PLC", "CFM", "CAN", the driver's "ADR"…; `fullCode` is its full name ("PLACED"). */
  code?: string;
  fullCode?: string;
  orderId?: string;
  metadata?: { orderId?: string; [field: string]: unknown };
  [field: string]: unknown;
}

/** The stored settings, or {enabled: false} when there are none. */
export async function getIfoodIntegration(): Promise<IfoodIntegrationConfig> {
  const config = await invoke("get_ifood_integration");
  return config ?? { enabled: false };
}

/** The new events; the page acknowledges those it has finished with. */
export async function pollIfoodEvents(): Promise<IfoodEvent[]> {
  return (await invoke("poll_ifood_events")) ?? [];
}

/** The order exactly as the merchant service answered it. */
export function getIfoodOrderDetails(orderId: string): Promise<unknown> {
  return invoke("get_ifood_order_details", { orderId });
}

export async function acknowledgeIfoodEvents(eventIds: string[]): Promise<void> {
  await invoke("acknowledge_ifood_events", { eventIds });
}

/** Confirms the order at the merchant service; rejects with the host's text. */
export async function sendIfoodConfirmation(orderId: string): Promise<void> {
  await invoke("confirm_ifood_order", { orderId });
}
