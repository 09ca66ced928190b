import { describe, expect, it } from "vitest";
import type { Combo, Lot, Supplier } from "../../domain/records";
import { bill, movement, product } from "../../domain/derived/testing/records";
import { comboCost, comboDiscountPct, comboMarginPct, comboRegularPrice, comboSales, combosSummary, shortItems } from "../../domain/comboFigures";
import { supplierCostComparison } from "./costComparison";
import { requestNoticeText } from "./requestNotice";
import { normalizeSupplierKey, supplierUsageByKey, usageOf, visibleSuppliers } from "./supplierUsage";
import { oneDecimal } from "../../domain/money";

const combo = (id: string, price: number, items: Combo["items"]): Combo => ({ id, name: `Combo ${id}`, price, createdAt: "", items });
const beer = product({ id: "beer", price: 5, cost: 3, qty: 10, promoPrice: 1 });
const coal = product({ id: "coal", price: 20, cost: 12, qty: 1 });
const byId = new Map([beer, coal].map((p) => [p.id, p]));

describe("combo figures", () => {
  it.each([
    ["two items", combo("a", 40, [{ productId: "beer", qty: 4 }, { productId: "coal", qty: 1 }]), 40, 24],
    ["a removed product adds 0", combo("b", 10, [{ productId: "gone", qty: 3 }, { productId: "beer", qty: 1 }]), 5, 3],
    ["no item list", { id: "c", name: "", price: 10, createdAt: "" } as unknown as Combo, 0, 0],
    ["an unreadable quantity counts 0", combo("d", 10, [{ productId: "beer", qty: Number.NaN }]), 0, 0],
  ])("%s", (_name, c, regular, cost) => {
    expect(comboRegularPrice(c, byId)).toBe(regular);
    expect(comboCost(c, byId)).toBe(cost);
  });

  it("takes a plain record as the lookup, own keys only", () => {
    const c = combo("a", 1, [{ productId: "constructor", qty: 1 }, { productId: "beer", qty: 2 }]);
    expect(comboRegularPrice(c, { beer })).toBe(10);
  });

  it.each([
    [50, 40, 20],
    [40, 50, -25],
    [0, 10, 0],
  ])("discount of %d regular at %d is %d%%", (regular, price, pct) => expect(comboDiscountPct(regular, price)).toBe(pct));

  it.each([
    [40, 24, 40],
    [0, 10, 0],
    [10, 15, -50],
  ])("margin of %d over cost %d is %d%%", (price, cost, pct) => expect(comboMarginPct(price, cost)).toBe(pct));

  it("short items: a known product below the item's quantity; a removed one never", () => {
    const c = combo("a", 1, [{ productId: "coal", qty: 2 }, { productId: "beer", qty: 10 }, { productId: "gone", qty: 99 }]);
    expect(shortItems(c, byId)).toEqual([{ productId: "coal", qty: 2 }]);
  });
});

describe("combo sales", () => {
  const line = (comboId: string | null, saleId: string | null, value: number, type = "saida") =>
    movement({ date: "2026-12-01T12:00:00.000Z", comboId, saleId, value, type });

  it("counts distinct sales per combo; lines without a sale count one each", () => {
    const sales = comboSales([
      line("a", "s1", 10), line("a", "s1", 15), // two products of one sale
      line("a", "s2", 5), line("a", "s2", 5), // the same combo twice in one sale
      line("b", null, 7), line("b", null, 3),
      line(null, "s3", 100), line("a", "s4", 50, "entrada"),
    ]);
    expect(Object.fromEntries(sales)).toEqual({ a: { count: 2, revenue: 35 }, b: { count: 2, revenue: 10 } });
  });

  it("totals include removed combos; the best seller is a listed combo, the earlier on a tie", () => {
    const list = [combo("x", 30, [{ productId: "beer", qty: 2 }]), combo("y", 30, [{ productId: "coal", qty: 2 }]), combo("z", 1, [])];
    const sales = new Map([
      ["gone", { count: 9, revenue: 90 }],
      ["x", { count: 2, revenue: 60 }],
      ["y", { count: 2, revenue: 60 }],
    ]);
    const summary = combosSummary(list, byId, sales);
    expect(summary).toMatchObject({ totalSales: 13, totalRevenue: 210, shortCombos: 1 });
    expect(summary.bestSeller?.combo.id).toBe("x");
    // x: regular 10 at 30 → −200 %; y: regular 40 at 30 → 25 %; z has no regular price.
    expect(summary.meanDiscount).toBe(-87.5);
  });

  it("no sales: no best seller; no regular price: no mean discount", () => {
    const summary = combosSummary([combo("z", 1, [])], byId, new Map());
    expect(summary.bestSeller).toBeNull();
    expect(summary.meanDiscount).toBeNull();
  });
});

const supplier = (name: string, fields: Partial<Supplier> = {}): Supplier => ({
  id: name, name, contactName: "", phone: "", email: "", document: "", address: "", paymentTerms: "", notes: "",
  active: true, createdAt: "", updatedAt: "", ...fields,
});

