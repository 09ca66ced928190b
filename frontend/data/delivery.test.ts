import { describe, expect, it } from "vitest";
import { insertDeliveryOrder, listDeliveryOrders, loadDeliverySettings, parseJsonOr, updateDeliveryOrderStatus, upsertDeliverySettings } from "./delivery";
import { defaultDeliverySettings } from "../domain/delivery";
import { useFreshDb } from "./testing/freshDb";

const fresh = useFreshDb();

describe("parseJsonOr", () => {
  it.each([
    ['{"a":1}', {}, { a: 1 }],
    ["{", [], []],
    [null, {}, null],
    ["", [], []],
  ])("reads %j", (text, fallback, expected) => {
    expect(parseJsonOr(text, fallback)).toEqual(expected);
  });
});

describe("delivery reads", () => {
  it("answers the full defaults without a settings row", async () => {
    expect(await loadDeliverySettings()).toEqual(defaultDeliverySettings());
    expect(defaultDeliverySettings()).toMatchObject({
      enabled: false,
      storeSlug: "",
      preparationMinutes: 30,
      acceptDelivery: true,
      acceptPickup: true,
      paymentMethods: ["Pix", "Dinheiro", "Cartão na entrega"],
      allowScheduling: true,
      openingHours: {},
      operation: {},
    });
  });

  it("reads a stored row by its rules, unparsable JSON as the defaults", async () => {
    await fresh.db.execute(
      `INSERT INTO delivery_settings (id, enabled, store_slug, whatsapp, delivery_fee, minimum_order, preparation_minutes,
         opening_hours_json, accept_delivery, accept_pickup, updated_at, payment_methods_json, neighborhoods_json, allow_scheduling, operation_json)
       VALUES ('main', 1, NULL, '11988887777', 7.5, 30, 0, '{', 0, 1, '2026-01-01', 'x', '[{"name":"Centro"}]', 0, '{"openTime":"10:00"}')`,
    );
    expect(await loadDeliverySettings()).toMatchObject({
      enabled: true,
      storeSlug: "",
      whatsapp: "11988887777",
      deliveryFee: 7.5,
      minimumOrder: 30,
      freeDeliveryFrom: null,
      preparationMinutes: 30,
      openingHours: {},
      acceptDelivery: false,
      acceptPickup: true,
      paymentMethods: ["Pix", "Dinheiro", "Cartão na entrega"],
      neighborhoods: [{ name: "Centro" }],
      allowScheduling: false,
      operation: { openTime: "10:00" },
    });
  });

  it("lists orders newest first, with bad items as none and a NULL address as null", async () => {
    const insert = (id: string, code: string, receivedAt: string, address: string | null, items: string) =>
      fresh.db.execute(
        `INSERT INTO delivery_orders (id, public_code, customer_name, customer_phone, address_json, payment_method, subtotal, total, items_json, stock_reserved, received_at, updated_at)
         VALUES ($1, $2, 'Ana', '119', $3, 'Pix', 10, 12, $4, 1, $5, $5)`,
        [id, code, address, items, receivedAt],
      );
    await insert("d1", "000123", "2026-05-01T10:00:00.000Z", null, "não é json");
    await insert("d2", "000456", "2026-05-02T10:00:00.000Z", '{"street":"Rua A","number":"1"}', '[{"productId":"p","name":"Skol","quantity":2,"unitPrice":5,"total":10}]');
    const [newest, oldest] = await listDeliveryOrders();
    expect(newest).toMatchObject({ id: "d2", publicCode: "000456", address: { street: "Rua A", number: "1" }, stockReserved: true, source: "local", status: "novo", fulfillment: "delivery" });
    expect(newest.items).toEqual([{ productId: "p", name: "Skol", quantity: 2, unitPrice: 5, total: 10 }]);
    expect(oldest).toMatchObject({ id: "d1", address: null, items: [], deliveryFee: 0, discount: 0, notes: null });
  });
});

