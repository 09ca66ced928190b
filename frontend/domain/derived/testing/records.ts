// Small record builders for the derived-value tests: only what a case sets differs from blank.
import { emptyMovement, type Bill, type CashMovement, type CashSession, type Category, type CustomerPayment, type Movement, type Product, type SalePayment } from "../../records";

let serial = 0;
const nextId = (prefix: string) => `${prefix}${++serial}`;

export function movement(fields: Partial<Movement> & Pick<Movement, "date">): Movement {
  return emptyMovement({ id: nextId("m"), type: "saida", qty: 1, ...fields });
}

export function product(fields: Partial<Product> & Pick<Product, "id">): Product {
  return {
    name: `Produto ${fields.id}`,
    brand: "Marca",
    categoryId: "cervejas",
    cost: 0,
    price: 0,
    qty: 0,
    unit: "un",
    photo: null,
    expiryDate: null,
    barcode: null,
    volumeMl: null,
    minStock: null,
    supplier: null,
    promoPrice: null,
    promoStartsAt: null,
    promoEndsAt: null,
    quantityPromoQty: null,
    quantityPromoPrice: null,
    quantityPromoStartsAt: null,
    quantityPromoEndsAt: null,
    archived: false,
    archivedAt: null,
    ...fields,
  };
}

export function salePayment(fields: Partial<SalePayment> & Pick<SalePayment, "saleId" | "method" | "value" | "date">): SalePayment {
  return {
    id: nextId("p"),
    provider: null,
    cardBrand: null,
    nsu: null,
    transactionCode: null,
    installments: null,
    grossValue: fields.value,
    feeRate: null,
    feeValue: null,
    netValue: fields.value,
    expectedSettlementAt: null,
    settledAt: null,
    reconciliationStatus: "pending",
    reconciliationNotes: null,
    dueDate: null,
    ...fields,
  };
}

export function customerPayment(customerId: string, value: number, date: string): CustomerPayment {
  return { id: nextId("cp"), customerId, value, date, description: null };
}

export function category(id: string, name: string, color = "#123456"): Category {
  return { id, name, icon: "Package", color };
}

export function bill(dueDate: string, value: number, status = "aberta"): Bill {
  return {
    id: nextId("b"),
    description: `Conta ${dueDate}`,
    value,
    dueDate,
    status,
    paidAt: null,
    createdAt: "2026-01-01T12:00:00.000Z",
    category: null,
    supplier: null,
    recurring: false,
    paymentMethod: null,
    notes: null,
    installments: 1,
    totalInstallments: 1,
    reminderDays: 3,
    attachmentName: null,
  };
}

export function cashSession(id: string, openedAt: string, closedAt: string | null, openingAmount = 100): CashSession {
  return { id, openedAt, openingAmount, closedAt, countedAmount: null, operator: null, notes: null };
}

export function cashMovement(sessionId: string, type: "sangria" | "suprimento", value: number, date: string): CashMovement {
  return { id: nextId("cm"), sessionId, type, value, description: null, date };
}

/** Sales of "p" on Friday, Saturday and Sunday nights in São Paulo, of "q" on its Thursday night and Monday 00:30, and an old one. */
export function weekendSales(): Movement[] {
  return [
    movement({ productId: "p", qty: 8, date: "2026-03-13T22:00:00-03:00" }),
    movement({ productId: "p", qty: 8, date: "2026-03-14T22:00:00-03:00" }),
    movement({ productId: "p", qty: 8, date: "2026-03-15T23:30:00-03:00" }),
    movement({ productId: "q", qty: 80, date: "2026-03-12T22:00:00-03:00" }),
    movement({ productId: "q", qty: 80, date: "2026-03-16T00:30:00-03:00" }),
    // More than 56 days before the tests' clock.
    movement({ productId: "p", qty: 800, date: "2026-01-16T22:00:00-03:00" }),
  ];
}

/** A deterministic pseudo-random source (mulberry32), so generated cases repeat. */
export function seededRandom(seed: number): () => number {
  let a = seed >>> 0;
  return () => {
    a = (a + 0x6d2b79f5) >>> 0;
    let t = a;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}
