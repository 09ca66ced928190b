// The open shift's figures: its sales, payment mix, profit and timeline.
import { round2 } from "../../../domain/money";
import type { CashMovement, CashSession, Product } from "../../../domain/records";
import { costOf, timeOf } from "../../../domain/derived/saleLines";
import type { Sale } from "../../../domain/derived/salesHistory";
import { paymentsByMethod } from "../../../domain/derived/cashShifts";

export interface CashTimelineEntry {
  type: "abertura" | "venda" | "sangria" | "suprimento";
  date: string;
  value: number;
  sign: "" | "+" | "-";
  description?: string | null;
  id: string;
  sale?: Sale;
}

export interface ShiftFigures {
  sales: Sale[];
  byMethod: Map<string, number>;
  total: number;
  cashOfSales: number;
  digital: number;
  profit: number;
}

export function shiftFigures(session: CashSession, salesHistory: readonly Sale[], productById: ReadonlyMap<string, Product>): ShiftFigures {
  const from = timeOf(session.openedAt);
  const sales = salesHistory.filter((sale) => timeOf(sale.date) >= from);
  const { byMethod, total } = paymentsByMethod(sales);
  const cashOfSales = byMethod.get("dinheiro") ?? 0;
  return {
    sales,
    byMethod,
    total,
    cashOfSales,
    digital: Math.max(0, total - cashOfSales),
    profit: total - costOf(sales.flatMap((sale) => sale.items), productById),
  };
}

/** The opening, the shift's sales and its movements, newest first. */
export function shiftTimeline(session: CashSession, sales: readonly Sale[], movements: readonly CashMovement[]): CashTimelineEntry[] {
  const entries: CashTimelineEntry[] = [
    { type: "abertura", date: session.openedAt, value: session.openingAmount, sign: "", id: `abertura-${session.id}` },
    ...sales.map((sale): CashTimelineEntry => ({ type: "venda", date: sale.date, value: sale.total, sign: "+", id: sale.id, sale })),
    ...movements.map((m): CashTimelineEntry => ({
      type: m.type === "sangria" ? "sangria" : "suprimento",
      date: m.date,
      value: m.value,
      sign: m.type === "sangria" ? "-" : "+",
      description: m.description,
      id: m.id,
    })),
  ];
  return entries.sort((a, b) => timeOf(b.date) - timeOf(a.date));
}

/** Whether a key press is the page's to take: not handled, no modifier, not typed into a field. */
export function isFreeShortcut(event: Pick<KeyboardEvent, "defaultPrevented" | "altKey" | "ctrlKey" | "metaKey" | "target">): boolean {
  if (event.defaultPrevented || event.altKey || event.ctrlKey || event.metaKey) return false;
  const tag = (event.target as { tagName?: string } | null)?.tagName?.toUpperCase();
  return tag !== "INPUT" && tag !== "TEXTAREA" && tag !== "SELECT";
}

export const otherCategoryId = "outros";

export interface CategoryShare {
  /** The category's id, or "outros" for a product gone or without one. */
  id: string;
  value: number;
  /** The value over the sum of the five kept, in percent. */
  share: number;
}

/**
 * What each line charged, per category (a product gone or without one under
 * "outros"); the five largest, descending. Five or fewer add up to the sales.
 */
export function salesByCategory(sales: readonly Sale[], productById: ReadonlyMap<string, Product>): CategoryShare[] {
  const byCategory = new Map<string, number>();
  for (const sale of sales) {
    for (const line of sale.items) {
      const product = line.productId ? productById.get(line.productId) : undefined;
      const id = product?.categoryId || otherCategoryId;
      byCategory.set(id, round2((byCategory.get(id) ?? 0) + (Number(line.value) || 0)));
    }
  }
  const top = [...byCategory].sort((a, b) => b[1] - a[1]).slice(0, 5);
  const sum = top.reduce((total, [, value]) => total + value, 0);
  return top.map(([id, value]) => ({ id, value, share: sum > 0 ? (value / sum) * 100 : 0 }));
}

/** The session's 1-based place among all sessions by opening, oldest first. */
export function shiftNumber(cashSessions: readonly CashSession[], session: CashSession): number {
  const opened = timeOf(session.openedAt);
  let before = 0;
  for (const other of cashSessions) {
    const time = timeOf(other.openedAt);
    if (other.id !== session.id && time < opened) before += 1;
  }
  return before + 1;
}
