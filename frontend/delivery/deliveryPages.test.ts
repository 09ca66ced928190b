import { describe, expect, it } from "vitest";
import type { DeliveryOrder } from "../data/delivery";
import { customerInitial, deliveryCustomerFigures, deliveryCustomers } from "./deliveryCustomers";
import { deliveryReport, freeDeliverySuggestion } from "./deliveryReports";
import { cleanSlug, DELIVERY_STOREFRONT_BASE, storeLink, storeLinkWithoutScheme } from "./storefront";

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
