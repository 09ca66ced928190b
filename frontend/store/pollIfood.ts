// The background intake of iFood orders: every 30 s while the integration is
// enabled, each new event's order is stored as a pending row and announced.
import { nowIso } from "../domain/convert";
import { newId } from "../domain/ids";
import type { IfoodOrder } from "../domain/records";
import * as client from "../host/ifoodClient";
import type { RootContext } from "./context";

export const ifoodPollIntervalMs = 30_000;

export type IfoodClient = Pick<
  typeof client,
  "getIfoodIntegration" | "pollIfoodEvents" | "getIfoodOrderDetails" | "acknowledgeIfoodEvents"
>;

export const ifoodClient: IfoodClient = client;

export interface IfoodPoller {
  /** One run; a run that finds the previous one still busy does nothing. */
  poll(): Promise<void>;
  /** Ends the running run before its next event, and every later one. */
  stop(): void;
}

function orderIdOf(event: client.IfoodEvent): string | null {
  const id = event?.orderId ?? event?.metadata?.orderId;
  return typeof id === "string" && id !== "" ? id : null;
}

export function createIfoodPoller(ctx: RootContext, ifood: IfoodClient = ifoodClient): IfoodPoller {
  let busy = false;
  let stopped = false;
  return {
    stop() {
      stopped = true;
    },
    async poll() {
      if (busy || stopped) return;
      busy = true;
      try {
        await ctx.secondBatch();
        const integration = await ifood.getIfoodIntegration();
        if (integration?.enabled !== true) return;
        const events = (await ifood.pollIfoodEvents()) ?? [];
        // Acknowledged: the events whose order is stored (now or before) and those without an order.
        const finished: string[] = [];
        for (const event of events) {
          if (stopped) break;
          const eventId = typeof event?.id === "string" ? event.id : null;
          const orderId = orderIdOf(event);
          if (!orderId) {
            if (eventId) finished.push(eventId);
            continue;
          }
          try {
            const raw = await ifood.getIfoodOrderDetails(orderId);
            const order: IfoodOrder = { id: newId(), ifoodOrderId: orderId, raw, status: "pendente", receivedAt: nowIso() };
            if (await ctx.data.insertIfoodOrder(order)) {
              ctx.store.set((s) => ({ ifoodOrders: [order, ...s.ifoodOrders] }));
              ctx.notify("Novo pedido recebido do iFood!");
            }
            if (eventId) finished.push(eventId);
          } catch (failure) {
            ctx.log.error("Falha ao processar evento do iFood:", failure);
          }
        }
        if (finished.length > 0) await ifood.acknowledgeIfoodEvents(finished);
      } catch (failure) {
        ctx.log.error("Falha ao consultar pedidos do iFood:", failure);
      } finally {
        busy = false;
      }
    },
  };
}

/** Runs the poller at once and every 30 s; answers the stop. */
export function startIfoodPolling(poller: IfoodPoller): () => void {
  void poller.poll();
  const timer = setInterval(() => void poller.poll(), ifoodPollIntervalMs);
  return () => {
    clearInterval(timer);
    poller.stop();
  };
}
