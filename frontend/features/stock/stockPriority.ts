// The overview's priority list: at most four products that need action now.
import { expiryBadge, type Badge } from "../../ui/badges";
import { colors, type ColorValue } from "../../ui/colors";
import type { Product } from "../../domain/records";
import type { ForecastSuggestion } from "./stockCounts";
import { alertMinimum, isLow, isZero, qtyOf } from "./stockProductFigures";
import { unitOf } from "../../domain/stockTexts";
import { formatQuantity } from "../../domain/money";

export type StockPriorityType = "repor" | "zerado" | "baixo" | "vencendo";

export interface StockPriorityItem {
  product: Product;
  type: StockPriorityType;
  /** The quantity offered for replenishment. */
  qty: number;
  expiry: Badge | null;
}

export interface PriorityInputs {
  /** The screen's product list. */
  products: readonly Product[];
  forecastSuggestions: readonly ForecastSuggestion[];
  purchaseSuggestions: readonly { productId: string; suggestion: number }[];
  expiringProducts: readonly Product[];
  productById: ReadonlyMap<string, Product>;
  queuedIds: ReadonlySet<string>;
  now: number;
}

export const priorityLimit = 4;

/** What to restock for a zero, low or expiring product: at least one, at least its alert minimum. */
const restockQty = (p: Product) => Math.max(1, Math.ceil(Math.max(alertMinimum(p) - qtyOf(p), alertMinimum(p))));

export function stockPriorityItems(inputs: PriorityInputs): StockPriorityItem[] {
  const items: StockPriorityItem[] = [];
  const seen = new Set<string>();
  const add = (id: string, type: StockPriorityType, qty: (p: Product) => number) => {
    if (items.length >= priorityLimit || seen.has(id)) return;
    const product = inputs.productById.get(id);
    // An archived product is not offered for replenishment.
    if (!product || product.archived) return;
    seen.add(id);
    items.push({ product, type, qty: qty(product), expiry: expiryBadge(product.expiryDate, inputs.now) });
  };
  for (const s of inputs.forecastSuggestions) {
    if (!inputs.queuedIds.has(s.productId)) add(s.productId, "repor", () => Math.max(1, Math.ceil(s.suggestedQty)));
  }
  for (const s of inputs.purchaseSuggestions) {
    if (!inputs.queuedIds.has(s.productId)) add(s.productId, "repor", () => Math.max(1, Math.ceil(Number(s.suggestion) || 0)));
  }
  for (const p of inputs.products) if (isZero(p)) add(p.id, "zerado", restockQty);
  for (const p of inputs.products) if (isLow(p)) add(p.id, "baixo", restockQty);
  for (const p of inputs.expiringProducts) add(p.id, "vencendo", restockQty);
  return items;
}

/** The item's label and colour: "<label> · atual <qty> <unit>". */
export function priorityItemLine(item: StockPriorityItem): { text: string; color: ColorValue | string } {
  const [label, color] =
    item.type === "vencendo"
      ? [item.expiry?.label ?? "Validade próxima", item.expiry?.color ?? colors.red]
      : item.type === "zerado"
        ? ["Estoque zerado", colors.red]
        : item.type === "baixo"
          ? ["Estoque baixo", colors.red]
          : ["Reposição sugerida", colors.brass];
  return { text: `${label} · atual ${formatQuantity(item.product.qty)} ${unitOf(item.product)}`, color };
}
