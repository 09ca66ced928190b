process.env.TZ = "America/Sao_Paulo";
import { describe, expect, it } from "vitest";
import { getDb, type Db } from "../../data/db";
import type { DeliveryOrder } from "../../domain/delivery";
import { snapshot } from "../../data/testing/snapshot";
import { useFreshDb } from "../../data/testing/freshDb";
import { refuseWrites } from "../../data/testing/refuseWrites";
import { expectLotsMatchQuantities, openShop, type OpenShop, type Shop } from "./testing/shop";
import type { Actions } from "./index";

useFreshDb();

type Fn = (...args: unknown[]) => Promise<unknown>;
const act = (s: OpenShop, name: keyof Actions) => s.actions[name] as unknown as Fn;

const orderRow = (id: string, code: string, items: unknown[], stockReserved = 0) =>
  `INSERT INTO delivery_orders (id, public_code, customer_name, customer_phone, payment_method, subtotal, total, items_json, stock_reserved, received_at, updated_at)
   VALUES ('${id}', '${code}', 'Ana', '11988887777', 'Pix', 50, 55, '${JSON.stringify(items)}', ${stockReserved}, '2026-12-16T12:00:00.000Z', '2026-12-16T12:00:00.000Z')`;

// Beer in two dated lots and one without expiry; the order takes 2 packs of 6 and 3 units: 15 of 20.
const shop: Shop = {
  products: [
    {
      id: "skol",
      brand: "Skol",
      name: "Lata 350ml",
      qty: 20,
      lots: [
        { id: "l-jan", qty: 8, expiryDate: "2027-01-10" },
        { id: "l-mar", qty: 8, expiryDate: "2027-03-10" },
        { id: "l-sem", qty: 4 },
      ],
    },
    { id: "gelo", brand: "Polar", name: "Gelo 5kg", qty: 1 },
  ],
  statements: [
    orderRow("o1", "004321", [
      { productId: "skol", name: "Skol Fardo 6", quantity: 2, unitsPerPresentation: 6, unitPrice: 18, total: 36 },
      { productId: "skol", name: "Skol Lata", quantity: 3, unitPrice: 3, total: 9 },
      { productId: "gelo", name: "Gelo 5kg", quantity: 1, unitPrice: 5, total: 5 },
    ]),
  ],
};

const orderOf = (s: OpenShop, id = "o1") => s.root.store.get().deliveryOrders.find((o) => o.id === id) as DeliveryOrder;
const lotsOf = (db: Db) =>
  db.select<{ id: string; qty_remaining: number }>("SELECT id, qty_remaining FROM product_lots WHERE product_id = 'skol' ORDER BY id");
const history = (db: Db) => db.select<{ status: string }>("SELECT status FROM delivery_status_history WHERE order_id = 'o1' ORDER BY created_at");
const qtys = async (db: Db) => Object.fromEntries((await db.select<{ id: string; qty: number }>("SELECT id, qty FROM products")).map((r) => [r.id, r.qty]));

