// The module's own figures over its orders: delivered, active, revenue, ticket,
// and the three insight cards.
import type { DeliveryOrder } from "../../domain/delivery";
import { formatCurrency } from "../../domain/money";
import type { Product } from "../../domain/records";
import { catalogMin } from "./catalogFilters";

export interface DeliveryFigures {
  delivered: DeliveryOrder[];
  active: DeliveryOrder[];
  revenue: number;
  ticket: number;
}

export function deliveryFigures(orders: readonly DeliveryOrder[]): DeliveryFigures {
  const delivered = orders.filter((o) => o.status === "entregue");
  const active = orders.filter((o) => o.status !== "entregue" && o.status !== "cancelado");
  const revenue = delivered.reduce((sum, o) => sum + (Number(o.total) || 0), 0);
  return { delivered, active, revenue, ticket: delivered.length ? revenue / delivered.length : 0 };
}

export type InsightTone = "blue" | "red" | "green" | "purple";

export interface DeliveryInsight {
  tone: InsightTone;
  title: string;
  text: string;
}

const plural = (n: number, one: string, many: string) => `${n}${n === 1 ? one : many}`;

export function deliveryInsights(orders: readonly DeliveryOrder[], products: readonly Product[], ticket: number): DeliveryInsight[] {
  const waiting = orders.filter((o) => o.status === "novo").length;
  const low = products.filter((p) => (Number(p.qty) || 0) <= catalogMin(p)).length;
  return [
    {
      tone: "blue",
      title: plural(waiting, " pedido aguardando", " pedidos aguardando"),
      text: waiting > 0 ? "Confirme rapidamente para reduzir o tempo de atendimento." : "Sua operação está em dia.",
    },
    {
      tone: low > 0 ? "red" : "green",
      title: plural(low, " produto com estoque baixo", " produtos com estoque baixo"),
      text: low > 0 ? "Reponha antes de liberar campanhas." : "Catálogo disponível para vender.",
    },
    {
      tone: "purple",
      title: "Sugestão inteligente",
      text: ticket > 0 ? `Crie um cupom acima de ${formatCurrency(ticket * 1.25)} para elevar o ticket médio.` : "Faça pedidos de teste para gerar recomendações.",
    },
  ];
}

/** The overview's score: 100 less 3 per active order, never below 72. */
export function operationScore(activeCount: number): number {
  return Math.max(72, 100 - 3 * activeCount);
}

/** Whole minutes since the order came in, never negative. */
export function minutesWaiting(order: Pick<DeliveryOrder, "receivedAt">, nowMs: number = Date.now()): number {
  const received = new Date(order.receivedAt).getTime();
  return Number.isFinite(received) ? Math.max(0, Math.floor((nowMs - received) / 60_000)) : 0;
}

/** The easy board's alert limit: the operation's minutes, 10 when missing or 0. */
export function alertMinutes(operation: Record<string, unknown> | null | undefined): number {
  return Number(operation?.orderAlertMinutes) || 10;
}

/** The orders board's search: code, customer and phone, lower-cased. */
export function matchesOrderSearch(order: DeliveryOrder, search: string): boolean {
  return `${order.publicCode} ${order.customerName} ${order.customerPhone}`.toLowerCase().includes(search.toLowerCase());
}
