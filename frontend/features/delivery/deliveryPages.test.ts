import { describe, expect, it } from "vitest";
import type { DeliveryOrder } from "../../domain/delivery";
import { formatCurrency } from "../../domain/money";
import { featureOn, operationFeatures, operationShown, withOperationField } from "./deliveryOperation";
import { logisticsFigures } from "./deliveryLogistics";
import { customerInitial, deliveryCustomerFigures, deliveryCustomers } from "./deliveryCustomers";
import { deliveryReport, freeDeliverySuggestion } from "./deliveryReports";
import { cleanSlug, DELIVERY_STOREFRONT_BASE, storeLink, storeLinkWithoutScheme } from "./storefront";
import { storeFields } from "./storeSettingsFields";

const order = (customerPhone: string, customerName: string, total: number, status = "entregue") =>
  ({ customerPhone, customerName, total, status }) as DeliveryOrder;

describe("the storefront link", () => {
  it.each([
    ["Minha Loja!", "minha-loja-"],
    ["adega-do-zé", "adega-do-z-"],
    ["ok-123", "ok-123"],
  ])("cleans %j to %j", (typed, slug) => expect(cleanSlug(typed)).toBe(slug));

  it("joins the https base and the slug, or the stand-in", () => {
    expect(DELIVERY_STOREFRONT_BASE).toMatch(/^https:\/\/[^/]+$/);
    expect(storeLink("minha-loja")).toBe(`${DELIVERY_STOREFRONT_BASE}/minha-loja`);
    expect(storeLink("")).toBe(`${DELIVERY_STOREFRONT_BASE}/sua-vinarel`);
    expect(storeLinkWithoutScheme("x")).toBe(`${DELIVERY_STOREFRONT_BASE.slice("https://".length)}/x`);
  });
});

describe("the delivery customers", () => {
  it("groups by phone under the newest order's name, largest total first", () => {
    const orders = [order("119", "Ana Paula", 30), order("118", "Bia", 100), order("119", "Ana", 20)];
    expect(deliveryCustomers(orders)).toEqual([
      { name: "Bia", phone: "118", orders: 1, total: 100 },
      { name: "Ana Paula", phone: "119", orders: 2, total: 50 },
    ]);
    expect(deliveryCustomerFigures(orders)).toEqual({ customers: 2, recurring: 1, perCustomer: "1,5", best: "Bia" });
    expect(deliveryCustomerFigures([])).toEqual({ customers: 0, recurring: 0, perCustomer: "0", best: "—" });
    expect([customerInitial("ana"), customerInitial("  ")]).toEqual(["A", "C"]);
  });
});

describe("the delivery results", () => {
  it("reads nothing without orders", () => {
    const r = deliveryReport([]);
    expect([r.conversion, r.cancelled, r.score]).toEqual(["0%", 0, 0]);
    expect(r.funnel.map((f) => f.width)).toEqual([4, 4, 4, 4, 4, 4]);
  });

  it("counts ten orders with five cancelled", () => {
    const orders = [...Array(5).fill(order("1", "A", 10, "cancelado")), ...Array(3).fill(order("1", "A", 10)), order("1", "A", 10, "novo"), order("1", "A", 10, "pronto")];
    const r = deliveryReport(orders);
    expect([r.conversion, r.cancelled, r.score]).toEqual(["30%", 5, 65]);
    expect(r.funnel.map((f) => [f.label, f.count, f.width])).toEqual([
      ["Novo", 1, 10],
      ["Confirmado", 0, 4],
      ["Separando", 0, 4],
      ["Pronto", 1, 10],
      ["Em entrega", 0, 4],
      ["Entregue", 3, 30],
    ]);
    expect(deliveryReport(orders.slice(4)).score).toBe(92);
  });

  it("suggests free delivery above max(50, ticket × 1.25)", () => {
    expect([freeDeliverySuggestion(0), freeDeliverySuggestion(80)]).toEqual([50, 100]);
  });
});

describe("the operation record as its inputs show it", () => {
  it.each([
    ["nothing saved", undefined, [true, false, false, false, false, false, false, false, false]],
    ["sound off, two features on", { soundAlert: false, qrMenu: true, socialPixel: true }, [false, false, false, true, false, false, false, false, true]],
    ["values that are not true", { soundAlert: "false", waiterApp: "true", tables: 1 }, [true, false, false, false, false, false, false, false, false]],
  ])("%s", (_case, operation, on) => {
    expect(operationFeatures.map((f) => featureOn(operation, f.field))).toEqual(on);
  });

  it("shows the hours, the alert limit and the payment lines until saved, and typed texts as typed", () => {
    const fields = ["openTime", "closeTime", "orderAlertMinutes", "paymentMethodsText", "printerName", "tableCount"];
    expect(fields.map((f) => operationShown({}, f))).toEqual(["09:00", "23:00", 10, "Pix\nDinheiro\nCartão na entrega", "", ""]);
    const saved = { openTime: "18:00", closeTime: "02:00", orderAlertMinutes: "25", paymentMethodsText: "", printerName: "Balcão", tableCount: 0 };
    expect(fields.map((f) => operationShown(saved, f))).toEqual(["18:00", "02:00", "25", "", "Balcão", 0]);
  });

  it("edits a copy, leaving the operation it was given alone", () => {
    const before = { soundAlert: true, printerName: "Cozinha" };
    const after = withOperationField(before, "soundAlert", false);
    expect(after).toEqual({ soundAlert: false, printerName: "Cozinha" });
    expect(before.soundAlert).toBe(true);
    expect(withOperationField(undefined, "tables", true)).toEqual({ tables: true });
  });
});

describe("the storefront's service fields as their inputs show them", () => {
  const shown = (field: string, value: unknown) => storeFields.find((f) => f.field === field)!.shown(value);
  it.each([
    ["preparationMinutes", undefined, 30],
    ["preparationMinutes", 0, 30],
    ["preparationMinutes", "0", 30],
    ["preparationMinutes", "", ""],
    ["preparationMinutes", "45", "45"],
    ["minimumOrder", undefined, 0],
    ["minimumOrder", 0, 0],
    ["deliveryFee", null, 0],
    ["deliveryFee", "7.5", "7.5"],
    ["freeDeliveryFrom", null, ""],
    ["freeDeliveryFrom", 120, 120],
    ["serviceRadiusKm", undefined, ""],
    ["storeSlug", undefined, ""],
  ])("%s of %j shows %j", (field, value, expected) => expect(shown(field, value)).toBe(expected));

  it("cleans the slug as it is typed, and only the slug", () => {
    expect(storeFields.filter((f) => f.clean).map((f) => [f.field, f.clean!("Minha Loja!")])).toEqual([["storeSlug", "minha-loja-"]]);
  });
});

describe("the logistics figures", () => {
  const route = (id: string, status: string) => ({ id, status, total: 10 }) as DeliveryOrder;
  it.each([
    ["nothing set", {}, ["30 min", "— km", formatCurrency(0)]],
    ["zeros as saved or typed", { preparationMinutes: 0, serviceRadiusKm: 0, deliveryFee: "" }, ["30 min", "— km", formatCurrency(0)]],
    ["typed texts", { preparationMinutes: "45", serviceRadiusKm: "3.5", deliveryFee: "6" }, ["45 min", "3.5 km", formatCurrency(6)]],
  ])("%s", (_case, settings, [preparation, radius, fee]) => {
    const orders = [route("a", "em_entrega"), route("b", "pronto"), route("c", "em_entrega"), route("d", "entregue")];
    expect(logisticsFigures(orders, settings)).toEqual({ inRoute: [orders[0], orders[2]], preparation, radius, fee });
  });
});
