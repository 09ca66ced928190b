// The sale's totals, step by step, and the change for cash. São Paulo unless the run sets TZ.
process.env.TZ ??= "America/Sao_Paulo";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { CartItem, CartPayment } from "../../../domain/cart";
import type { PricedProduct } from "../../../domain/pricing";
import { cashChange, computeSaleTotals, mostUsablePoints, type SaleTotals, type SaleTotalsInput } from "./saleTotals";

// Wednesday 18 March 2026, 15:00 local.
const NOW = new Date(2026, 2, 18, 15).getTime();
const AFTER_PROMO = new Date(2026, 2, 21, 0, 0, 1).getTime();

beforeEach(() => {
  vi.useFakeTimers({ toFake: ["Date"] });
  vi.setSystemTime(NOW);
});
afterEach(() => vi.useRealTimers());

const products = new Map<string, PricedProduct>([
  // 3 for R$ 20,00 against 7.50 each.
  ["beer", { price: 7.5, quantityPromoQty: 3, quantityPromoPrice: 20 }],
  // On offer at 6.00 until the 20th, 3 for R$ 15,00 (3 × 6 − 15 = 3 off) while it runs.
  ["soda", { price: 8, promoPrice: 6, promoEndsAt: "2026-03-20", quantityPromoQty: 3, quantityPromoPrice: 15 }],
  ["water", { price: 2.5 }],
  ["gum", { price: 0.1 }],
]);

const loose = (productId: string, qty: number): CartItem => ({ productId, qty });
const pack = (productId: string, qty: number, price: number, units = 6): CartItem => ({
  productId, qty, price, presentationId: `${productId}-pk`, presentationName: "Fardo", unitsPerPresentation: units,
});
const comboLine = (productId: string, qty: number, price: number): CartItem => ({ productId, qty, price, comboId: "k1", comboName: "Churrasco" });
const doseLine = (productId: string, qty: number, price: number): CartItem => ({ productId, qty, price, doseGroupId: "dose-1", doseLabel: "Dose" });
const paid = (...values: number[]): CartPayment[] => values.map((value) => ({ method: "dinheiro", value }));

const input = (over: Partial<SaleTotalsInput>): SaleTotalsInput => ({
  cart: [],
  productById: products,
  discountMode: "percent",
  discountText: "",
  additionText: "",
  customerId: null,
  pointsText: "",
  loyaltyBalance: 0,
  pointValue: 0,
  payments: [],
  ...over,
});

describe("computeSaleTotals", () => {
  it.each<[string, Partial<SaleTotalsInput>, Partial<SaleTotals>]>([
    [
      "3 units at 7.50 with 3 for 20.00 and 10 % off",
      { cart: [loose("beer", 3)], discountText: "10" },
      { subtotal: 22.5, quantityPromo: 2.5, manualDiscount: 2.25, discountTotal: 4.75, total: 17.75, remaining: 17.75 },
    ],
    [
      "loose lines of a product counted together for the promotion",
      { cart: [loose("beer", 2), loose("water", 1), { productId: "beer", qty: 1, unitsPerPresentation: 1 }] },
      { subtotal: 25, quantityPromo: 2.5, total: 22.5 },
    ],
    [
      "a pack of a promoted product takes no quantity promotion, its loose units do",
      { cart: [pack("beer", 1, 40), loose("beer", 2)] },
      { subtotal: 55, quantityPromo: 0, total: 55 },
    ],
    [
      "a pack beside three loose units: one bundle, the pack at its own price",
      { cart: [loose("beer", 3), pack("beer", 2, 40)] },
      { subtotal: 102.5, quantityPromo: 2.5, total: 100 },
    ],
    [
      "combo and dose lines keep their own prices and take no quantity promotion",
      { cart: [comboLine("beer", 3, 6.25), doseLine("beer", 0.5, 30), doseLine("water", 1, 0)] },
      { subtotal: 33.75, quantityPromo: 0, total: 33.75 },
    ],
    [
      "a plain line is priced at the running offer, its bundle counted at that price",
      { cart: [loose("soda", 3)] },
      { subtotal: 18, quantityPromo: 3, total: 15 },
    ],
    [
      "once the offer is over the list price holds",
      { cart: [loose("soda", 1)], now: AFTER_PROMO },
      { subtotal: 8, total: 8 },
    ],
    [
      "a product no longer listed: its priced line counts, its plain line does not",
      { cart: [{ productId: "gone", qty: 2, price: 4.5, presentationId: "x", unitsPerPresentation: 6 }, loose("gone", 5), loose("water", 2)] },
      { subtotal: 14, quantityPromo: 0, total: 14 },
    ],
    [
      "a fixed discount with the pt-BR comma",
      { cart: [loose("water", 4)], discountMode: "reais", discountText: "2,50" },
      { subtotal: 10, manualDiscount: 2.5, total: 7.5 },
    ],
    [
      "a fixed discount above the subtotal stops at the subtotal",
      { cart: [loose("water", 2)], discountMode: "reais", discountText: "12" },
      { manualDiscount: 5, total: 0, remaining: 0 },
    ],
    [
      "a percentage above 100 stops at the subtotal",
      { cart: [loose("water", 2)], discountText: "150" },
      { manualDiscount: 5, total: 0 },
    ],
    [
      "a percentage with decimals, rounded to cents",
      { cart: [loose("beer", 1)], discountText: "12,5" },
      { manualDiscount: 0.94, total: 6.56 },
    ],
    [
      "a negative discount counts as none",
      { cart: [loose("water", 2)], discountMode: "reais", discountText: "-3" },
      { manualDiscount: 0, total: 5 },
    ],
    [
      "an unreadable discount counts as none",
      { cart: [loose("water", 2)], discountText: "abc" },
      { manualDiscount: 0, total: 5 },
    ],
    [
      "an addition is added after the discounts",
      { cart: [loose("water", 4)], discountText: "10", additionText: "3,25" },
      { manualDiscount: 1, addition: 3.25, total: 12.25 },
    ],
    [
      "a negative addition counts as none",
      { cart: [loose("water", 4)], additionText: "-3" },
      { addition: 0, total: 10 },
    ],
    [
      "three lines of 0.10 total 0.30 to the cent",
      { cart: [loose("gum", 1), doseLine("gum", 1, 0.1), comboLine("gum", 1, 0.1)], payments: paid(0.3) },
      { total: 0.3, paid: 0.3, remaining: 0 },
    ],
    [
      "payments lower what remains",
      { cart: [loose("beer", 3)], discountText: "10", payments: paid(10, 5.5) },
      { total: 17.75, paid: 15.5, remaining: 2.25 },
    ],
    [
      "payments beyond the total leave nothing, never a negative remainder",
      { cart: [loose("water", 1)], payments: paid(5) },
      { total: 2.5, paid: 5, remaining: 0 },
    ],
  ])("%s", (_name, over, expected) => {
    expect(computeSaleTotals(input(over))).toMatchObject(expected);
  });

  it("prices plain lines at the clock's instant; pack and combo lines keep the price they were added with", () => {
    const cart = [loose("soda", 1), pack("soda", 1, 30), comboLine("soda", 2, 5)];
    expect(computeSaleTotals(input({ cart })).subtotal).toBe(6 + 30 + 10);
    vi.setSystemTime(AFTER_PROMO);
    expect(computeSaleTotals(input({ cart })).subtotal).toBe(8 + 30 + 10);
  });
});

