// Two windows on one database: the second one's memory is stale when it acts.
// Whatever it does, the stored quantity moves from what is stored, the lots
// follow it, and the next start finds nothing to mend.
import { afterEach, describe, expect, it } from "vitest";
import { MIGRATED_LOT_NOTE } from "../../data/lots";
import { LOT_TOLERANCE } from "../../domain/constants";
import { useFreshDb } from "../../data/testing/freshDb";
import { snapshot } from "../../data/testing/snapshot";
import { actionsFor } from "../../testing/actionHarness";
import { MemoryStorage } from "../../testing/memoryStorage";
import { startRoot, type TestRoot } from "../../testing/rootHarness";
import { salesHistory } from "../../domain/derived/salesHistory";
import type { NfeEntryRow } from "./nfeEntryActions";
import { openShop } from "./testing/shop";

const fresh = useFreshDb();

interface Window {
  root: TestRoot;
  act(name: string, ...args: unknown[]): Promise<unknown>;
}

const roots: TestRoot[] = [];
afterEach(() => {
  while (roots.length) roots.pop()!.detach();
});

function windowOf(root: TestRoot): Window {
  roots.push(root);
  const { actions } = actionsFor(root);
  const named = actions as unknown as Record<string, (...args: unknown[]) => Promise<unknown>>;
  return { root, act: (name, ...args) => named[name](...args) };
}

/** Another window opened on the same database: it loads what is stored now, then keeps it. */
async function openWindow(): Promise<Window> {
  return windowOf(await startRoot(new MemoryStorage(), { data: { seedIfEmpty: async () => undefined } }));
}

const ID = "brava";
const order = (units: number) =>
  `INSERT INTO delivery_orders (id, public_code, customer_name, customer_phone, payment_method, subtotal, total, items_json, stock_reserved, received_at, updated_at)
   VALUES ('o1', '000777', 'Ana', '11988887777', 'Pix', 30, 30,
     '${JSON.stringify([{ productId: ID, name: "Brava Cerveja Lata", quantity: units, unitPrice: 10, total: 10 * units }])}',
     0, '2026-12-16T12:00:00.000Z', '2026-12-16T12:00:00.000Z')`;

const sell = (w: Window, units: number) => w.act("registerSale", { cart: [{ productId: ID, qty: units }], payments: [{ method: "dinheiro", value: 10 * units }] });
const nfe = (w: Window, number: string, qty: number) => {
  const row: NfeEntryRow = {
    code: "", barcode: "", name: "BRAVA LATA", unit: "un", qty, unitCost: 4, matchedProductId: ID, presentationId: "", categoryId: "long_neck", price: 0,
  };
  return w.act("confirmNfeEntry", [row], number, "");
};
const orderIn = (w: Window) => w.root.store.get().deliveryOrders.find((o) => o.id === "o1")!;
const productIn = (w: Window) => w.root.store.get().products.find((p) => p.id === ID)!;
/** The first sale of the window's history, as the history screen hands it to the cancel. */
const firstSale = (w: Window) => {
  const s = w.root.store.get();
  return salesHistory(s.movements, s.salePayments).at(-1)!;
};

interface Case {
  name: string;
  /** Run by the first window before the second one opens. */
  before?: (a: Window) => Promise<unknown>;
  /** The first window's action once both are open: the second one's memory is stale after it. */
  first: (a: Window) => Promise<unknown>;
  second: (b: Window) => Promise<unknown>;
  qty: number;
  movements: Record<string, number>;
  /** The second window's refusal: nothing of it is written. */
  refused?: string;
  stored?: Record<string, unknown>;
  ajuste?: string;
}

