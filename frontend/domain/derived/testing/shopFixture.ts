// A small shop whose history separates the derivations: a sale at 23:30 on a month's last day, a
// cancelled sale, a sale paid in two payments 61 and 59 days old, a pack and a combo, a loss,
// expenses, purchases, a sale stored without payment rows, and generated sales with ties.
import type {
  Bill, CancelledSale, CashMovement, CashSession, Category, Customer, CustomerPayment, LoyaltyRedemption, Lot, Movement, Product, SalePayment, SalesGoal,
} from "../../records";
import { bill, cashMovement, cashSession, category, customerPayment, movement, product, salePayment, seededRandom } from "./records";

/** Wednesday 2026-03-31 15:00 in São Paulo. */
export const FIXTURE_NOW = Date.parse("2026-03-31T15:00:00-03:00");
const DAY = 86_400_000;

/** The local instant `days` days before the clock at `hh:mm`, as the host writes dates (UTC ISO). */
function daysAgo(days: number, hh = 12, mm = 0): string {
  const d = new Date(FIXTURE_NOW - days * DAY);
  d.setHours(hh, mm, 0, 0);
  return d.toISOString();
}

function customer(id: string): Customer {
  return { id, name: `Cliente ${id}`, phone: null, notes: null, createdAt: daysAgo(400), email: null, birthday: null, tag: null, document: null, address: null, creditLimit: null };
}

export const periodChoices: readonly { period: "hoje" | "7d" | "30d" | "tudo" | "custom"; customFrom: string; customTo: string }[] = [
  { period: "hoje", customFrom: "", customTo: "" },
  { period: "7d", customFrom: "", customTo: "" },
  { period: "30d", customFrom: "", customTo: "" },
  { period: "tudo", customFrom: "", customTo: "" },
  // Across the 60-day edge (2026-01-30 00:00 local).
  { period: "custom", customFrom: "2026-01-20", customTo: "2026-02-10" },
  { period: "custom", customFrom: "2026-01-29", customTo: "" },
  { period: "custom", customFrom: "2026-02-28", customTo: "2026-02-28" },
  { period: "custom", customFrom: "", customTo: "2026-03-01" },
];

/** The lists and settings the derived values read, but for the period and whether the older history is in. */
export interface ShopLists {
  products: Product[];
  categories: Category[];
  customers: Customer[];
  movements: Movement[];
  salePayments: SalePayment[];
  customerPayments: CustomerPayment[];
  cancelledSales: CancelledSale[];
  bills: Bill[];
  lots: Lot[];
  salesGoals: SalesGoal[];
  cashSessions: CashSession[];
  cashMovements: CashMovement[];
  loyaltyRedemptions: LoyaltyRedemption[];
  pointsPerReal: number;
  stockSearch: string;
  stockCategoryFilter: string;
}

