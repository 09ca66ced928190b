// The stock panels' rules: lots by expiry, the detail's figures, the purchase
// queue's groups and suggestions, the promotions list, the physical count and
// the legacy pack review's proposal.
process.env.TZ = "America/Sao_Paulo";
import { describe, expect, it } from "vitest";
import type { Lot, Movement, Product, ProductPackage } from "../../domain/records";
import { MemoryStorage } from "../../testing/memoryStorage";
import { inventoryDraftKey, readInventoryDraft, writeInventoryDraft } from "./inventoryDraft";
import {
  countDifference,
  countFromPacks,
  countingPack,
  countedQty,
  countsToSave,
  countSummary,
  differenceText,
  draftAfterConfirm,
  inventoryRows,
} from "./inventoryCount";
import { legacySplit, proposedUnits } from "./legacyPacks";
import { activeLotRows, lotSupplier } from "./lotRows";
import { instantDay, panelLabel } from "./panelTexts";
import { detailMovements, detailSummary } from "./productDetailFigures";
import { newestLimits, newestMovements } from "../../domain/derived/stockIndicators";
import { promotionRows, promotionSummary } from "./promotionRows";
import { newQueueItem, queueGroups, queuedCountText, suggestionLines } from "./purchasePlanning";
import { queueWith } from "./stockPreferences";
import { formatPanelQty } from "../../domain/money";

const product = (id: string, fields: Partial<Product> = {}): Product => ({
  id, name: id, brand: "", categoryId: "long_neck", cost: 4, price: 10, qty: 10, unit: "un", photo: null, expiryDate: null,
  barcode: null, volumeMl: null, minStock: null, supplier: null, promoPrice: null, promoStartsAt: null, promoEndsAt: null,
  quantityPromoQty: null, quantityPromoPrice: null, quantityPromoStartsAt: null, quantityPromoEndsAt: null,
  archived: false, archivedAt: null, ...fields,
});
const pack = (units: number, fields: Partial<ProductPackage> = {}): ProductPackage => ({
  id: `pk${units}`, productId: "p", name: `Fardo com ${units}`, unitsPerPresentation: units, price: null, barcode: null,
  active: true, promoPrice: null, promoStartsAt: null, promoEndsAt: null, ...fields,
});
const lot = (id: string, productId: string, fields: Partial<Lot> = {}): Lot => ({
  id, productId, qtyReceived: 10, qtyRemaining: 10, cost: 4, expiryDate: null, supplier: null, note: null,
  receivedAt: "2026-03-01T15:00:00.000Z", createdAt: "2026-03-01T15:00:00.000Z", ...fields,
});

describe("texts", () => {
  it.each([
    [{ brand: "Skol", name: "Lata " }, "Skol Lata"],
    [{ brand: "", name: " Lata" }, "Lata"],
    [{ brand: "", name: "" }, "Produto"],
    [{ brand: "  ", name: " " }, "Produto"],
  ])("labels %j as %j", (p, text) => expect(panelLabel(p)).toBe(text));

  it.each([
    [2.6, "kg", "2,6"],
    [1.23456, "L", "1,235"],
    [1234.5, " Litro ", "1.234,5"],
    [2.6, "un", "3"],
    [2.6, "cx", "3"],
  ])("shows %d %j as %j", (qty, unit, text) => expect(formatPanelQty(qty, unit)).toBe(text));

  it("shows an instant as its local day (a late evening in São Paulo stays that day), missing ones as —", () => {
    expect(instantDay("2026-03-10T02:30:00.000Z")).toBe("09/03/2026");
    expect(instantDay(null)).toBe("—");
    expect(instantDay("não é data")).toBe("—");
  });
});

describe("lots", () => {
  it("lists the open lots of the listed products by expiry, none last, equal keys in their order", () => {
    const a = product("a", { supplier: "Ambev" });
    const b = product("b");
    const lots = new Map([
      ["a", [lot("a1", "a"), lot("a2", "a", { expiryDate: "2026-05-01" }), lot("a0", "a", { qtyRemaining: 0, expiryDate: "2026-01-01" })]],
      ["b", [lot("b1", "b", { expiryDate: "2026-04-01", supplier: "Coca" }), lot("b2", "b"), lot("b3", "b", { expiryDate: "9999-12-31" })]],
      ["archived", [lot("x", "archived", { expiryDate: "2026-01-01" })]],
    ]);
    expect(activeLotRows([a, b], lots).map((r) => r.lot.id)).toEqual(["b1", "a2", "a1", "b2", "b3"]);
    expect([lotSupplier(lots.get("b")![0], b), lotSupplier(lots.get("a")![0], a), lotSupplier(lots.get("b")![1], b)]).toEqual([
      "Coca", "Ambev", "Fornecedor não informado",
    ]);
  });
});