const cases: Case[] = [
  { name: "a sale", first: (a) => sell(a, 1), second: (b) => sell(b, 1), qty: 3, movements: { saida: 2 } },
  { name: "a sale of the last units stored", first: (a) => sell(a, 1), second: (b) => sell(b, 4), qty: 0, movements: { saida: 2 } },
  {
    name: "a sale of more than is stored",
    first: (a) => sell(a, 1),
    second: (b) => sell(b, 5),
    qty: 4,
    movements: { saida: 1 },
    refused: "Estoque insuficiente para Brava Cerveja Lata",
  },
  {
    name: "a cancellation",
    before: (a) => sell(a, 2),
    first: (a) => sell(a, 1),
    second: (b) => b.act("cancelSale", firstSale(b), ""),
    qty: 4,
    movements: { saida: 1 },
  },
  {
    name: "a cancellation the other window made already",
    before: (a) => sell(a, 2),
    first: (a) => a.act("cancelSale", firstSale(a), ""),
    second: (b) => b.act("cancelSale", firstSale(b), ""),
    qty: 5,
    movements: {},
    refused: "Essa venda já foi cancelada.",
  },
  {
    name: "a stock entry with an expiry day, after a price change",
    first: async (a) => {
      await sell(a, 1);
      await a.act("bulkAdjustPrice", [ID], 2, "fixed");
    },
    second: (b) => b.act("registerStockEntry", { productId: ID, qty: 3, expiryDate: "2027-05-01" }),
    qty: 7,
    movements: { saida: 1, entrada: 1 },
    stored: { price: 12, cost: 6, expiry_date: "2027-05-01" },
  },
  {
    name: "a batch entry",
    first: (a) => sell(a, 1),
    second: (b) => b.act("registerBatchEntry", [{ productId: ID, qty: 2, expiryDate: null }], "Sul"),
    qty: 6,
    movements: { saida: 1, entrada: 1 },
    stored: { supplier: "Sul" },
  },
  {
    name: "an inventory count",
    first: (a) => sell(a, 1),
    second: (b) => b.act("saveInventory", { [ID]: { qty: 3, reason: "Quebra" } }),
    qty: 3,
    movements: { saida: 1, ajuste: 1 },
    ajuste: "Inventário físico · -1 un · Motivo: Quebra",
  },
  {
    name: "a count equal to what is stored",
    first: (a) => sell(a, 1),
    second: (b) => b.act("saveInventory", { [ID]: { qty: 4, reason: "" } }),
    qty: 4,
    movements: { saida: 1 },
  },
  {
    name: "a loss",
    first: (a) => sell(a, 1),
    second: (b) => b.act("registerLoss", { productId: ID, qty: 2, reason: "Quebra" }),
    qty: 2,
    movements: { saida: 1, perda: 1 },
  },
  {
    name: "a loss of more than is stored",
    first: (a) => sell(a, 1),
    second: (b) => b.act("registerLoss", { productId: ID, qty: 5, reason: "Quebra" }),
    qty: 4,
    movements: { saida: 1 },
    refused: "Confira a quantidade da perda",
  },
  { name: "an NF-e entry", first: (a) => sell(a, 1), second: (b) => nfe(b, "200", 6), qty: 10, movements: { saida: 1, entrada: 1 } },
  {
    name: "the same NF-e entered from both windows",
    first: (a) => nfe(a, "100", 6),
    second: (b) => nfe(b, "100", 6),
    qty: 11,
    movements: { entrada: 1 },
    refused: "A NF-e #100 já foi lançada no estoque",
  },
  {
    name: "a delivery confirmation",
    first: (a) => sell(a, 1),
    second: (b) => b.act("changeDeliveryStatus", orderIn(b), "confirmado"),
    qty: 2,
    movements: { saida: 1 },
    stored: { reserved: 1 },
  },
  {
    name: "a delivery confirmed in the other window already",
    first: (a) => a.act("changeDeliveryStatus", orderIn(a), "confirmado"),
    second: (b) => b.act("changeDeliveryStatus", orderIn(b), "confirmado"),
    qty: 3,
    movements: {},
    stored: { reserved: 1 },
  },
  {
    name: "a delivery cancellation",
    before: (a) => a.act("changeDeliveryStatus", orderIn(a), "confirmado"),
    first: (a) => sell(a, 1),
    second: (b) => b.act("changeDeliveryStatus", orderIn(b), "cancelado"),
    qty: 4,
    movements: { saida: 1 },
    stored: { reserved: 0 },
  },
  {
    name: "a delivery cancelled in the other window already",
    before: (a) => a.act("changeDeliveryStatus", orderIn(a), "confirmado"),
    first: (a) => a.act("changeDeliveryStatus", orderIn(a), "cancelado"),
    second: (b) => b.act("changeDeliveryStatus", orderIn(b), "cancelado"),
    qty: 5,
    movements: {},
    refused: "Esse pedido já foi cancelado.",
    stored: { reserved: 0 },
  },
  { name: "a bulk quantity adjustment", first: (a) => sell(a, 1), second: (b) => b.act("bulkAdjustQty", [ID], 2), qty: 6, movements: { saida: 1 } },
  { name: "a bulk adjustment below zero", first: (a) => sell(a, 1), second: (b) => b.act("bulkAdjustQty", [ID], -5), qty: 0, movements: { saida: 1 } },
  {
    name: "a product edit that leaves the quantity alone",
    first: (a) => sell(a, 1),
    second: (b) => b.act("saveProduct", { ...productIn(b), price: 11 }),
    qty: 4,
    movements: { saida: 1 },
    stored: { price: 11 },
  },
];