describe("delivery writes", () => {
  const order = {
    id: "o1",
    publicCode: "004321",
    customerName: "Ana",
    customerPhone: "11988887777",
    paymentMethod: "Pix",
    subtotal: 20,
    total: 25,
    deliveryFee: 5,
    items: [{ productId: "skol", name: "Skol Lata", quantity: 2, unitsPerPresentation: 6, unitPrice: 10, total: 20 }],
    receivedAt: "2026-12-16T12:00:00.000Z",
  };

  it("stores a new order with the defaults and reads it back with its code as written", async () => {
    await fresh.db.execute("DELETE FROM delivery_orders");
    await insertDeliveryOrder({ ...order, notes: "", changeFor: null });
    const [row] = await fresh.db.select("SELECT public_code, typeof(public_code) AS kind, address_json, notes, discount FROM delivery_orders");
    expect(row).toEqual({ public_code: "004321", kind: "text", address_json: "{}", notes: null, discount: 0 });
    expect(await listDeliveryOrders()).toEqual([
      expect.objectContaining({ ...order, source: "local", status: "novo", fulfillment: "delivery", address: {}, stockReserved: false, updatedAt: order.receivedAt }),
    ]);
  });

  it("changes the status with one history row, keeps the reservation flag when none is given, and replaces the items only when given", async () => {
    await fresh.db.execute("DELETE FROM delivery_orders");
    await fresh.db.execute("DELETE FROM delivery_status_history");
    await insertDeliveryOrder(order);
    const allocated = [{ ...order.items[0], lotAllocations: [{ lotId: "l1", qty: 12, expiryDate: null }] }];
    const confirmedAt = await updateDeliveryOrderStatus("o1", "confirmado", true, allocated);
    await updateDeliveryOrderStatus("o1", "separando");
    const [stored] = await listDeliveryOrders();
    expect(stored).toMatchObject({ status: "separando", stockReserved: true, items: allocated });
    const history = await fresh.db.select<{ order_id: string; status: string; created_at: string }>(
      "SELECT order_id, status, created_at FROM delivery_status_history ORDER BY created_at, status",
    );
    expect(history.map((h) => [h.order_id, h.status])).toEqual([["o1", "confirmado"], ["o1", "separando"]]);
    expect(history[0].created_at).toBe(confirmedAt);
  });

  it("saves the settings row with the form's coercions, and a second save updates it", async () => {
    await fresh.db.execute("DELETE FROM delivery_settings");
    const form = {
      ...defaultDeliverySettings(),
      enabled: true,
      storeSlug: "minha-loja",
      deliveryFee: "abc",
      minimumOrder: "30",
      freeDeliveryFrom: "0",
      serviceRadiusKm: "",
      preparationMinutes: "0",
      operation: { soundAlert: false, financialPin: "hash" },
    };
    await upsertDeliverySettings(form);
    const [row] = await fresh.db.select("SELECT * FROM delivery_settings");
    expect(row).toMatchObject({
      id: "main",
      enabled: 1,
      store_slug: "minha-loja",
      whatsapp: null,
      delivery_fee: 0,
      minimum_order: 30,
      free_delivery_from: null,
      service_radius_km: null,
      preparation_minutes: 30,
      accept_delivery: 1,
      payment_methods_json: '["Pix","Dinheiro","Cartão na entrega"]',
      operation_json: '{"soundAlert":false,"financialPin":"hash"}',
    });
    await upsertDeliverySettings({ ...form, enabled: false, deliveryFee: "7.5", freeDeliveryFrom: 80 });
    expect(await fresh.db.select("SELECT COUNT(*) AS n FROM delivery_settings")).toEqual([{ n: 1 }]);
    expect(await loadDeliverySettings()).toMatchObject({ enabled: false, deliveryFee: 7.5, freeDeliveryFrom: 80, preparationMinutes: 30 });
  });
});
