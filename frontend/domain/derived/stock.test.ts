process.env.TZ = "America/Sao_Paulo";
import { describe, expect, it } from "vitest";
import { billsDueSoon, billsNext7Days, billsNext7Total } from "./bills";
import { activeProducts, lotsByProduct, productById } from "./lookups";
import { purchaseSuggestions, restockForecastByProduct, slowMovingProducts, stockRuptures, turnoverByProduct } from "./purchasing";
import {
  chartData, entryFigures, expiringProducts, lastMovementByProduct, lastPurchaseByProduct, latestIsWhole, lowStock, newestLimits, newestMovements,
  stockLosses, stockScreenProducts,
} from "./stockIndicators";
import { waiting, whole } from "../figure";
import { bill, category, movement, product, weekendSales } from "./testing/records";

// A Wednesday afternoon.
const NOW = Date.parse("2026-03-18T15:00:00-03:00");
const DAY = 86_400_000;
const daysAgo = (days: number) => new Date(NOW - days * DAY).toISOString();

describe("stock lists", () => {
  it("shows a product with minStock 0 as low only at 0 or below, one without minStock at 5 or below", () => {
    const products = [
      product({ id: "zero-at-1", minStock: 0, qty: 1 }),
      product({ id: "zero-at-0", minStock: 0, qty: 0 }),
      product({ id: "zero-below", minStock: 0, qty: -2 }),
      product({ id: "none-at-5", qty: 5 }),
      product({ id: "none-at-6", qty: 6 }),
      product({ id: "ten-at-9", minStock: 10, qty: 9 }),
      product({ id: "archived", qty: 0, archived: true }),
    ];
    expect(lowStock(products).map((p) => p.id)).toEqual(["zero-below", "zero-at-0", "none-at-5", "ten-at-9"]);
  });

  it("lists expired and expiring active products, earliest first", () => {
    const products = [
      product({ id: "in-31", expiryDate: "2026-04-18" }),
      product({ id: "in-30", expiryDate: "2026-04-17" }),
      product({ id: "expired", expiryDate: "2026-03-01" }),
      product({ id: "today", expiryDate: "2026-03-18" }),
      product({ id: "archived", expiryDate: "2026-03-02", archived: true }),
      product({ id: "none" }),
    ];
    expect(expiringProducts(products, NOW).map((p) => p.id)).toEqual(["expired", "today", "in-30"]);
  });

  it("filters the stock screen's products by category and search, sorted by name", () => {
    const products = [
      product({ id: "1", name: "Água Crystal", brand: "Crystal", categoryId: "aguas" }),
      product({ id: "2", name: "Brahma Lata", brand: "Ambev", categoryId: "cervejas", barcode: "7891149" }),
      product({ id: "3", name: "Antarctica", brand: "Ambev", categoryId: "cervejas" }),
      product({ id: "4", name: "Absolut", brand: "Pernod", categoryId: "vodka", archived: true }),
    ];
    expect(stockScreenProducts(products, "", "all").map((p) => p.id)).toEqual(["1", "3", "2"]);
    expect(stockScreenProducts(products, "  AMBEV ", "all").map((p) => p.id)).toEqual(["3", "2"]);
    expect(stockScreenProducts(products, "1149", "all").map((p) => p.id)).toEqual(["2"]);
    expect(stockScreenProducts(products, "", "cervejas").map((p) => p.id)).toEqual(["3", "2"]);
    expect(stockScreenProducts(products, "absolut", "all")).toEqual([]);
    expect(activeProducts(products)).toHaveLength(3);
  });

  it("values the stock at cost by category under the first word of its name", () => {
    const categories = [
      category("energeticos", "Energéticos & Refrigerantes", "#4F8A8B"),
      category("fardo", "Fardo de Cerveja", "#E0B15A"),
      category("long", "Long Neck", "#D4A24C"),
      category("vazia", "Vazia"),
      category("amp", "A&B Bebidas"),
    ];
    const products = [
      product({ id: "a", categoryId: "energeticos", cost: 2.5, qty: 10 }),
      product({ id: "b", categoryId: "fardo", cost: 30, qty: 2, archived: true }),
      product({ id: "c", categoryId: "long", cost: 3.3, qty: 3 }),
      product({ id: "d", categoryId: "amp", cost: 1, qty: 1 }),
    ];
    expect(chartData(categories, products)).toEqual([
      { name: "Fardo", value: 60, color: "#E0B15A" },
      { name: "Energéticos", value: 25, color: "#4F8A8B" },
      { name: "Long", value: 10, color: "#D4A24C" },
      { name: "A", value: 1, color: "#123456" },
    ]);
  });

  it("keeps the last movement and last purchase per product, the first met on a tie", () => {
    const products = productById([product({ id: "p", cost: 3, supplier: "Distribuidora Sul" }), product({ id: "q", cost: 7 })]);
    const list = [
      movement({ type: "entrada", productId: "p", qty: 10, value: 45, date: daysAgo(3) }),
      movement({ type: "entrada", productId: "p", qty: 1, value: 999, date: daysAgo(3) }),
      movement({ type: "saida", productId: "p", qty: 1, value: 6, date: daysAgo(1) }),
      movement({ type: "entrada", productId: "q", qty: null, value: 20, date: daysAgo(2) }),
    ];
    expect(lastMovementByProduct(list).get("p")).toBe(list[2]);
    expect(Object.fromEntries(lastPurchaseByProduct(list, products))).toEqual({
      p: { date: daysAgo(3), qty: 10, cost: 4.5, supplier: "Distribuidora Sul" },
      q: { date: daysAgo(2), qty: 0, cost: 7, supplier: null },
    });
    expect(lotsByProduct([{ id: "l1", productId: "p" }, { id: "l2", productId: "q" }, { id: "l3", productId: "p" }] as never).get("p")?.map((l) => l.id)).toEqual(["l1", "l3"]);
  });
});