describe("suppliers", () => {
  it.each([
    ["  São João  ", "são joão".normalize("NFD").replace(/[\u0300-\u036f]/g, "")],
    ["DISTRIBUIDORA  ÁGUA", "distribuidora  agua"],
    [null, ""],
    [undefined, ""],
  ])("key of %j", (text, key) => expect(normalizeSupplierKey(text)).toBe(key));

  it("search by key over five fields, inactive only with the toggle", () => {
    const list = [
      supplier("São João"),
      supplier("Bebidas Sul", { contactName: "Joãozinho", active: false }),
      supplier("Norte", { document: "12.345", email: "VENDAS@norte.com" }),
    ];
    expect(visibleSuppliers(list, "sao joao", false).map((s) => s.name)).toEqual(["São João"]);
    expect(visibleSuppliers(list, "joao", false).map((s) => s.name)).toEqual(["São João"]);
    expect(visibleSuppliers(list, "joao", true).map((s) => s.name)).toEqual(["São João", "Bebidas Sul"]);
    expect(visibleSuppliers(list, "vendas@", false).map((s) => s.name)).toEqual(["Norte"]);
    expect(visibleSuppliers(list, "12.3", false).map((s) => s.name)).toEqual(["Norte"]);
    expect(visibleSuppliers(list, "   ", true)).toHaveLength(3);
  });

  it("usage by key: case and accents fold, two blanks do not match one", () => {
    const products = [
      product({ id: "1", supplier: "sao joao" }),
      product({ id: "2", supplier: "SÃO JOÃO " }),
      product({ id: "3", supplier: "São  João" }),
    ];
    const open = { ...bill("2026-12-20", 100), supplier: "São João" };
    const paid = { ...bill("2026-12-01", 50, "paga"), supplier: "são joão" };
    const table = supplierUsageByKey(products, [open, paid]);
    expect(usageOf(table, supplier("São João"))).toEqual({ products: 2, bills: 2, openValue: 100 });
    expect(usageOf(table, supplier("São  João"))).toEqual({ products: 1, bills: 0, openValue: 0 });
    expect(usageOf(table, supplier("Outro"))).toEqual({ products: 0, bills: 0, openValue: 0 });
  });
});

describe("cost comparison", () => {
  const lot = (productId: string, supplierName: string | null, cost: number, receivedAt: string): Lot => ({
    id: `${productId}${supplierName}${receivedAt}${cost}`, productId, qtyReceived: 1, qtyRemaining: 1, cost, expiryDate: null,
    supplier: supplierName, note: null, receivedAt, createdAt: receivedAt,
  });
  const products = [product({ id: "p" }), product({ id: "q" }), product({ id: "r" })];

  it("one supplier gives no row; the later lot of a key wins, the first on equal times", () => {
    const rows = supplierCostComparison(products, [
      lot("p", "Alfa", 5, "2026-12-01T10:00:00Z"),
      lot("p", " alfa ", 9, "2026-12-02T10:00:00Z"), // later: replaces 5
      lot("p", "Beta", 6, "2026-12-01T10:00:00Z"),
      lot("p", "BETA", 2, "2026-12-01T10:00:00Z"), // same time: the first stays
      lot("q", "Alfa", 1, "2026-12-01T10:00:00Z"),
      lot("q", "Alfa", 3, "2026-12-03T10:00:00Z"),
      lot("r", "", 1, "2026-12-01T10:00:00Z"),
      lot("r", "Gama", 4, "2026-12-01T10:00:00Z"),
      lot("gone", "Alfa", 1, "2026-12-01T10:00:00Z"),
      lot("gone", "Beta", 9, "2026-12-01T10:00:00Z"),
    ]);
    expect(rows).toHaveLength(1);
    expect(rows[0].product.id).toBe("p");
    expect(rows[0].suppliers.map((s) => [s.supplier, s.cost])).toEqual([["Beta", 6], ["alfa", 9]]);
    expect([rows[0].cheapest.supplier, rows[0].highest.supplier]).toEqual(["Beta", "alfa"]);
  });

  it("rows by gap, widest first, at most eight", () => {
    const many = Array.from({ length: 10 }, (_, i) => product({ id: `x${i}` }));
    const lots = many.flatMap((p, i) => [lot(p.id, "A", 1, "2026-12-01"), lot(p.id, "B", 1 + i, "2026-12-01")]);
    const rows = supplierCostComparison(many, lots);
    expect(rows.map((r) => r.product.id)).toEqual(["x9", "x8", "x7", "x6", "x5", "x4", "x3", "x2"]);
  });
});

describe("texts", () => {
  it.each([
    [{ customerName: "Ana", productName: "Gin Rangpur" }, 'Oi Ana! O produto "Gin Rangpur" que você pediu já chegou na loja 🙂'],
    [{ customerName: "", productName: "Gin" }, 'Oi! O produto "Gin" que você pediu já chegou na loja 🙂'],
    [{ customerName: null, productName: "Gin" }, 'Oi! O produto "Gin" que você pediu já chegou na loja 🙂'],
  ])("request notice %#", (request, text) => expect(requestNoticeText(request)).toBe(text));

  it.each([
    [0.5, "0,5"],
    [12.34, "12,3"],
    [2, "2,0"],
    [Number.NaN, "0,0"],
  ])("one decimal of %d", (n, text) => expect(oneDecimal(n)).toBe(text));
});