interface StalePlay {
  before?: (a: Window) => Promise<unknown>;
  first: (a: Window) => Promise<unknown>;
  second: (b: Window) => Promise<unknown>;
  refused?: string;
}

/**
 * The shop of one beer (and Ana, and a delivery order of 2): the first window
 * runs `before`, the second one opens, the first acts, then the stale second;
 * a refusal is its only notice and leaves every table as it was.
 */
async function playStale(c: StalePlay): Promise<{ a: Window; b: Window }> {
  const a = windowOf(
    (
      await openShop(fresh.db, {
        products: [{ id: ID, brand: "Brava", name: "Cerveja Lata", cost: 4, price: 10, qty: 5, lots: [{ id: "brava-1", qty: 5 }] }],
        customers: [{ id: "ana", name: "Ana" }],
        statements: [order(2)],
      })
    ).root,
  );
  await c.before?.(a);
  const b = await openWindow();
  await b.root.ctx.secondBatch();
  await c.first(a);
  const toasts = b.root.toasts.length;
  const written = await snapshot(fresh.db);
  await c.second(b);
  if (c.refused) {
    expect(b.root.toasts.slice(toasts)).toEqual([c.refused]);
    expect(await snapshot(fresh.db)).toEqual(written);
  }
  return { a, b };
}

describe("a window whose memory is stale", () => {
  it.each(cases)("$name: the stored quantity is the true count, the lots follow it, every movement is there", async (c) => {
    const { b } = await playStale(c);
    const stored = await fresh.row<{ qty: number; lots: number | null }>(
      `SELECT qty, (SELECT SUM(qty_remaining) FROM product_lots WHERE product_id = $1 AND qty_remaining > 0) AS lots FROM products WHERE id = $1`,
      [ID],
    );
    expect(stored.qty).toBeCloseTo(c.qty, 9);
    expect(Math.abs(Number(stored.lots ?? 0) - stored.qty)).toBeLessThanOrEqual(LOT_TOLERANCE);
    const types = await fresh.rows<{ type: string; n: number }>("SELECT type, COUNT(*) AS n FROM movements GROUP BY type");
    expect(Object.fromEntries(types.map((t) => [t.type, t.n]))).toEqual(c.movements);
    if (c.ajuste) expect(await fresh.row("SELECT qty, description FROM movements WHERE type = 'ajuste'")).toEqual({ qty: -1, description: c.ajuste });
    if (c.stored) {
      const { reserved, ...columns } = c.stored;
      if (Object.keys(columns).length) expect(await fresh.row(`SELECT ${Object.keys(columns).join(", ")} FROM products WHERE id = $1`, [ID])).toEqual(columns);
      if (reserved !== undefined) expect(await fresh.row("SELECT stock_reserved FROM delivery_orders WHERE id = 'o1'")).toEqual({ stock_reserved: reserved });
    }
    if (!c.refused) {
      // The window that acted holds what its transaction read.
      const s = b.root.store.get();
      expect(productIn(b).qty).toBeCloseTo(stored.qty, 9);
      const inLots = s.lots.filter((l) => l.productId === ID).reduce((sum, l) => sum + l.qtyRemaining, 0);
      expect(inLots).toBeCloseTo(stored.qty, 9);
    }

    // The next start has no gap to cover.
    const next = await openWindow();
    expect(productIn(next).qty).toBeCloseTo(c.qty, 9);
    expect(await fresh.count("product_lots", "note = $1", [MIGRATED_LOT_NOTE])).toBe(0);
  });
});