describe("the newest entries, adjustments and losses", () => {
  const many = [
    ...Array.from({ length: 45 }, (_, i) => movement({ type: "entrada", productId: "beer", date: `2026-02-${String(28 - (i % 28)).padStart(2, "0")}T10:00:00Z`, description: `e${i}` })),
    ...Array.from({ length: 25 }, (_, i) => movement({ type: "ajuste", productId: "beer", qty: -1, date: "2026-01-01T10:00:00Z", description: `a${i}` })),
    movement({ type: "loss", productId: "beer", value: -3, date: "2025-12-01T10:00:00Z" }),
    movement({ type: "perda", productId: "water", value: 2, date: "2025-11-01T10:00:00Z" }),
  ];
  const entry = (m: { type: string }) => m.type === "entrada";
  const adjustment = (m: { type: string }) => m.type === "ajuste";

  it("keeps the first 40 entries and 20 adjustments in list order; the losses count each loss by its size", () => {
    expect(newestMovements(many, entry, newestLimits.entries, true).rows.map((m) => m.description)).toEqual(Array.from({ length: 40 }, (_, i) => `e${i}`));
    expect(newestMovements(many, adjustment, newestLimits.adjustments, true).rows).toHaveLength(20);
    expect(stockLosses(many)).toEqual({ total: 5, count: 2 });
  });

  // Memory holds the recent history; the older rows join it behind, so what it lacks is older than every row found.
  it.each([
    { case: "as many as the list shows are found: older rows cannot come before them", held: 45, olderIn: false, rows: 40, whole: true },
    { case: "fewer are found: older ones may follow", held: 12, olderIn: false, rows: 12, whole: false },
    { case: "none found yet: not an empty list, a waiting one", held: 0, olderIn: false, rows: 0, whole: false },
    { case: "fewer, with the older history in: whole", held: 12, olderIn: true, rows: 12, whole: true },
    { case: "none, with the older history in: whole and empty", held: 0, olderIn: true, rows: 0, whole: true },
  ])("$case", ({ held, olderIn, rows, whole }) => {
    const list = [...many.slice(0, held), ...many.slice(45)];
    const newest = newestMovements(list, entry, newestLimits.entries, olderIn);
    expect([newest.rows.length, newest.whole]).toEqual([rows, whole]);
  });
});

describe("one product's last movement while the older history loads", () => {
  const edge = NOW - 60 * DAY;
  const recent = movement({ productId: "recent", date: daysAgo(10) });
  const atEdge = movement({ productId: "edge", date: new Date(edge).toISOString() });
  const old = movement({ productId: "old", date: daysAgo(61) });
  const latest = lastMovementByProduct([recent, atEdge, old]);

  // Memory holds every row from the edge on: a latest row from there is final, one before it or none may be overtaken.
  it.each([
    { id: "recent", olderIn: false, shown: whole(recent) },
    { id: "edge", olderIn: false, shown: whole(atEdge) },
    { id: "old", olderIn: false, shown: waiting },
    { id: "none", olderIn: false, shown: waiting },
    { id: "old", olderIn: true, shown: whole(old) },
    { id: "none", olderIn: true, shown: whole(undefined) },
  ])("$id, older history in: $olderIn", ({ id, olderIn, shown }) => {
    const of = entryFigures(latest, latestIsWhole(edge, olderIn));
    expect(of(id)).toEqual(shown);
    expect(of(id)).toBe(of(id));
  });
});