export function fixtureShop(): ShopLists {
  const products = [
    product({ id: "heineken", categoryId: "cervejas", cost: 4.37, price: 7.9, qty: 40, minStock: 10 }),
    product({ id: "brahma", categoryId: "cervejas", cost: 2.91, price: 4.99, qty: 0 }),
    product({ id: "vodka", categoryId: "destilados", cost: 31.5, price: 59.9, qty: 3, expiryDate: "2026-04-10" }),
    product({ id: "gelo", categoryId: "outros", cost: 3.1, price: 8, qty: 120, minStock: 5 }),
    product({ id: "carvao", categoryId: "sumiu", cost: 9.99, price: 19.9, qty: 12 }),
    product({ id: "velha", categoryId: "cervejas", cost: 1, price: 2, qty: 5, archived: true, archivedAt: daysAgo(10) }),
  ];
  const categories = [category("cervejas", "Cervejas & Chopes", "#f59e0b"), category("destilados", "Destilados", "#6366f1"), category("outros", "Outros", "#10b981")];
  const customers = [customer("ana"), customer("bia"), customer("caio")];
  const movements: Movement[] = [];
  const salePayments: SalePayment[] = [];
  const sale = (saleId: string, date: string, lines: Partial<Movement>[], payments: [string, number, string?, string?][], extra: Partial<Movement> = {}) => {
    for (const line of lines) movements.push(movement({ saleId, date, operatorName: "Rita", ...extra, ...line }));
    for (const [method, value, payDate, dueDate] of payments) salePayments.push(salePayment({ saleId, method, value, date: payDate ?? date, dueDate: dueDate ?? null }));
  };

  // 23:30 local on the last day of February: March 1st in UTC.
  sale("s-feb-end", new Date(2026, 1, 28, 23, 30).toISOString(), [{ productId: "vodka", qty: 1, value: 59.9 }], [["credito", 59.9]]);
  // Paid in two payments, one 61 days old, one of them store credit.
  sale("s-split", daysAgo(61, 10), [{ productId: "heineken", qty: 6, value: 47.4 }, { productId: "gelo", qty: 2, value: 16 }], [["pix", 40, daysAgo(61, 10)], ["fiado", 23.4, daysAgo(59, 9), "2026-02-15"]], { customerId: "ana" });
  // A pack of 12 and a combo.
  sale("s-pack", daysAgo(2, 19, 45), [
    { productId: "heineken", qty: 12, value: 84, presentationId: "pack12", presentationName: "Fardo 12", unitsPerPresentation: 12, presentationQty: 1 },
    { productId: "vodka", qty: 1, value: 49.9, comboId: "combo-festa" },
    { productId: "gelo", qty: 3, value: 15.05, comboId: "combo-festa" },
  ], [["dinheiro", 100], ["debito", 48.95]], { customerId: "bia" });
  // Stored before payment rows: its line's method counts.
  sale("s-legacy", daysAgo(45, 16), [{ productId: "brahma", qty: 10, value: 49.9, paymentMethod: "dinheiro" }], []);
  movements.push(movement({ productId: "brahma", qty: 2, value: 9.98, date: daysAgo(44, 11), paymentMethod: null }));
  // A line of a product gone from the list and of a category gone.
  sale("s-gone", daysAgo(3, 11), [{ productId: "sumido", qty: 1, value: 5 }, { productId: "carvao", qty: 1, value: 19.9 }], [["pix", 24.9]], { customerId: "caio" });
  // Today, just now and 23 hours ago.
  sale("s-now", daysAgo(0, 14, 10), [{ productId: "heineken", qty: 2, value: 15.8 }], [["fiado", 15.8, undefined, "2026-04-05"]], { customerId: "ana" });
  sale("s-yday", new Date(FIXTURE_NOW - 23 * 3600_000).toISOString(), [{ productId: "gelo", qty: 1, value: 8 }], [["dinheiro", 8]]);

  const random = seededRandom(33);
  const ids = ["heineken", "brahma", "vodka", "gelo", "carvao", "velha"];
  for (let n = 0; n < 400; n += 1) {
    const days = Math.floor(random() * 130);
    const date = daysAgo(days, 8 + Math.floor(random() * 16), Math.floor(random() * 60));
    const lineCount = 1 + Math.floor(random() * 3);
    const lines: Partial<Movement>[] = [];
    let total = 0;
    for (let l = 0; l < lineCount; l += 1) {
      const productId = ids[Math.floor(random() * ids.length)];
      const qty = 1 + Math.floor(random() * 4);
      const value = Math.round(qty * (2 + random() * 40) * 100) / 100;
      total += value;
      lines.push({ productId, qty, value });
    }
    const methods = ["dinheiro", "pix", "credito", "debito", "fiado"];
    const method = methods[Math.floor(random() * methods.length)];
    const who = random() < 0.3 ? ["ana", "bia", "caio"][Math.floor(random() * 3)] : null;
    sale(`g${n}`, date, lines, [[method, Math.round(total * 100) / 100, undefined, method === "fiado" ? daysAgo(days - 10).slice(0, 10) : undefined]], {
      customerId: who,
      operatorName: random() < 0.5 ? "Rita" : random() < 0.5 ? "Léo" : null,
    });
  }

  movements.push(movement({ type: "perda", productId: "heineken", qty: 3, value: 13.11, date: daysAgo(5, 9), description: "Quebra" }));
  movements.push(movement({ type: "perda", productId: "vodka", qty: 1, value: 31.5, date: daysAgo(70, 9) }));
  movements.push(movement({ type: "despesa", qty: null, value: 250, categoria: "Aluguel", date: daysAgo(1, 8) }));
  movements.push(movement({ type: "despesa", qty: null, value: 80.25, categoria: null, date: daysAgo(33, 8) }));
  movements.push(movement({ type: "despesa", qty: null, value: 99.9, categoria: "Energia", date: daysAgo(64, 8) }));
  movements.push(movement({ type: "entrada", productId: "heineken", qty: 48, value: 209.76, date: daysAgo(6, 7) }));
  movements.push(movement({ type: "entrada", productId: "vodka", qty: 0, value: 0, date: daysAgo(20, 7) }));
  movements.push(movement({ type: "entrada", productId: "brahma", qty: 24, value: 69.84, date: daysAgo(90, 7) }));
  movements.push(movement({ type: "ajuste", productId: "gelo", qty: 5, value: 0, date: daysAgo(4, 7) }));

  // Newest first, as the lists are read.
  const order = (list: { date: string }[]) => list.map((item, i) => ({ item, i, t: Date.parse(item.date) })).sort((a, b) => b.t - a.t || a.i - b.i).map(({ item }) => item);
  const cancelledSales: CancelledSale[] = [
    { id: "c1", date: daysAgo(1, 20), total: 30, itemCount: 2, operatorName: "Rita", reason: "Desistiu" },
    { id: "c2", date: daysAgo(9, 20), total: 12, itemCount: 1, operatorName: null, reason: null },
    { id: "c3", date: daysAgo(62, 20), total: 7.9, itemCount: 1, operatorName: "Léo", reason: null },
  ];
  const lots: Lot[] = [
    { id: "l1", productId: "heineken", qtyReceived: 48, qtyRemaining: 30, cost: 4.37, expiryDate: "2026-06-01", supplier: null, note: null, receivedAt: daysAgo(6, 7), createdAt: daysAgo(6, 7) },
    { id: "l2", productId: "heineken", qtyReceived: 24, qtyRemaining: 10, cost: 4.1, expiryDate: null, supplier: null, note: null, receivedAt: daysAgo(30, 7), createdAt: daysAgo(30, 7) },
  ];
  const cashMovements: CashMovement[] = [cashMovement("cs-open", "sangria", 50, daysAgo(0, 12)), cashMovement("cs-open", "suprimento", 20, daysAgo(0, 9)), cashMovement("cs-1", "sangria", 10, daysAgo(1, 18))];
  const loyaltyRedemptions: LoyaltyRedemption[] = [{ id: "r1", customerId: "ana", points: 30, value: 3, date: daysAgo(2), notes: null }];
  return {
    products,
    categories,
    customers,
    movements: order(movements) as Movement[],
    salePayments: order(salePayments) as SalePayment[],
    customerPayments: [customerPayment("ana", 20, daysAgo(40)), customerPayment("bia", 500, daysAgo(10)), customerPayment("gone", 5, daysAgo(3))],
    cancelledSales,
    bills: [bill("2026-03-30", 120), bill("2026-04-02", 300.5), bill("2026-04-07", 80), bill("2026-04-20", 999), bill("2026-04-01", 50, "paga")],
    lots,
    salesGoals: [{ id: "g1", yearMonth: "2026-03", target: 5000 }, { id: "g2", yearMonth: "2026-02", target: 4000 }],
    cashSessions: [cashSession("cs-open", daysAgo(0, 8), null, 150), cashSession("cs-1", daysAgo(1, 8), daysAgo(1, 22), 100)],
    cashMovements,
    loyaltyRedemptions,
    pointsPerReal: 1.5,
    stockSearch: "",
    stockCategoryFilter: "all",
  };
}