describe("loyalty points in the totals", () => {
  const withCustomer = (over: Partial<SaleTotalsInput>) =>
    input({ customerId: "c1", loyaltyBalance: 300, pointValue: 0.05, cart: [loose("water", 4)], ...over });

  it.each<[string, Partial<SaleTotalsInput>, Partial<SaleTotals>]>([
    [
      "subtotal 10.00 at 0.05 a point: at most 200 of 300, typing 500 holds at 200",
      { pointsText: "500" },
      { mostUsablePoints: 200, pointsUsed: 200, pointsValue: 10, discountTotal: 10, total: 0 },
    ],
    ["typing fewer uses those", { pointsText: "40" }, { mostUsablePoints: 200, pointsUsed: 40, pointsValue: 2, total: 8 }],
    ["a fraction of a point is refused: none are spent", { pointsText: "40,9" }, { pointsUsed: 0, pointsValue: 0, total: 10 }],
    ["a negative or unreadable count uses none", { pointsText: "-5" }, { pointsUsed: 0, pointsValue: 0, total: 10 }],
    ["the balance caps the points", { loyaltyBalance: 60, pointsText: "500" }, { mostUsablePoints: 60, pointsUsed: 60, pointsValue: 3 }],
    [
      "points count on what the manual discount and the promotion leave",
      { cart: [loose("beer", 3)], discountText: "10", loyaltyBalance: 1000, pointsText: "1000" },
      { mostUsablePoints: 355, pointsUsed: 355, pointsValue: 17.75, discountTotal: 22.5, total: 0 },
    ],
    ["no customer: no points", { customerId: null, pointsText: "100" }, { mostUsablePoints: 0, pointsUsed: 0, pointsValue: 0, total: 10 }],
    ["a point value of 0: no points", { pointValue: 0, pointsText: "100" }, { mostUsablePoints: 0, pointsUsed: 0, total: 10 }],
    [
      "R$ 0,70 at 0.10 a point allows 7",
      { cart: [doseLine("gum", 1, 0.7)], pointValue: 0.1, pointsText: "7" },
      { subtotal: 0.7, mostUsablePoints: 7, pointsUsed: 7, pointsValue: 0.7, total: 0 },
    ],
  ])("%s", (_name, over, expected) => {
    expect(computeSaleTotals(withCustomer(over))).toMatchObject(expected);
  });

  it.each<[number, number, number, number]>([
    [100, 0.7, 0.1, 7],
    [100, 0.3, 0.1, 3],
    [300, 10, 0.05, 200],
    [100, 0.69, 0.1, 6],
    [5, 10, 0.05, 5],
    [12.8, 10, 0.05, 12],
    [0, 10, 0.05, 0],
    [-20, 10, 0.05, 0],
    [100, 0, 0.05, 0],
    [100, -4, 0.05, 0],
    [100, 10, 0, 0],
    [100, 10, -0.05, 0],
  ])("mostUsablePoints(balance %d, amount %d, point %d) = %d", (balance, amount, pointValue, expected) => {
    expect(mostUsablePoints(balance, amount, pointValue)).toBe(expected);
  });
});

describe("cashChange", () => {
  it.each<[string, number, number]>([
    ["50", 37.5, 12.5],
    ["50,00", 37.5, 12.5],
    ["37,50", 37.5, 0],
    ["20", 37.5, 0],
    ["100,10", 99.99, 0.11],
    ["1.000,00", 999.9, 0.1],
    ["", 10, 0],
    ["abc", 10, 0],
    ["50", 0, 50],
  ])("%s given against %d remaining gives %d", (typed, remaining, change) => {
    expect(cashChange(typed, remaining)).toBe(change);
  });
});