describe("two windows selling at the same moment", () => {
  it("takes the units once: the sale that commits second reads what the first left and is refused", async () => {
    const a = windowOf(
      (await openShop(fresh.db, { products: [{ id: ID, brand: "Brava", name: "Cerveja Lata", cost: 4, price: 10, qty: 5, lots: [{ id: "brava-1", qty: 5 }] }] }))
        .root,
    );
    const b = await openWindow();
    const sales = await Promise.all([sell(a, 3), sell(b, 3)]);
    expect(sales.filter(Boolean)).toHaveLength(1);
    expect([...a.root.toasts, ...b.root.toasts]).toContain("Estoque insuficiente para Brava Cerveja Lata");
    const stored = await fresh.row<{ qty: number; lots: number }>(
      "SELECT qty, (SELECT SUM(qty_remaining) FROM product_lots WHERE product_id = $1) AS lots FROM products WHERE id = $1",
      [ID],
    );
    expect(stored).toEqual({ qty: 2, lots: 2 });
    expect(await fresh.count("movements", "type = 'saida'")).toBe(1);
  });
});

const ANA = "ana";
const billIn = (w: Window) => w.root.store.get().bills.find((b) => b.description === "Aluguel")!;
const quoteIn = (w: Window) => w.root.store.get().quotes[0];
const sellTo = (w: Window, value: number, method: string) =>
  w.act("registerSale", { cart: [{ productId: ID, qty: 1, price: value }], payments: [{ method, value }], customerId: ANA });

interface StoredCase {
  name: string;
  before?: (a: Window) => Promise<unknown>;
  first: (a: Window) => Promise<unknown>;
  second: (b: Window) => Promise<unknown>;
  /** The second window's refusal; nothing of it is written. */
  refused?: string;
  /** A query and the rows it answers afterwards. */
  stored: [string, unknown[]];
  /** What the second window's memory holds afterwards. */
  memory?: (b: Window) => unknown;
  remembered?: unknown;
}

