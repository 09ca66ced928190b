// What the iFood orders panel shows of an order as the merchant service sent it.
// The raw value may be any JSON: nothing here throws.
import type { IfoodOrder } from "../../domain/records";

export interface IfoodOrderLine {
  /** "2x Skol Lata" */
  label: string;
  /** The chosen options, each "1x Gelo". */
  options: string[];
  /** The customer's note for the item, trimmed; "" when none. */
  observations: string;
}

export interface IfoodOrderSummary {
  code: string;
  customer: string;
  items: string;
  lines: IfoodOrderLine[];
  /** The note for the whole order, trimmed; "" when none. */
  observations: string;
  /** The cash the customer pays with, when a cash payment asks for change. */
  changeFor: number | null;
  total: number | null;
}

const record = (value: unknown): Record<string, unknown> =>
  value !== null && typeof value === "object" && !Array.isArray(value) ? (value as Record<string, unknown>) : {};
const text = (value: unknown): string => (typeof value === "string" ? value : typeof value === "number" ? String(value) : "");

const list = (value: unknown): unknown[] => (Array.isArray(value) ? value : []);

/** "2x Skol Lata", or "" for an entry without a name. */
function counted(entry: unknown): string {
  const { quantity, name } = record(entry);
  const label = text(name);
  return label ? `${text(quantity) || "1"}x ${label}` : "";
}

/** A positive amount of reais, or null. */
function amountOf(value: unknown): number | null {
  if (typeof value !== "number" && typeof value !== "string") return null;
  const n = Number(value);
  return typeof value === "string" && value.trim() === "" ? null : Number.isFinite(n) && n > 0 ? n : null;
}

/** The change a cash payment asks for: the first method's `cash.changeFor` that is a positive amount. */
function changeForOf(payments: unknown): number | null {
  for (const method of list(record(payments).methods)) {
    const change = amountOf(record(record(method).cash).changeFor);
    if (change !== null) return change;
  }
  return null;
}

export function ifoodOrderSummary(raw: unknown, ifoodOrderId = ""): IfoodOrderSummary {
  const order = record(raw);
  const lines = list(order.items)
    .map((item): IfoodOrderLine => ({
      label: counted(item),
      options: list(record(item).options).map(counted).filter(Boolean),
      observations: text(record(item).observations).trim(),
    }))
    .filter((line) => line.label !== "");
  const amount = Number(record(order.total).orderAmount);
  return {
    code: text(order.displayId) || ifoodOrderId.slice(-6).toUpperCase(),
    customer: text(record(order.customer).name) || "Cliente iFood",
    items: lines.map((line) => line.label).join(" · "),
    lines,
    observations: text(order.observations).trim(),
    changeFor: changeForOf(order.payments),
    total: Number.isFinite(amount) && record(order.total).orderAmount !== null ? amount : null,
  };
}

/** Newest first, as the panel lists them. */
export function ifoodOrdersNewestFirst(orders: readonly IfoodOrder[]): IfoodOrder[] {
  return [...orders].sort((a, b) => (a.receivedAt < b.receivedAt ? 1 : a.receivedAt > b.receivedAt ? -1 : 0));
}
