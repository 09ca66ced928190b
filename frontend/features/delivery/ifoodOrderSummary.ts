// What the iFood orders panel shows of an order as the merchant service sent it.
// The raw value may be any JSON: nothing here throws.
import type { IfoodOrder } from "../../domain/records";

export interface IfoodOrderSummary {
  code: string;
  customer: string;
  items: string;
  total: number | null;
}

const record = (value: unknown): Record<string, unknown> =>
  value !== null && typeof value === "object" && !Array.isArray(value) ? (value as Record<string, unknown>) : {};
const text = (value: unknown): string => (typeof value === "string" ? value : typeof value === "number" ? String(value) : "");

export function ifoodOrderSummary(raw: unknown, ifoodOrderId = ""): IfoodOrderSummary {
  const order = record(raw);
  const list = Array.isArray(order.items) ? order.items : [];
  const items = list
    .map((item) => {
      const { quantity, name } = record(item);
      const label = text(name);
      return label ? `${text(quantity) || "1"}x ${label}` : "";
    })
    .filter(Boolean)
    .join(" · ");
  const amount = Number(record(order.total).orderAmount);
  return {
    code: text(order.displayId) || ifoodOrderId.slice(-6).toUpperCase(),
    customer: text(record(order.customer).name) || "Cliente iFood",
    items,
    total: Number.isFinite(amount) && record(order.total).orderAmount !== null ? amount : null,
  };
}

/** Newest first, as the panel lists them. */
export function ifoodOrdersNewestFirst(orders: readonly IfoodOrder[]): IfoodOrder[] {
  return [...orders].sort((a, b) => (a.receivedAt < b.receivedAt ? 1 : a.receivedAt > b.receivedAt ? -1 : 0));
}
