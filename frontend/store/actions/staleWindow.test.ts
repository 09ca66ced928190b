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

describe("a window whose memory is stale", () => {
  it.each(cases)("$name: the stored quantity is the true count, the lots follow it, every movement is there", async (c) => {
    const a = windowOf(
      (
        await openShop(fresh.db, {
          products: [{ id: ID, brand: "Brava", name: "Cerveja Lata", cost: 4, price: 10, qty: 5, lots: [{ id: "brava-1", qty: 5 }] }],
          statements: [order(2)],
        })
      ).root,
    );
    await c.before?.(a);
    const b = await openWindow();
    await c.first(a);
    const toasts = b.root.toasts.length;
    const written = await snapshot(fresh.db);
    await c.second(b);

    if (c.refused) {
      expect(b.root.toasts.slice(toasts)).toEqual([c.refused]);
      expect(await snapshot(fresh.db)).toEqual(written);
    }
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
