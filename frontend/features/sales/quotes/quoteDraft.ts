// The editable parts of the quote form and of the conversion dialog.
import { round2 } from "../../../domain/money";
import type { Product } from "../../../domain/records";

export interface DraftItem {
  productId: string;
  qty: number;
}

/** What may still be added of a product: its stock less what the quote already holds. */
export function availableToAdd(product: Pick<Product, "id" | "qty"> | undefined, items: readonly DraftItem[]): number {
  if (!product) return 0;
  const held = items.filter((i) => i.productId === product.id).reduce((s, i) => s + i.qty, 0);
  return Math.max(0, (Number(product.qty) || 0) - held);
}

/** Adds at most the available quantity, merged into the product's item; unchanged when nothing fits. */
export function addToDraft(items: readonly DraftItem[], product: Pick<Product, "id" | "qty">, qty: number): DraftItem[] {
  const amount = Math.min(qty, availableToAdd(product, items));
  if (!(amount > 0)) return [...items];
  if (!items.some((i) => i.productId === product.id)) return [...items, { productId: product.id, qty: amount }];
  return items.map((i) => (i.productId === product.id ? { ...i, qty: i.qty + amount } : i));
}

export interface DraftPayment {
  method: string;
  value: number;
}

/** Paid and remaining, to the cent. */
export function paymentState(total: number, payments: readonly DraftPayment[]): { paid: number; remaining: number } {
  const paid = round2(payments.reduce((s, p) => s + p.value, 0));
  return { paid, remaining: round2(Math.max(0, total - paid)) };
}

/** The typed value, capped at what remains; null when that is not above 0. */
export function paymentToAdd(typed: number | null, remaining: number): number | null {
  if (typed === null || !Number.isFinite(typed)) return null;
  const value = round2(Math.min(typed, remaining));
  return value > 0 ? value : null;
}
