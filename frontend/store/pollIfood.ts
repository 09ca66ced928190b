// The background intake of iFood orders: every 30 s while the integration is
// enabled, a new-order event stores its order as a pending row and announces
// it, a confirmation or cancellation event moves a stored order's status, and
// every other event (the driver's, the kitchen's) changes nothing.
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

export type IfoodEventKind = "placed" | "confirmed" | "cancelled" | "other";

const eventKinds: Record<string, IfoodEventKind> = {
  PLC: "placed",
  PLACED: "placed",
  CFM: "confirmed",
  CONFIRMED: "confirmed",
  CAN: "cancelled",
  CANCELLED: "cancelled",
};

/** What an event means for the stored orders, by its `code` or its `fullCode` (the abbreviation or the full name). */
export function ifoodEventKind(event: client.IfoodEvent): IfoodEventKind {
  for (const code of [event?.code, event?.fullCode]) {
    const kind = typeof code === "string" ? eventKinds[code.trim().toUpperCase()] : undefined;
    if (kind) return kind;
  }
  return "other";
}

/** The status an event moves a stored order to, and the statuses it moves it from. */
const statusMoves: Partial<Record<IfoodEventKind, { from: readonly string[]; to: string }>> = {
  confirmed: { from: ["pendente"], to: "confirmado" },
  cancelled: { from: ["pendente", "confirmado"], to: "cancelado" },
};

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
        // Acknowledged: the events whose work is written (now or before) and those that ask for none.
        const finished: string[] = [];
        // The orders taken in during this run (stored, or found stored) and those whose intake failed:
        // each order's details are fetched once a run.
        const taken = new Set<string>();
        const failed = new Set<string>();
        for (const event of events) {
          if (stopped) break;
          const eventId = typeof event?.id === "string" ? event.id : null;
          const orderId = orderIdOf(event);
          const kind = ifoodEventKind(event);
          if (!orderId || kind === "other") {
            if (eventId) finished.push(eventId);
            continue;
          }
          if (failed.has(orderId)) continue; // offered again on the next run
          try {
            if (kind === "placed") {
              if (!taken.has(orderId)) {
                const raw = await ifood.getIfoodOrderDetails(orderId);
                const order: IfoodOrder = { id: newId(), ifoodOrderId: orderId, raw, status: "pendente", receivedAt: nowIso() };
                if (await ctx.data.insertIfoodOrder(order)) {
                  ctx.store.set((s) => ({ ifoodOrders: [order, ...s.ifoodOrders] }));
                  ctx.notify("Novo pedido recebido do iFood!");
                }
                taken.add(orderId);
              }
            } else {
              const move = statusMoves[kind]!;
              // An order never stored is left alone: a cancellation stores nothing.
              if (await ctx.data.moveIfoodOrderStatus(orderId, move.from, move.to)) {
                ctx.store.set((s) => ({ ifoodOrders: s.ifoodOrders.map((o) => (o.ifoodOrderId === orderId ? { ...o, status: move.to } : o)) }));
                if (kind === "cancelled") ctx.notify("Um pedido do iFood foi cancelado.", "info");
              }
            }
            if (eventId) finished.push(eventId);
          } catch (failure) {
            failed.add(orderId);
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