describe("changeDeliveryStatus", () => {
  it("confirming takes the units from the lots, forward steps move nothing, cancelling puts them back", async () => {
    const db = await getDb();
    const s = await openShop(db, shop);
    await act(s, "changeDeliveryStatus")(orderOf(s), "confirmado");

    expect(await qtys(db)).toEqual({ skol: 5, gelo: 0 });
    // The earliest expiry first, the lot without expiry last.
    expect(await lotsOf(db)).toEqual([
      { id: "l-jan", qty_remaining: 0 },
      { id: "l-mar", qty_remaining: 1 },
      { id: "l-sem", qty_remaining: 4 },
    ]);
    const confirmed = orderOf(s);
    expect(confirmed).toMatchObject({ status: "confirmado", stockReserved: true });
    expect(confirmed.items.map((i) => i.lotAllocations)).toEqual([
      [{ lotId: "l-jan", qty: 8, expiryDate: "2027-01-10" }, { lotId: "l-mar", qty: 4, expiryDate: "2027-03-10" }],
      [{ lotId: "l-mar", qty: 3, expiryDate: "2027-03-10" }],
      [{ lotId: "gelo-lote", qty: 1, expiryDate: null }],
    ]);
    const [stored] = await db.select<{ items_json: string; stock_reserved: number }>("SELECT items_json, stock_reserved FROM delivery_orders");
    expect([JSON.parse(stored.items_json), stored.stock_reserved]).toEqual([confirmed.items, 1]);
    await expectLotsMatchQuantities(db, s.root);

    for (const step of ["separando", "pronto"]) await act(s, "changeDeliveryStatus")(orderOf(s), step);
    expect(await qtys(db)).toEqual({ skol: 5, gelo: 0 });

    await act(s, "changeDeliveryStatus")(orderOf(s), "cancelado");
    expect(await qtys(db)).toEqual({ skol: 20, gelo: 1 });
    expect(await lotsOf(db)).toEqual([
      { id: "l-jan", qty_remaining: 8 },
      { id: "l-mar", qty_remaining: 8 },
      { id: "l-sem", qty_remaining: 4 },
    ]);
    expect(orderOf(s)).toMatchObject({ status: "cancelado", stockReserved: false });
    expect(orderOf(s).items.every((i) => i.lotAllocations === undefined)).toBe(true);
    await expectLotsMatchQuantities(db, s.root);
    expect((await history(db)).map((h) => h.status)).toEqual(["confirmado", "separando", "pronto", "cancelado"]);
    expect(s.notices).toEqual(Array(4).fill(["success", "Pedido atualizado"]));
    expect(await db.select("SELECT COUNT(*) AS n FROM movements")).toEqual([{ n: 0 }]);
  });

  it("cancelling an order reserved without lot records mends the lots to the quantity", async () => {
    const db = await getDb();
    const s = await openShop(db, {
      products: [{ id: "skol", brand: "Skol", name: "Lata", qty: 5 }],
      statements: [orderRow("o1", "000001", [{ productId: "skol", name: "Skol Lata", quantity: 3, unitPrice: 3, total: 9 }], 1)],
    });
    await act(s, "changeDeliveryStatus")(orderOf(s), "cancelado");
    expect(await qtys(db)).toEqual({ skol: 8 });
    await expectLotsMatchQuantities(db, s.root);
    const notes = await db.select<{ note: string }>("SELECT note FROM product_lots WHERE product_id = 'skol' AND note IS NOT NULL");
    expect(notes).toEqual([{ note: "Devolução de pedido do delivery cancelado" }]);
  });

  it("refuses a product short by one unit and writes nothing", async () => {
    const db = await getDb();
    const s = await openShop(db, { ...shop, products: [{ ...shop.products![0], qty: 14, lots: [{ id: "l-jan", qty: 14 }] }, shop.products![1]] });
    const before = await snapshot(db);
    await act(s, "changeDeliveryStatus")(orderOf(s), "confirmado");
    expect(await snapshot(db)).toEqual(before);
    expect(orderOf(s)).toMatchObject({ status: "novo", stockReserved: false });
    expect(s.notices).toEqual([["error", "Estoque insuficiente para Skol Fardo 6"]]);
  });

  it("refuses while the lots hold less than the quantity (a count under review) and writes nothing", async () => {
    const db = await getDb();
    const s = await openShop(db, shop);
    await db.execute("UPDATE product_lots SET qty_remaining = 1 WHERE id = 'l-mar'");
    s.root.store.set((st) => ({ lots: st.lots.map((l) => (l.id === "l-mar" ? { ...l, qtyRemaining: 1 } : l)) }));
    const before = await snapshot(db);
    await act(s, "changeDeliveryStatus")(orderOf(s), "confirmado");
    expect(await snapshot(db)).toEqual(before);
    expect(s.notices).toEqual([["error", "Os lotes de Skol Fardo 6 precisam ser conferidos no inventário antes de confirmar este pedido."]]);
  });

  it("a refused history row leaves every table and memory as before, with one notice", async () => {
    const db = await getDb();
    const s = await openShop(db, shop);
    await refuseWrites("delivery_status_history");
    const before = await snapshot(db);
    const memory = s.root.store.get();
    await expect(act(s, "changeDeliveryStatus")(orderOf(s), "confirmado")).rejects.toBeDefined();
    expect(await snapshot(db)).toEqual(before);
    const after = s.root.store.get();
    expect([after.products, after.lots, after.deliveryOrders]).toEqual([memory.products, memory.lots, memory.deliveryOrders]);
    expect(s.notices).toEqual([["error", "Não foi possível salvar. Nada foi alterado."]]);
  });

  it("two confirmations pressed together reserve once", async () => {
    const db = await getDb();
    const s = await openShop(db, shop);
    const order = orderOf(s);
    await Promise.all([act(s, "changeDeliveryStatus")(order, "confirmado"), act(s, "changeDeliveryStatus")(order, "confirmado")]);
    expect(await qtys(db)).toEqual({ skol: 5, gelo: 0 });
    expect((await history(db)).map((h) => h.status)).toEqual(["confirmado"]);
  });
});

