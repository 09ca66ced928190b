// The purchase queue grouped by supplier, and the suggestions beside it.
import type { Product } from "../../domain/records";
import type { AnySuggestion } from "./stockCounts";
import type { PurchaseQueueItem } from "./stockPreferences";
import { formatQuantity } from "../../domain/money";

export interface QueueLine {
  item: PurchaseQueueItem;
  product: Product;
  /** qty × the product's cost. */
  estimate: number;
}

export interface SupplierGroup {
  supplier: string;
  lines: QueueLine[];
  total: number;
}

const costOf = (p: Product) => Number(p.cost) || 0;

/**
 * The queue's items whose product is listed, grouped by the item's supplier,
 * else the product's, else "Sem fornecedor", in the order of each group's
 * first item. Items of other products are left out (they stay stored).
 */
export function queueGroups(queue: readonly PurchaseQueueItem[], products: readonly Product[]): SupplierGroup[] {
  const byId = new Map(products.map((p) => [p.id, p]));
  const groups = new Map<string, SupplierGroup>();
  for (const item of queue) {
    const product = byId.get(item.productId);
    if (!product) continue;
    const supplier = item.supplier?.trim() || product.supplier?.trim() || "Sem fornecedor";
    const group = groups.get(supplier) ?? { supplier, lines: [], total: 0 };
    const estimate = item.qty * costOf(product);
    group.lines.push({ item, product, estimate });
    group.total += estimate;
    groups.set(supplier, group);
  }
  return [...groups.values()];
}

export const queuedCountText = (n: number) => `${n} ${n === 1 ? "item" : "itens"} em compra`;

export const groupHeaderCount = (n: number) => `${n} ${n > 1 ? "itens" : "item"}`;

export interface SuggestionLine {
  product: Product;
  /** Units to buy: max(1, ceil(suggestedQty, else suggestion, else 0)). */
  qty: number;
  text: string;
  /** The queued item of this product, if any. */
  queued: PurchaseQueueItem | null;
}

export function suggestionLines(
  suggestions: readonly AnySuggestion[],
  products: readonly Product[],
  queue: readonly PurchaseQueueItem[],
): SuggestionLine[] {
  const byId = new Map(products.map((p) => [p.id, p]));
  const queued = new Map(queue.map((item) => [item.productId, item]));
  const lines: SuggestionLine[] = [];
  for (const s of suggestions) {
    const product = byId.get(s.productId);
    if (!product) continue;
    const qty = Math.max(1, Math.ceil(Number(s.suggestedQty ?? s.suggestion ?? 0) || 0));
    const days = s.daysUntilEmpty;
    const reason = days === null || days === undefined ? "estoque baixo" : `cobertura de ${Math.max(0, Math.ceil(days))} dias`;
    lines.push({ product, qty, text: `${formatQuantity(qty)} un sugeridas · ${reason}`, queued: queued.get(product.id) ?? null });
  }
  return lines;
}

/** The item "Adicionar à compra" queues. */
export const newQueueItem = (product: Product, qty: number, now: Date = new Date()): PurchaseQueueItem => ({
  productId: product.id,
  qty,
  supplier: product.supplier ?? "",
  createdAt: now.toISOString(),
});