describe("purchasing indicators", () => {
  it("estimates what an empty product lost since its last sale", () => {
    const products = [
      product({ id: "recent", qty: 0, price: 2 }),
      product({ id: "long-ago", qty: 0, price: 2 }),
      product({ id: "never", qty: 0, price: 2 }),
      product({ id: "half", qty: 0.5, price: 2 }),
    ];
    const sale = (productId: string, qty: number, daysBack: number) => movement({ productId, qty, value: qty * 2, date: daysAgo(daysBack) });
    const list = [
      sale("recent", 20, 35),
      sale("recent", 10, 10),
      sale("recent", 99, 41),
      sale("long-ago", 30, 60),
      sale("half", 5, 3),
    ];
    // 30 units in the 30 days up to a sale 10 days ago: 30 ÷ 10 × 10; after 60 days: 30 ÷ 30 × 60.
    expect(stockRuptures(products, list, NOW)).toEqual([
      { productId: "long-ago", daysSince: 60, lostQty: 60, lostValue: 120 },
      { productId: "recent", daysSince: 10, lostQty: 30, lostValue: 60 },
    ]);
  });

  it("suggests for the weekend from Friday to Sunday sales of the last 8 weeks, by local weekday", () => {
    const products = productById([product({ id: "p", qty: 1 }), product({ id: "q", qty: 0 })]);
    // São Paulo's Friday, Saturday and Sunday nights for "p"; its Thursday night and Monday 00:30 for "q".
    const list = weekendSales();
    expect(purchaseSuggestions(list, products, NOW)).toEqual([{ productId: "p", avgPerWeekend: 3, currentQty: 1, suggestion: 2 }]);
  });

  it("forecasts restock from the last 14 days and turnover from the last 30", () => {
    const products = [product({ id: "p", qty: 20 }), product({ id: "idle", qty: 4, archived: true })];
    const list = [
      movement({ productId: "p", qty: 14, date: daysAgo(13) }),
      movement({ productId: "p", qty: 14, date: daysAgo(1) }),
      movement({ productId: "p", qty: 2, date: daysAgo(20) }),
      movement({ productId: "p", qty: 100, date: daysAgo(31) }),
    ];
    const forecast = restockForecastByProduct(products, list, NOW);
    expect(forecast.get("p")).toEqual({ sold14d: 28, daily: 2, daysUntilEmpty: 10, suggestedQty: 8 });
    expect(forecast.get("idle")).toEqual({ sold14d: 0, daily: 0, daysUntilEmpty: null, suggestedQty: 0 });
    expect(Object.fromEntries(turnoverByProduct(list, NOW))).toEqual({ p: { qty30d: 30, daysToSellOne: 1 } });
  });

  it("calls slow a product above its minimum that sold 2 in 30 days, not one that sold 3", () => {
    const products = [
      product({ id: "two", qty: 10, cost: 5 }),
      product({ id: "three", qty: 10, cost: 5 }),
      product({ id: "at-min", qty: 5, cost: 100 }),
      product({ id: "low-min", qty: 3, cost: 1, minStock: 0 }),
      product({ id: "at-two", qty: 2, cost: 100, minStock: 0 }),
    ];
    const list = [
      movement({ productId: "two", qty: 2, date: daysAgo(5) }),
      movement({ productId: "three", qty: 3, date: daysAgo(5) }),
      movement({ productId: "two", qty: 50, date: daysAgo(40) }),
    ];
    expect(slowMovingProducts(products, list, NOW)).toEqual([
      { productId: "two", qty: 10, soldQty: 2, stockValue: 50, score: 50 / 3 },
      { productId: "low-min", qty: 3, soldQty: 0, stockValue: 3, score: 3 },
    ]);
  });
});

describe("bills due", () => {
  it("counts open bills due within 3 days as due soon, and within 0 to 7 days as the next 7", () => {
    const bills = [
      bill("2026-03-26", 8),
      bill("2026-03-21", 3),
      bill("2026-03-22", 4),
      bill("2026-03-17", 1),
      bill("2026-03-18", 2),
      bill("2026-03-25", 7),
      bill("2026-03-19", 50, "paga"),
    ];
    expect(billsDueSoon(bills, NOW).map((b) => b.value)).toEqual([3, 1, 2]);
    const next = billsNext7Days(bills, NOW);
    expect(next.map((b) => b.value)).toEqual([2, 3, 4, 7]);
    expect(billsNext7Total(next)).toBe(16);
  });
});
