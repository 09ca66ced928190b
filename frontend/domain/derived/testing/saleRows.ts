// Products, sale lines and sales built from a few fields, for the sales figures' tests.
import type { Movement, Product } from "../../records";
import type { Sale } from "../salesHistory";

export function product(over: Partial<Product>): Product {
  return { id: "p", name: "Lata", brand: "Skol", categoryId: "cerv", cost: 2, price: 5, qty: 0, unit: "un", archived: false, ...over } as Product;
}

export function line(over: Partial<Movement>): Movement {
  return {
    id: "m", type: "saida", productId: "p1", qty: 1, value: 5, date: "2026-03-10T15:00:00.000Z", saleId: null, paymentMethod: null,
    customerId: null, operatorName: null, comboId: null, presentationName: null, presentationQty: null, unitsPerPresentation: 1,
    discountAmount: null, ...over,
  } as Movement;
}

export function sale(id: string, date: string | Date, items: Partial<Movement>[], payments?: { method: string; value: number }[]): Sale {
  const iso = typeof date === "string" ? date : date.toISOString();
  const lines = items.map((it, i) => line({ id: `${id}-${i}`, saleId: id, date: iso, ...it }));
  const total = lines.reduce((s, l) => s + l.value, 0);
  return { id, date: iso, items: lines, total, payments: payments ?? [{ method: "dinheiro", value: total }] };
}
