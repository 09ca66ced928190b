// The sale's totals from its cart, the typed discount, addition and points, and
// the payments taken so far; and the change a cash amount leaves. Pure: the
// prices come from the pricing module, the typed texts are read as pt-BR numbers.
import { readNumber, round2 } from "../../../domain/money";
import type { CartItem, CartPayment } from "../../../domain/cart";
import { priceCart, type PricedProduct } from "../../../domain/pricing";

export type DiscountMode = "percent" | "reais";

export interface SaleTotalsInput {
  cart: readonly CartItem[];
  /** The screen's products by id. */
  productById: ReadonlyMap<string, PricedProduct>;
  discountMode: DiscountMode;
  /** As typed, pt-BR comma allowed; empty or unreadable counts as 0. */
  discountText: string;
  /** As typed. */
  additionText: string;
  customerId: string | null;
  /** The points the operator asks to use, as typed. */
  pointsText: string;
  /** The chosen customer's point balance; 0 without a customer. */
  loyaltyBalance: number;
  /** Reais per point; 0 makes points unusable. */
  pointValue: number;
  payments: readonly CartPayment[];
  /** The instant unit prices and promotions are taken at; now when absent. */
  now?: number;
}

export interface SaleTotals {
  subtotal: number;
  quantityPromo: number;
  manualDiscount: number;
  mostUsablePoints: number;
  pointsUsed: number;
  pointsValue: number;
  discountTotal: number;
  addition: number;
  total: number;
  paid: number;
  remaining: number;
}

/**
 * The most points that fit: the balance, at most the whole points `amount` reais buy.
 * The 1e-9 keeps a quotient such as 0.70 / 0.1 = 6.999… at 7.
 */
export function mostUsablePoints(balance: number, amount: number, pointValue: number): number {
  if (!(pointValue > 0) || !(amount > 0) || !(balance > 0)) return 0;
  return Math.min(Math.floor(balance), Math.floor(amount / pointValue + 1e-9));
}

/** Change for a cash amount typed against what remains; never negative. */
export function cashChange(valueText: string, remaining: number): number {
  return Math.max(0, round2((readNumber(valueText, "amount") ?? 0) - remaining));
}

export function computeSaleTotals(input: SaleTotalsInput): SaleTotals {
  const { subtotal, quantityPromo } = priceCart(input.cart, input.productById, input.now ?? Date.now());

  const typedDiscount = (readNumber(input.discountText, "amount") ?? 0);
  const asked = input.discountMode === "percent" ? (subtotal * typedDiscount) / 100 : typedDiscount;
  const manualDiscount = round2(Math.min(subtotal, Math.max(0, asked)));

  let usable = 0;
  let pointsUsed = 0;
  if (input.customerId) {
    usable = mostUsablePoints(input.loyaltyBalance, Math.max(0, subtotal - manualDiscount - quantityPromo), input.pointValue);
    // Points are spent whole; unreadable text uses none.
    pointsUsed = Math.min(usable, Math.max(0, readNumber(input.pointsText, "whole") ?? 0));
  }
  const pointsValue = round2(pointsUsed * input.pointValue);

  const discountTotal = round2(manualDiscount + pointsValue + quantityPromo);
  const addition = round2(Math.max(0, readNumber(input.additionText, "amount") ?? 0));
  const total = round2(subtotal - discountTotal + addition);
  const paid = round2(input.payments.reduce((sum, p) => sum + (Number(p.value) || 0), 0));
  const remaining = round2(Math.max(0, total - paid));

  return {
    subtotal,
    quantityPromo,
    manualDiscount,
    mostUsablePoints: usable,
    pointsUsed,
    pointsValue,
    discountTotal,
    addition,
    total,
    paid,
    remaining,
  };
}
