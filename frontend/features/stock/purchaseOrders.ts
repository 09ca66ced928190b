// Purchase orders from the reorder suggestions, one per supplier name, and their message.
import { formatCurrency } from "../../domain/money";
import type { Supplier } from "../../domain/records";
import type { Insights, ReorderSuggestion } from "../../domain/insights";
import { productLabel } from "../../domain/stockTexts";

export const NO_SUPPLIER = "Sem fornecedor definido";

export interface SupplierPurchaseOrder {
  supplierName: string;
  items: ReorderSuggestion[];
  estimatedCost: number;
  supplier: Supplier | null;
}

/** "<brand> <name>", each part empty when missing, trimmed. */
export { productLabel };

export function daysUntilEmptyText(days: number | null): string {
  if (days === null) return "sem histórico";
  if (days < 1) return "menos de 1 dia";
  return `${Math.ceil(days)} dias`;
}

const lower = (text: string) => text.toLocaleLowerCase("pt-BR");

/** Groups by the exact trimmed supplier text, in first-seen order; each finds its register entry case-insensitively. */
export function purchaseOrders(reorder: readonly ReorderSuggestion[], suppliers: readonly Supplier[]): SupplierPurchaseOrder[] {
  // The first register entry under each lower-case name.
  const registered = new Map<string, Supplier>();
  for (const s of suppliers) {
    const key = lower((s.name ?? "").trim());
    if (!registered.has(key)) registered.set(key, s);
  }
  const groups = new Map<string, SupplierPurchaseOrder>();
  for (const entry of reorder) {
    const name = (entry.product.supplier ?? "").trim() || NO_SUPPLIER;
    let order = groups.get(name);
    if (!order) {
      const supplier = registered.get(lower(name)) ?? null;
      groups.set(name, (order = { supplierName: name, items: [], estimatedCost: 0, supplier }));
    }
    order.items.push(entry);
    order.estimatedCost += Number(entry.estimatedCost) || 0;
  }
  return [...groups.values()];
}

export function purchaseOrderText(order: Pick<SupplierPurchaseOrder, "supplierName" | "items" | "estimatedCost">): string {
  const lines = order.items.map(
    (e) => `• ${productLabel(e.product)} — ${e.suggestedQty} ${e.product.unit || "un"} · custo estimado ${formatCurrency(e.estimatedCost)}`,
  );
  return [
    "*PEDIDO DE COMPRA — QUINTAVO*",
    "",
    `Fornecedor: ${order.supplierName}`,
    "",
    ...lines,
    "",
    `*Custo estimado: ${formatCurrency(order.estimatedCost)}*`,
    "",
    "Por favor, confirme disponibilidade e prazo de entrega.",
  ].join("\n");
}

/** "Sinais para agir": reorder, stale, low margin and hot entries together. */
export const signalCount = (insights: Pick<Insights, "reorder" | "stale" | "lowMargin" | "hot">) =>
  insights.reorder.length + insights.stale.length + insights.lowMargin.length + insights.hot.length;