describe("the product detail", () => {
  it.each([
    [{ qty: 12, cost: 2.5, price: 4, unit: "" }, { daysUntilEmpty: 3.2 }, { stock: "12 un", invested: 30, margin: 37.5, coverage: "4 dias" }],
    [{ qty: 0, cost: 5, price: 0, unit: "kg" }, { daysUntilEmpty: -1 }, { stock: "0 kg", invested: 0, margin: 0, coverage: "0 dias" }],
    [{ qty: 3, cost: 6, price: 9 }, { daysUntilEmpty: null }, { stock: "3 un", invested: 18, margin: 33.3, coverage: "Sem histórico" }],
  ])("sums up %j with forecast %j", (fields, forecast, expected) => {
    const f = { sold14d: 0, daily: 0, suggestedQty: 0, ...forecast };
    expect(detailSummary(product("p", fields), f)).toEqual(expected);
  });

  it("lists the product's 20 newest movements; a quantity of 0 or below (a negative adjustment) shows —", () => {
    const move = (i: number, fields: Partial<Movement> = {}) =>
      ({ id: `m${i}`, type: "saida", productId: "p", qty: 1, description: null, date: "2026-03-10T15:00:00.000Z", ...fields }) as Movement;
    const movements = [
      move(0, { type: "ajuste", qty: -2, description: "Inventário físico · -2 un" }),
      move(1, { type: "perda", qty: 1, description: "  " }),
      move(2, { productId: "other" }),
      move(3, { type: "transferencia", qty: 0 }),
      ...Array.from({ length: 30 }, (_, i) => move(10 + i)),
    ];
    const lines = detailMovements(newestMovements(movements, (m) => m.productId === "p", newestLimits.product, true).rows);
    expect(lines).toHaveLength(20);
    expect(lines.slice(0, 3)).toEqual([
      { id: "m0", type: "Ajuste", description: "Inventário físico · -2 un", qty: "—", date: "10/03/2026" },
      { id: "m1", type: "Perda", description: "Movimentação de estoque", qty: "1 un", date: "10/03/2026" },
      { id: "m3", type: "transferencia", description: "Movimentação de estoque", qty: "—", date: "10/03/2026" },
    ]);
    expect(lines.at(-1)?.id).toBe("m26");
  });
});

describe("the purchase queue", () => {
  const item = (productId: string, qty: number, supplier = "") => ({ productId, qty, supplier, createdAt: "2026-03-10T12:00:00.000Z" });

  it("groups by the item's supplier, else the product's, else 'Sem fornecedor', in first-item order, with estimates", () => {
    const products = [product("a", { supplier: "Ambev", cost: 3 }), product("b", { cost: 10 }), product("c", { supplier: "Ambev", cost: 2 })];
    const groups = queueGroups([item("b", 2), item("a", 4), item("c", 5, "Atacadão"), item("gone", 9), item("c", 1)], products);
    expect(groups.map((g) => [g.supplier, g.lines.map((l) => [l.product.id, l.estimate]), g.total])).toEqual([
      ["Sem fornecedor", [["b", 20]], 20],
      ["Ambev", [["a", 12], ["c", 2]], 14],
      ["Atacadão", [["c", 10]], 10],
    ]);
  });

  it("keeps an archived product's item stored while neither showing nor counting it", () => {
    const listed = [product("a")];
    const queue = queueWith([item("archived", 3), item("a", 1)], item("a", 2));
    const shown = queueGroups(queue, listed).flatMap((g) => g.lines);
    expect(shown.map((l) => l.item)).toEqual([item("a", 2)]);
    expect(queuedCountText(shown.length)).toBe("1 item em compra");
    expect(queue.map((q) => q.productId)).toEqual(["archived", "a"]);
    expect(queuedCountText(2)).toBe("2 itens em compra");
  });

  it("suggests max(1, ceil(suggestedQty, else suggestion, else 0)) with its reason, and marks what is queued", () => {
    const products = [product("a"), product("b"), product("c", { supplier: "Ambev" })];
    const lines = suggestionLines(
      [
        { productId: "a", suggestion: 3.2 },
        { productId: "gone", suggestion: 5 },
        { productId: "b", suggestedQty: 0.4, suggestion: 9, daysUntilEmpty: 2.1 },
        { productId: "c", daysUntilEmpty: -3 },
      ],
      products,
      [item("b", 7)],
    );
    expect(lines.map((l) => [l.product.id, l.qty, l.text, l.queued?.qty ?? null])).toEqual([
      ["a", 4, "4 un sugeridas · estoque baixo", null],
      ["b", 1, "1 un sugeridas · cobertura de 3 dias", 7],
      ["c", 1, "1 un sugeridas · cobertura de 0 dias", null],
    ]);
    const now = new Date("2026-03-10T12:00:00.000Z");
    expect(newQueueItem(products[2], 1, now)).toEqual({ productId: "c", qty: 1, supplier: "Ambev", createdAt: now.toISOString() });
    expect(newQueueItem(products[0], 4, now).supplier).toBe("");
  });
});