describe("the demo order and the settings", () => {
  it("simulates with the first product in stock, a six-digit code and the fee; refuses without products", async () => {
    const db = await getDb();
    const s = await openShop(db, {
      products: [
        { id: "zero", brand: "Heineken", name: "Long neck", qty: 0, price: 9 },
        { id: "skol", brand: "Skol", name: "Lata", qty: 3, price: 4.5 },
      ],
      statements: ["INSERT INTO delivery_settings (id, delivery_fee, updated_at) VALUES ('main', 6, '2026-01-01')"],
    });
    await act(s, "simulateDeliveryOrder")();
    const [demo] = s.root.store.get().deliveryOrders;
    expect(demo).toMatchObject({ customerName: "Cliente demonstração", subtotal: 4.5, deliveryFee: 6, total: 10.5, stockReserved: false });
    expect(demo.publicCode).toMatch(/^\d{6}$/);
    expect(demo.items).toEqual([{ productId: "skol", name: "Skol Lata", quantity: 1, unitsPerPresentation: 1, unitPrice: 4.5, total: 4.5 }]);
    expect(await db.select("SELECT public_code FROM delivery_orders")).toEqual([{ public_code: demo.publicCode }]);
    expect(await qtys(db)).toEqual({ zero: 0, skol: 3 });

    const empty = await openShop(db, {});
    await act(empty, "simulateDeliveryOrder")();
    expect(empty.notices).toEqual([["error", "Cadastre um produto antes de simular"]]);
    expect(await db.select("SELECT COUNT(*) AS n FROM delivery_orders")).toEqual([{ n: 0 }]);
  });

  it("never saves settings that did not load", async () => {
    const db = await getDb();
    const s = await openShop(db, {});
    s.root.store.set({ deliverySettingsLoaded: false });
    await act(s, "saveDeliverySettings")({ ...s.root.store.get().deliverySettings, enabled: true });
    expect(await db.select("SELECT COUNT(*) AS n FROM delivery_settings")).toEqual([{ n: 0 }]);
    s.root.store.set({ deliverySettingsLoaded: true });
    await act(s, "saveDeliverySettings")({ ...s.root.store.get().deliverySettings, enabled: true });
    expect(await db.select("SELECT enabled FROM delivery_settings")).toEqual([{ enabled: 1 }]);
    expect(s.notices).toEqual([["success", "Configurações do delivery salvas"]]);
  });

  it("shows the host's refusal of an iFood confirmation and leaves the order pending", async () => {
    const db = await getDb();
    const s = await openShop(db, {
      statements: ["INSERT INTO ifood_orders (id, ifood_order_id, raw_json, status, received_at) VALUES ('i1', 'abc-123', '{}', 'pendente', '2026-12-16T12:00:00.000Z')"],
    });
    const [order] = s.root.store.get().ifoodOrders;
    await act(s, "confirmIfoodOrder")(order);
    expect(s.notices).toHaveLength(1);
    expect(s.notices[0][0]).toBe("error");
    expect(s.notices[0][1]).not.toBe("");
    expect(s.root.store.get().ifoodConfirmingId).toBeNull();
    expect(await db.select("SELECT status FROM ifood_orders")).toEqual([{ status: "pendente" }]);
  });
});