const storedCases: StoredCase[] = [
  {
    name: "a bill paid in both windows",
    before: (a) => a.act("createBill", { description: "Aluguel", value: 1500, dueDate: "2027-01-05", recurring: true }),
    first: (a) => a.act("payBill", billIn(a)),
    second: (b) => b.act("payBill", billIn(b)),
    refused: "Essa conta já foi paga.",
    stored: [
      "SELECT (SELECT COUNT(*) FROM movements WHERE type = 'despesa') AS expenses, (SELECT COUNT(*) FROM bills WHERE status = 'aberta') AS open, (SELECT COUNT(*) FROM bills) AS bills",
      [{ expenses: 1, open: 1, bills: 2 }],
    ],
    memory: (b) => b.root.store.get().bills.find((bill) => bill.dueDate === "2027-01-05")?.status,
    remembered: "paga",
  },
  {
    name: "a quote converted in both windows",
    before: (a) => a.act("saveQuote", [{ productId: ID, qty: 2 }], null, null, "Bruno", null, 7),
    first: (a) => a.act("convertQuote", quoteIn(a), [{ method: "dinheiro", value: 20 }]),
    second: (b) => b.act("convertQuote", quoteIn(b), [{ method: "dinheiro", value: 20 }]),
    refused: "Esse orçamento já foi convertido.",
    stored: [
      "SELECT (SELECT COUNT(*) FROM movements WHERE type = 'saida') AS lines, (SELECT qty FROM products) AS qty, (SELECT status FROM quotes) AS status",
      [{ lines: 1, qty: 3, status: "convertido" }],
    ],
    memory: (b) => quoteIn(b).status,
    remembered: "convertido",
  },
  {
    name: "a quote cancelled in one window and converted in the other",
    before: (a) => a.act("saveQuote", [{ productId: ID, qty: 2 }], null, null, "Bruno", null, 7),
    first: (a) => a.act("cancelQuote", quoteIn(a).id),
    second: (b) => b.act("convertQuote", quoteIn(b), [{ method: "dinheiro", value: 20 }]),
    refused: "Esse orçamento foi cancelado.",
    stored: ["SELECT (SELECT COUNT(*) FROM movements) AS lines, (SELECT status FROM quotes) AS status", [{ lines: 0, status: "cancelado" }]],
  },
  {
    name: "the drawer opened in both windows",
    first: (a) => a.act("openCash", 100, "Ana"),
    second: (b) => b.act("openCash", 50, "Bia"),
    refused: "Já existe um caixa aberto",
    stored: ["SELECT opening_amount FROM cash_sessions WHERE closed_at IS NULL", [{ opening_amount: 100 }]],
    memory: (b) => b.root.store.get().cashSessions.map((c) => c.openingAmount),
    remembered: [100],
  },
  {
    name: "the drawer closed in both windows",
    before: (a) => a.act("openCash", 100, "Ana"),
    first: (a) => a.act("closeCash", 90, "falta"),
    second: (b) => b.act("closeCash", 70, "sobra"),
    refused: "Esse caixa já foi fechado.",
    stored: ["SELECT counted_amount, instr(notes, 'sobra') AS second FROM cash_sessions", [{ counted_amount: 90, second: 0 }]],
    memory: (b) => b.root.store.get().cashSessions.map((c) => c.countedAmount),
    remembered: [90],
  },
  {
    name: "a withdrawal from the drawer the other window closed",
    before: (a) => a.act("openCash", 100, "Ana"),
    first: (a) => a.act("closeCash", 100, ""),
    second: (b) => b.act("registerCashMovement", "sangria", 30, "troco"),
    refused: "Esse caixa já foi fechado.",
    stored: ["SELECT COUNT(*) AS n FROM cash_movements", [{ n: 0 }]],
  },
  {
    name: "an NF-e entered after the other window changed the price",
    first: (a) => a.act("bulkAdjustPrice", [ID], 2, "fixed"),
    second: (b) => nfe(b, "300", 6),
    stored: ["SELECT cost, price, qty FROM products", [{ cost: 4, price: 12, qty: 11 }]],
    memory: (b) => [productIn(b).cost, productIn(b).price],
    remembered: [4, 12],
  },
  {
    name: "a bulk +10 % after the other window changed the prices",
    first: (a) => a.act("bulkAdjustPrice", [ID], 2, "fixed"),
    second: (b) => b.act("bulkAdjustPrice", [ID], 10, "pct"),
    stored: ["SELECT cost, price FROM products", [{ cost: 6.6, price: 13.2 }]],
    memory: (b) => [productIn(b).cost, productIn(b).price],
    remembered: [6.6, 13.2],
  },
  {
    name: "a sale cancelled in both windows",
    before: (a) => sell(a, 2),
    first: (a) => a.act("cancelSale", firstSale(a), ""),
    second: (b) => b.act("cancelSale", firstSale(b), ""),
    refused: "Essa venda já foi cancelada.",
    stored: ["SELECT (SELECT COUNT(*) FROM cancelled_sales) AS cancelled, (SELECT qty FROM products) AS qty", [{ cancelled: 1, qty: 5 }]],
  },
  {
    name: "a delivery order confirmed after the other window cancelled it",
    first: (a) => a.act("changeDeliveryStatus", orderIn(a), "cancelado"),
    second: (b) => b.act("changeDeliveryStatus", orderIn(b), "confirmado"),
    refused: "Esse pedido já foi cancelado.",
    stored: ["SELECT status, stock_reserved, (SELECT qty FROM products) AS qty FROM delivery_orders", [{ status: "cancelado", stock_reserved: 0, qty: 5 }]],
    memory: (b) => orderIn(b).status,
    remembered: "cancelado",
  },
  {
    name: "a delivery order cancelled after the other window delivered it",
    first: async (a) => {
      await a.act("changeDeliveryStatus", orderIn(a), "confirmado");
      await a.act("changeDeliveryStatus", orderIn(a), "entregue");
    },
    second: (b) => b.act("changeDeliveryStatus", orderIn(b), "cancelado"),
    refused: "Esse pedido já foi entregue.",
    stored: ["SELECT status, stock_reserved, (SELECT qty FROM products) AS qty FROM delivery_orders", [{ status: "entregue", stock_reserved: 1, qty: 3 }]],
    memory: (b) => productIn(b).qty,
    remembered: 3,
  },
  {
    name: "a count confirmed against a quantity the other window has since sold from",
    first: (a) => sell(a, 2),
    second: (b) => b.act("saveInventory", { [ID]: { qty: 4, reason: "Quebra", shown: 5 } }),
    refused: "O estoque mudou desde a contagem. Confira as quantidades do sistema e confirme de novo.",
    stored: ["SELECT (SELECT COUNT(*) FROM movements WHERE type = 'ajuste') AS adjustments, (SELECT qty FROM products) AS qty", [{ adjustments: 0, qty: 3 }]],
    memory: (b) => productIn(b).qty,
    remembered: 3,
  },
  {
    name: "a fiado payment received in both windows",
    before: (a) => sellTo(a, 100, "fiado"),
    first: (a) => a.act("receiveFiadoPayment", ANA, 100, ""),
    second: (b) => b.act("receiveFiadoPayment", ANA, 100, ""),
    refused: "O fiado de Ana mudou em outra janela: a dívida agora é R$\u00a00,00. Confira o valor e registre de novo.",
    stored: ["SELECT SUM(value) AS paid, COUNT(*) AS n FROM customer_payments", [{ paid: 100, n: 1 }]],
    memory: (b) => b.root.store.get().customerPayments.length,
    remembered: 1,
  },
  {
    name: "points redeemed in both windows",
    before: (a) => sellTo(a, 100, "dinheiro"),
    first: (a) => a.act("redeemPoints", ANA, 100, 5, ""),
    second: (b) => b.act("redeemPoints", ANA, 100, 5, ""),
    refused: "O cliente só tem 0 pontos disponíveis.",
    stored: ["SELECT SUM(points) AS points FROM loyalty_redemptions", [{ points: 100 }]],
    memory: (b) => b.root.store.get().loyaltyRedemptions.length,
    remembered: 1,
  },
];

describe("a window whose memory is stale decides on what is stored", () => {
  it.each(storedCases)("$name", async (c) => {
    const { b } = await playStale(c);
    expect(await fresh.rows(c.stored[0])).toEqual(c.stored[1]);
    if (c.memory) expect(c.memory(b)).toEqual(c.remembered);
  });
});

describe("a count refused for a moved stock", () => {
  it("is taken once confirmed again against the quantity now shown", async () => {
    const a = windowOf(
      (await openShop(fresh.db, { products: [{ id: ID, brand: "Brava", name: "Cerveja Lata", cost: 4, price: 10, qty: 5, lots: [{ id: "brava-1", qty: 5 }] }] }))
        .root,
    );
    const b = await openWindow();
    await sell(a, 2);
    expect(await b.act("saveInventory", { [ID]: { qty: 4, reason: "Quebra", shown: 5 } })).toBe(false);
    expect(await b.act("saveInventory", { [ID]: { qty: 4, reason: "Sobra", shown: productIn(b).qty } })).toBe(true);
    expect(await fresh.rows("SELECT qty, description FROM movements WHERE type = 'ajuste'")).toEqual([
      { qty: 1, description: "Inventário físico · +1 un · Motivo: Sobra" },
    ]);
  });
});