describe("promotions and expiry", () => {
  it("lists the products with an expiry badge by expiry day and counts the offers of the whole list", () => {
    const now = new Date(2026, 2, 10, 12).getTime();
    const products = [
      product("far", { expiryDate: "2026-06-01", promoPrice: 8 }),
      product("soon", { expiryDate: "2026-03-25", promoPrice: 7, promoStartsAt: null, promoEndsAt: null }),
      product("past", { expiryDate: "2026-03-01" }),
      product("zero", { expiryDate: "2026-03-12", promoPrice: 0 }),
    ];
    const rows = promotionRows(products, now);
    expect(rows.map((r) => [r.product.id, r.badge.label, r.offer])).toEqual([
      ["past", "Vencido há 9d", null],
      ["zero", "Vence em 2d · crítico", null],
      ["soon", "Vence em 15d · atenção", 7],
    ]);
    expect(promotionSummary(rows, products)).toEqual({ expiring: "3 produtos com validade em até 30 dias", offers: "2 ofertas configuradas" });
    expect(promotionSummary(rows.slice(0, 1), products.slice(1, 2))).toEqual({
      expiring: "1 produto com validade em até 30 dias",
      offers: "1 oferta configurada",
    });
  });
});

describe("the physical count", () => {
  it.each([
    ["2", "5", 12, "29"],
    ["", "7", 12, "7"],
    ["-1", "3", 6, "3"],
    ["2", "", 24, "48"],
    ["", "", 12, ""],
  ])("counts %j packs and %j loose units of %i as %j", (packs, loose, units, text) => expect(countFromPacks(packs, loose, units)).toBe(text));

  it("counts in the active pack with the most units", () => {
    const packs = [pack(6), pack(24, { active: false }), pack(12)];
    expect(countingPack(product("p", { packages: packs }))).toEqual({ units: 12 });
    expect(countingPack(product("p", { packages: [pack(24, { active: false })] }))).toBeNull();
    expect(countingPack(product("p"))).toBeNull();
  });

  it.each([
    ["2.6", "un", 3],
    ["2.6", "kg", 2.6],
    ["2,6", " KG ", 2.6],
    ["-4", "un", 0],
    ["abc", "un", 0],
  ])("sends %j for unit %j as %d", (text, unit, qty) => expect(countedQty(text, unit)).toBe(qty));

  it.each([
    ["10", 10, "un", null],
    ["", 10, "un", null],
    ["  ", 10, "un", null],
    ["12", 10, "un", 2],
    ["9.6", 10, "un", null],
    ["9.6", 10, "kg", -0.4],
  ])("a count of %j against %d %s differs by %j", (text, qty, unit, difference) => {
    const d = countDifference(product("p", { qty, unit }), text);
    if (difference === null) expect(d).toBeNull();
    else expect(d).toBeCloseTo(difference, 9);
  });

  it.each([
    [2, "un", "+2"],
    [-1, "un", "-1"],
    [-0.4, "kg", "-0,4"],
  ])("shows a difference of %d %s as %j", (d, unit, text) => expect(differenceText(d, unit)).toBe(text));

  it("finds rows by brand, name or barcode, keeps the pending ones when asked, at most 80", () => {
    const products = [
      product("skol", { brand: "Skol", name: "Lata 350ml", barcode: "7891" }),
      product("brahma", { brand: "Brahma", name: "Lata", barcode: "7892" }),
      ...Array.from({ length: 100 }, (_, i) => product(`x${i}`)),
    ];
    const counts = { skol: "3", brahma: " " };
    expect(inventoryRows(products, counts, " SKOL ", false).map((p) => p.id)).toEqual(["skol"]);
    expect(inventoryRows(products, counts, "7892", false).map((p) => p.id)).toEqual(["brahma"]);
    expect(inventoryRows(products, counts, "lata", true).map((p) => p.id)).toEqual(["brahma"]);
    expect(inventoryRows(products, counts, "", false)).toHaveLength(80);
  });

  // The count ignores what it does not show: entries of products not given are
  // not counted, asked a reason for, or sent, and stay in the draft alone.
  const given = [product("a", { qty: 10 }), product("b", { qty: 5, unit: "kg" }), product("c", { qty: 2 })];
  const entries = {
    counts: { a: "12", b: "5", c: "", archived: "40", filtered: "1" },
    reasons: { a: " quebra ", archived: "", filtered: "achado" },
  };

  it("counts, asks a reason for and sends only the given products", () => {
    expect(countSummary(given, entries)).toEqual({ counted: 2, divergences: 1, missingReason: false });
    expect(countSummary(given, { ...entries, reasons: { filtered: "achado" } })).toEqual({ counted: 2, divergences: 1, missingReason: true });
    // Each with the system quantity its row shows, which the action checks against what is stored.
    expect(countsToSave(given, entries)).toEqual({ a: { qty: 12, reason: "quebra", shown: 10 } });
    expect(countsToSave([...given, product("archived", { qty: 0 })], entries)).toEqual({
      a: { qty: 12, reason: "quebra", shown: 10 },
      archived: { qty: 40, reason: "", shown: 0 },
    });
  });

  it("leaves the draft holding only the others after a confirmed count, none when none remain", () => {
    expect(draftAfterConfirm(given, entries)).toEqual({ counts: { archived: "40", filtered: "1" }, reasons: { filtered: "achado" } });
    expect(draftAfterConfirm(given, { counts: { a: "1", b: "" }, reasons: { c: "x" } })).toBeNull();
    expect(draftAfterConfirm(given, { ...entries, shown: { a: 10, filtered: 3 } })).toEqual({
      counts: { archived: "40", filtered: "1" },
      reasons: { filtered: "achado" },
      shown: { filtered: 3 },
    });
  });

  it("reads back what it wrote, and nothing from a missing or unreadable draft", () => {
    const storage = new MemoryStorage();
    expect(readInventoryDraft(storage)).toEqual({ counts: {}, reasons: {} });
    writeInventoryDraft(storage, entries, new Date("2026-03-10T12:00:00.000Z"));
    expect(JSON.parse(storage.getItem(inventoryDraftKey)!).savedAt).toBe("2026-03-10T12:00:00.000Z");
    expect(readInventoryDraft(storage)).toEqual(entries);
    writeInventoryDraft(storage, { ...entries, shown: { a: 10 } });
    expect(readInventoryDraft(storage)).toEqual({ ...entries, shown: { a: 10 } });
    for (const stored of ["{", "[]", '"x"', '{"counts": {"a": 3, "b": "4"}, "reasons": null, "shown": {"a": "10"}}']) {
      storage.setItem(inventoryDraftKey, stored);
      expect(readInventoryDraft(storage)).toEqual({ counts: stored.includes('"b"') ? { b: "4" } : {}, reasons: {} });
    }
  });
});

describe("the legacy pack review", () => {
  it.each([
    ["Fardo 12 latas 350ml", 12],
    ["Pack cerveja", 12],
    ["Caixa 24", 24],
    ["Pack350ml 6", 6],
    ["Caixa 24x", 12],
    ["", 12],
  ])("proposes %j as %i units", (name, units) => expect(proposedUnits(name)).toBe(units));

  it("takes the products of the old pack categories as legacy, every other as a base", () => {
    const { legacy, bases } = legacySplit([product("f", { categoryId: "fardo_cerveja" }), product("u"), product("r", { categoryId: "refrigerante_2l" })]);
    expect([legacy.map((p) => p.id), bases.map((p) => p.id)]).toEqual([["f", "r"], ["u"]]);
  });
});
