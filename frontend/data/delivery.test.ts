import { describe, expect, it } from "vitest";
import { defaultDeliverySettings, listDeliveryOrders, loadDeliverySettings, parseJsonOr } from "./delivery";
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
