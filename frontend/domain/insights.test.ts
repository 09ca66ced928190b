process.env.TZ = "America/Sao_Paulo";
import { afterEach, describe, expect, it, vi } from "vitest";
import { movement, product } from "./derived/testing/records";
import type { Lot, Movement, Product } from "./records";
import { MovementIndex } from "./derived/movementIndex";
import { computeInsights, dayMs, startOfDayMs, toNumber } from "./insights";

// Wednesday 18 March 2026, 15:00 in São Paulo (UTC−3).
const NOW = Date.parse("2026-03-18T15:00:00-03:00");
const TODAY = Date.parse("2026-03-18T00:00:00-03:00");
const daysAgo = (days: number, time = "12:00:00") => {
  const d = new Date(TODAY);
  d.setDate(d.getDate() - days);
  return `${d.getFullYear()}-${String(d.getMonth() + 1).padStart(2, "0")}-${String(d.getDate()).padStart(2, "0")}T${time}-03:00`;
};
const sale = (productId: string | null, qty: number, date: string, fields: Partial<Movement> = {}) =>
  movement({ productId, qty, date, value: qty * 10, ...fields });
/** `total` units of a product spread one a day over the given days back. */
const spread = (productId: string, total: number, firstDay: number, days: number) =>
  Array.from({ length: total }, (_, i) => sale(productId, 1, daysAgo(firstDay + (i % days))));
let lotSerial = 0;
const lot = (productId: string, cost: number, receivedAt: string, supplier: string | null = null): Lot => ({
  id: `l${++lotSerial}`,
  productId,
  qtyReceived: 1,
  qtyRemaining: 1,
  cost,
  expiryDate: null,
  supplier,
  note: null,
  receivedAt,
  createdAt: receivedAt,
});
const ids = (list: { product: Product }[]) => list.map((e) => e.product.id);

afterEach(() => {
  vi.useRealTimers();
});

describe("helpers", () => {
  it.each<[unknown, number]>([
    [3, 3],
    ["2.5", 2.5],
    [null, 0],
    [undefined, 0],
    [NaN, 0],
    [Infinity, 0],
    ["abc", 0],
  ])("toNumber(%j) = %d", (x, n) => {
    expect(toNumber(x)).toBe(n);
  });

  it("startOfDayMs is the local midnight", () => {
    expect(startOfDayMs(NOW)).toBe(TODAY);
    expect(startOfDayMs(new Date("2026-03-18T02:00:00Z"))).toBe(Date.parse("2026-03-17T00:00:00-03:00"));
    expect(dayMs).toBe(86_400_000);
  });
});

describe("reorder and forecast", () => {
  it.each<[string, Partial<Product>, number, { suggestedQty: number; daysUntilEmpty: number } | null, number]>([
    ["28 units in 28 days, 3 in stock", { qty: 3 }, 28, { suggestedQty: 11, daysUntilEmpty: 3 }, 7],
    ["a minimum above the 14-day target", { qty: 3, minStock: 20 }, 28, { suggestedQty: 17, daysUntilEmpty: 3 }, 7],
    ["stock covering 14 days", { qty: 14 }, 28, null, 7],
    ["4 units in 28 days: one a week, no float round-up", { qty: 0 }, 4, { suggestedQty: 2, daysUntilEmpty: 0 }, 1],
    ["a fraction in stock", { qty: 2.5 }, 28, { suggestedQty: 12, daysUntilEmpty: 2.5 }, 7],
    ["116 units: 29 a week exactly, not 30", { qty: 100 }, 116, null, 29],
    ["58 units: a 14-day target of 29 exactly, not 30", { qty: 28 }, 58, { suggestedQty: 1, daysUntilEmpty: 28 / (58 / 28) }, 15],
  ])("%s", (_, fields, sold, reorder, next7Qty) => {
    const p = product({ id: "a", price: 8, cost: 5, ...fields });
    const result = computeInsights([p], spread("a", sold, 0, 28), [], NOW);
    if (reorder) {
      expect(result.reorder).toEqual([{ product: p, avgDaily: sold / 28, ...reorder, estimatedCost: reorder.suggestedQty * 5 }]);
    } else {
      expect(result.reorder).toEqual([]);
    }
    expect(result.forecast).toEqual([
      { product: p, avgDaily: sold / 28, daysUntilEmpty: toNumber(fields.qty) / (sold / 28), next7Qty, next7Revenue: (sold / 28) * 7 * 8 },
    ]);
  });

  it("lists nothing for a product without sales, and orders reorder by days left and forecast by revenue", () => {
    const products = [
      product({ id: "idle", qty: 0, price: 8 }),
      product({ id: "slow", qty: 2, price: 100 }),
      product({ id: "fast", qty: 2, price: 1 }),
    ];
    const result = computeInsights(products, [...spread("slow", 14, 0, 28), ...spread("fast", 28, 0, 28)], [], NOW);
    expect(ids(result.reorder)).toEqual(["fast", "slow"]);
    expect(ids(result.forecast)).toEqual(["slow", "fast"]);
  });
});

describe("the windows of the rates and of the daily revenue", () => {
  const p = product({ id: "a", qty: 100, price: 10 });
  it.each<[string, string, { qty28: number; qty7: number; bucket: number | null }]>([
    ["local midnight 28 days back", daysAgo(28, "00:00:00.000"), { qty28: 1, qty7: 0, bucket: 28 }],
    ["a millisecond before it", daysAgo(29, "23:59:59.999"), { qty28: 0, qty7: 0, bucket: null }],
    ["local midnight 7 days back", daysAgo(7, "00:00:00.000"), { qty28: 1, qty7: 1, bucket: 7 }],
    ["a millisecond before it", daysAgo(8, "23:59:59.999"), { qty28: 1, qty7: 0, bucket: 8 }],
    ["23:59 yesterday (02:59 UTC today)", daysAgo(1, "23:59:00"), { qty28: 1, qty7: 1, bucket: 1 }],
    ["local midnight today", daysAgo(0, "00:00:00.000"), { qty28: 1, qty7: 1, bucket: 0 }],
    ["now", "2026-03-18T15:00:00-03:00", { qty28: 1, qty7: 1, bucket: 0 }],
    ["a minute after now", "2026-03-18T15:01:00-03:00", { qty28: 0, qty7: 0, bucket: null }],
  ])("a sale at %s", (_, date, expected) => {
    // 20 units earlier today and 21 ten days back keep the product hot, so its rates show.
    const base = [...Array.from({ length: 20 }, () => sale("a", 1, daysAgo(0, "09:00:00"))), ...spread("a", 21, 10, 1)].map((m) => ({ ...m, value: 0 }));
    const result = computeInsights([p], [...base, sale("a", 1, date, { value: 50 })], [], NOW);
    expect(result.forecast[0].avgDaily * 28).toBeCloseTo(41 + expected.qty28, 9);
    expect(result.hot[0].recentDaily * 7).toBeCloseTo(20 + expected.qty7, 9);
    expect(result.hot[0].priorDaily * 21).toBeCloseTo(21 + expected.qty28 - expected.qty7, 9);
    expect(result.daily.todayRevenue).toBe(expected.bucket === 0 ? 50 : 0);
    expect(result.daily.averageDailyRevenue * 28).toBeCloseTo(expected.bucket !== null && expected.bucket > 0 ? 50 : 0, 9);
  });

  it("a future sale is not the last sale: the product stays stale, never sold", () => {
    const result = computeInsights([p], [sale("a", 1, "2026-03-20T10:00:00-03:00")], [], NOW);
    expect(result.stale.map((s) => s.daysWithoutSale)).toEqual([null]);
    expect(result.forecast).toEqual([]);
  });

  it("counts lines that are not sales nowhere", () => {
    const result = computeInsights([p], [sale("a", 5, daysAgo(0), { type: "entrada" }), sale("a", 5, daysAgo(1), { type: "perda" })], [], NOW);
    expect(result.forecast).toEqual([]);
    expect(result.daily.todayRevenue).toBe(0);
  });
});

describe("stale stock and promotion ideas", () => {
  it.each<[string, Partial<Product>, string | null, { daysWithoutSale: number | null } | null]>([
    ["stock that never sold", { qty: 5 }, null, { daysWithoutSale: null }],
    ["last sold 29 days ago", { qty: 5 }, daysAgo(29, "15:00:00"), null],
    ["last sold 30 days ago to the minute", { qty: 5 }, daysAgo(30, "15:00:00"), { daysWithoutSale: 30 }],
    ["last sold 45 days ago", { qty: 5 }, daysAgo(45, "16:00:00"), { daysWithoutSale: 44 }],
    ["no stock", { qty: 0 }, null, null],
  ])("%s", (_, fields, lastSale, expected) => {
    const p = product({ id: "a", price: 10, cost: 4, ...fields });
    const result = computeInsights([p], lastSale ? [sale("a", 1, lastSale)] : [], [], NOW);
    expect(result.stale).toEqual(expected ? [{ product: p, ...expected, capital: toNumber(fields.qty) * 4, marginPct: 60 }] : []);
  });

  it.each<[string, number, number, { discountPct: number; potentialPrice: number } | null]>([
    ["margin 50 %: capped at 20 %", 10, 5, { discountPct: 20, potentialPrice: 8 }],
    ["margin 30 %", 10, 7, { discountPct: 15, potentialPrice: 8.5 }],
    ["margin 30 % written in floats (3.00 over 2.10)", 3, 2.1, { discountPct: 15, potentialPrice: 2.55 }],
    ["margin 28 % written in floats (2.50 over 1.80)", 2.5, 1.8, { discountPct: 13, potentialPrice: 2.175 }],
    ["margin 21 %", 100, 79, { discountPct: 6, potentialPrice: 94 }],
    ["margin 20 %: none", 10, 8, null],
    ["price 0: no margin", 0, 5, null],
  ])("promotion idea, %s", (_, price, cost, idea) => {
    const p = product({ id: "a", qty: 2, price, cost });
    const result = computeInsights([p], [], [], NOW);
    if (idea) {
      expect(result.promotionIdeas).toHaveLength(1);
      expect(result.promotionIdeas[0]).toMatchObject({ product: p, daysWithoutSale: null, discountPct: idea.discountPct, capital: 2 * cost });
      expect(result.promotionIdeas[0].potentialPrice).toBeCloseTo(idea.potentialPrice, 9);
    } else {
      expect(result.promotionIdeas).toEqual([]);
    }
  });

  it("orders by capital and sums it in the daily figures", () => {
    const products = [product({ id: "small", qty: 1, cost: 3 }), product({ id: "big", qty: 10, cost: 5 }), product({ id: "mid", qty: 4, cost: 5 })];
    const result = computeInsights(products, [], [], NOW);
    expect(ids(result.stale)).toEqual(["big", "mid", "small"]);
    expect(result.daily.staleCapital).toBe(73);
  });
});

describe("low margin", () => {
  it("keeps margins below 25 %, lowest first; price 0 has none", () => {
    const products = [
      product({ id: "m24", price: 100, cost: 76 }),
      product({ id: "m25", price: 100, cost: 75 }),
      product({ id: "loss", price: 10, cost: 12 }),
      product({ id: "free", price: 0, cost: 1 }),
      product({ id: "m10", price: 10, cost: 9 }),
    ];
    const result = computeInsights(products, [], [], NOW);
    expect(ids(result.lowMargin)).toEqual(["loss", "m10", "m24"]);
    expect(result.lowMargin[0].marginPct).toBeCloseTo(-20, 9);
    expect(result.lowMargin[1].marginPct).toBeCloseTo(10, 9);
  });
});

describe("hot products", () => {
  it.each<[string, number, number, number | null]>([
    ["2 against none before", 2, 0, null],
    ["7 against 21: +0 %", 7, 21, null],
    ["10 against 21: about +43 %", 10, 21, 42.857142857],
    ["13 against 30: exactly 1.3 times", 13, 30, 30],
    ["169 against 390: exactly 1.3 times in floats", 169, 390, 30],
    ["1 against 1: under 2 recent units", 1, 1, null],
  ])("%s", (_, recent, prior, increase) => {
    const p = product({ id: "a", qty: 1000 });
    const movements = [...spread("a", recent, 0, 7), ...spread("a", prior, 8, 21)];
    const hot = computeInsights([p], movements, [], NOW).hot;
    if (increase === null) {
      expect(hot).toEqual([]);
    } else {
      expect(hot).toHaveLength(1);
      expect(hot[0].recentDaily).toBeCloseTo(recent / 7, 12);
      expect(hot[0].priorDaily).toBeCloseTo(prior / 21, 12);
      expect(hot[0].increasePct).toBeCloseTo(increase, 6);
    }
  });

  it("orders by increase", () => {
    const products = [product({ id: "x" }), product({ id: "y" })];
    const movements = [...spread("x", 10, 0, 7), ...spread("x", 21, 8, 21), ...spread("y", 20, 0, 7), ...spread("y", 21, 8, 21)];
    expect(ids(computeInsights(products, movements, [], NOW).hot)).toEqual(["y", "x"]);
  });
});

describe("revenue anomaly", () => {
  const p = product({ id: "a" });
  const revenue = (today: number | null, pastDays: (day: number) => number, productId: string | null = "a") => [
    ...(today === null ? [] : [sale(productId, 1, daysAgo(0, "09:00:00"), { value: today })]),
    ...Array.from({ length: 28 }, (_, i) => sale(productId, 1, daysAgo(i + 1, "10:00:00"), { value: pastDays(i + 1) })),
  ];
  const alternating = (day: number) => (day % 2 ? 90 : 110); // mean 100, deviation 10
  it.each<[string, Movement[], "alta" | "queda" | null]>([
    ["the same 10.10 every day, today 10.10", revenue(10.1, () => 10.1), null],
    ["the same 10.10 every day, today 0", revenue(0, () => 10.1), null],
    ["the same 10.10 every day, today 500", revenue(500, () => 10.1), null],
    ["two deviations above", revenue(120, alternating), "alta"],
    ["more than two above", revenue(121, alternating), "alta"],
    ["two deviations below", revenue(80, alternating), "queda"],
    ["nothing today", revenue(null, alternating), "queda"],
    ["within two deviations", revenue(81, alternating), null],
    ["no past revenue", revenue(100, () => 0), null],
    ["a product not in the list counts", revenue(121, alternating, "gone"), "alta"],
  ])("%s", (_, movements, type) => {
    const result = computeInsights([p], movements, [], NOW);
    expect(result.anomaly?.type ?? null).toBe(type);
    if (type) {
      expect(result.anomaly!.todayRevenue).toBe(result.daily.todayRevenue);
      expect(result.anomaly!.averageDailyRevenue).toBeCloseTo(100, 9);
    }
  });

  it("a day older than the 28 past days is left out", () => {
    const result = computeInsights([p], [...revenue(121, alternating), sale("a", 1, daysAgo(29), { value: 10_000 })], [], NOW);
    expect(result.daily.averageDailyRevenue).toBeCloseTo(100, 9);
    expect(result.daily.todayRevenue).toBe(121);
  });
});

describe("basket pairs", () => {
  const products = ["a", "b", "c", "d", "e", "f", "g"].map((id) => product({ id }));
  const [a, b, c] = products;
  const basket = (movements: Movement[]) => computeInsights(products, movements, [], NOW).basket;
  const inSale = (saleId: string, ...productIds: string[]) => productIds.map((id) => sale(id, 1, daysAgo(3), { saleId }));

  it("two products in exactly two sales make one pair of count 2, ids in ascending order", () => {
    expect(basket([...inSale("s1", "b", "a"), ...inSale("s2", "a", "b"), ...inSale("s3", "a", "c")])).toEqual([{ first: a, second: b, count: 2 }]);
  });

  it.each<[string, Movement[]]>([
    ["one sale only", inSale("s1", "a", "b")],
    ["the same product on two lines", [...inSale("s1", "a", "a"), ...inSale("s2", "a", "a")]],
    ["lines without a sale id are sales of their own", [sale("a", 1, daysAgo(1)), sale("b", 1, daysAgo(1)), sale("a", 1, daysAgo(2)), sale("b", 1, daysAgo(2))]],
    ["a product not in the list", [...inSale("s1", "a", "zz"), ...inSale("s2", "a", "zz")]],
    ["lines that are not sales", inSale("s1", "a", "b").concat(inSale("s2", "a", "b").map((m) => ({ ...m, type: "entrada" })))],
  ])("no pair: %s", (_, movements) => {
    expect(basket(movements)).toEqual([]);
  });

  it("counts a sale dated in the future and one in the far past", () => {
    const movements = [
      ...inSale("s1", "a", "c").map((m) => ({ ...m, date: "2026-04-01T10:00:00-03:00" })),
      ...inSale("s2", "a", "c").map((m) => ({ ...m, date: "2020-01-01T10:00:00-03:00" })),
    ];
    expect(basket(movements)).toEqual([{ first: a, second: c, count: 2 }]);
  });

  it("keeps the five most frequent, most frequent first", () => {
    const movements: Movement[] = [];
    const pairs: [string, string, number][] = [["a", "b", 2], ["c", "d", 6], ["e", "f", 3], ["a", "g", 5], ["b", "c", 4], ["d", "e", 7], ["f", "g", 2]];
    pairs.forEach(([x, y, n], i) => {
      for (let k = 0; k < n; k++) movements.push(...inSale(`p${i}-${k}`, x, y));
    });
    expect(basket(movements).map((pair) => `${pair.first.id}${pair.second.id}${pair.count}`)).toEqual(["de7", "cd6", "ag5", "bc4", "ef3"]);
  });
});

describe("from the movements' index", () => {
  const products = ["a", "b", "c", "d", "e", "f", "h", "i", "j", "k"].map((id) => product({ id, qty: 4, price: 10, cost: 6 }));
  const lots = [lot("a", 5, daysAgo(40)), lot("a", 6, daysAgo(3))];
  /** A sale of one line per product, `day` days back at `time`. */
  const at = (saleId: string, day: number, time: string, ...productIds: (string | null)[]) => productIds.map((id) => sale(id, 1, daysAgo(day, time), { saleId }));
  /** Newest first, as the lists are read. */
  const newestFirst = (list: Movement[]) => [...list].sort((x, y) => Date.parse(y.date) - Date.parse(x.date));
  const base = newestFirst([
    // b goes with zz (not listed) first: that does not make b a first product.
    ...at("s0", 1, "13:00:00", "b", "zz"),
    // c and d met before a and e, a with e before a with b: equal counts keep the order sales meet them in, not the ids'.
    ...at("s1", 1, "12:00:00", "c", "d"),
    ...at("s2", 1, "11:00:00", "a", "e"),
    ...at("s3", 2, "12:00:00", "c", "d"),
    ...at("s4", 2, "11:00:00", "e", "a"),
    ...at("s5", 3, "11:00:00", "b", "c"),
    ...at("s6", 4, "11:00:00", "c", "b"),
    // s7 is met first by a line without a product: its products come after s8's.
    sale(null, 1, daysAgo(5, "12:00:00"), { saleId: "s7" }),
    ...at("s8", 5, "11:00:00", "j", "k"),
    ...at("s7", 5, "10:00:00", "h", "i"),
    sale(null, 1, daysAgo(6, "12:00:00"), { saleId: "s9" }),
    ...at("s10", 6, "11:00:00", "k", "j"),
    ...at("s9", 6, "10:00:00", "i", "h"),
    ...at("s11", 7, "11:00:00", "a", "b"),
    ...at("s12", 8, "11:00:00", "b", "a"),
    // Sold in the future, and 40 days ago.
    ...at("s13", -2, "12:00:00", "f"),
    ...at("s14", 40, "12:00:00", "f", "d"),
    sale("a", 2, daysAgo(0, "09:00:00"), { value: 35 }),
  ]);
  const added = newestFirst([...at("s15", 0, "10:00:00", "h", "i", "e"), ...base]);
  const expectSame = (list: Movement[], index: MovementIndex) => {
    for (const now of [NOW, NOW - 3 * dayMs]) {
      expect(computeInsights(products, list, lots, now, index)).toEqual(computeInsights(products, list, lots, now));
    }
  };

  it("gives the pass's basket, ties in the order the pass meets them", () => {
    const basket = computeInsights(products, base, lots, NOW, new MovementIndex(base)).basket;
    expect(basket.map((pair) => `${pair.first.id}${pair.second.id}${pair.count}`)).toEqual(["cd2", "ae2", "ab2", "bc2", "jk2"]);
    expectSame(base, new MovementIndex(base));
  });

  it.each<[string, Movement[][]]>([
    ["a sale added", [base, added]],
    ["a sale added then cancelled", [base, added, base]],
    ["an old sale cancelled", [base, base.filter((m) => m.saleId !== "s4")]],
    ["the older history read behind the last days", [base.filter((m) => Date.parse(m.date) >= TODAY - 3 * dayMs), base]],
  ])("after %s, as from a rebuilt index", (_, lists) => {
    const index = new MovementIndex(lists[0]);
    computeInsights(products, lists[0], lots, NOW, index);
    for (const list of lists.slice(1)) {
      index.update(list);
      expectSame(list, index);
    }
  });
});

describe("cost alerts", () => {
  const p = product({ id: "a", supplier: "Distribuidora Sul" });
  const alerts = (lots: Lot[], products = [p]) => computeInsights(products, [], lots, NOW).costAlerts;
  it.each<[string, Lot[], { previousCost: number; latestCost: number; increasePct: number; supplier: string | null } | null]>([
    ["10 then 10.80: 8 %", [lot("a", 10, daysAgo(20), "Ambev"), lot("a", 10.8, daysAgo(2), "Ambev Sul")], { previousCost: 10, latestCost: 10.8, increasePct: 8, supplier: "Ambev Sul" }],
    ["10 then 10.79", [lot("a", 10, daysAgo(20)), lot("a", 10.79, daysAgo(2))], null],
    ["listed latest first", [lot("a", 12, daysAgo(2)), lot("a", 10, daysAgo(20))], { previousCost: 10, latestCost: 12, increasePct: 20, supplier: "Distribuidora Sul" }],
    ["a latest lot at cost 0", [lot("a", 10, daysAgo(20)), lot("a", 0, daysAgo(2))], null],
    ["a lot at cost 0 between them is passed over", [lot("a", 10, daysAgo(20)), lot("a", 0, daysAgo(10)), lot("a", 11, daysAgo(2))], { previousCost: 10, latestCost: 11, increasePct: 10, supplier: "Distribuidora Sul" }],
    ["the most recent earlier lot is the previous", [lot("a", 5, daysAgo(30)), lot("a", 10, daysAgo(20)), lot("a", 11, daysAgo(2))], { previousCost: 10, latestCost: 11, increasePct: 10, supplier: "Distribuidora Sul" }],
    ["one lot only", [lot("a", 10, daysAgo(20))], null],
    ["only earlier lots at cost 0", [lot("a", 0, daysAgo(20)), lot("a", 11, daysAgo(2))], null],
    ["a cost that fell", [lot("a", 10, daysAgo(20)), lot("a", 9, daysAgo(2))], null],
  ])("%s", (_, lots, expected) => {
    const list = alerts(lots);
    if (expected) {
      expect(list).toHaveLength(1);
      expect(list[0]).toMatchObject({ product: p, previousCost: expected.previousCost, latestCost: expected.latestCost, supplier: expected.supplier });
      expect(list[0].increasePct).toBeCloseTo(expected.increasePct, 9);
    } else {
      expect(list).toEqual([]);
    }
  });

  it("needs the product in the list, names no supplier when none is known, orders by increase", () => {
    const q = product({ id: "b", supplier: null });
    const lots = [lot("a", 10, daysAgo(9)), lot("a", 11, daysAgo(1)), lot("b", 10, daysAgo(9)), lot("b", 15, daysAgo(1)), lot("gone", 1, daysAgo(9)), lot("gone", 9, daysAgo(1))];
    const list = alerts(lots, [p, q]);
    expect(ids(list)).toEqual(["b", "a"]);
    expect(list[0].supplier).toBeNull();
  });
});

describe("the forms of the call", () => {
  const p = product({ id: "a", qty: 3, price: 10, cost: 5 });
  const movements = spread("a", 28, 0, 28);
  const lots = [lot("a", 10, daysAgo(20)), lot("a", 20, daysAgo(2))];

  it("a date in third place is the instant, with no lots", () => {
    const withDate = computeInsights([p], movements, new Date(NOW));
    expect(withDate).toEqual(computeInsights([p], movements, [], NOW));
    expect(withDate.costAlerts).toEqual([]);
    expect(computeInsights([p], movements, lots, new Date(NOW)).costAlerts).toHaveLength(1);
  });

  it("reads the clock when no instant is given", () => {
    vi.useFakeTimers({ toFake: ["Date"] });
    vi.setSystemTime(NOW);
    expect(computeInsights([p], movements, lots)).toEqual(computeInsights([p], movements, lots, NOW));
    vi.setSystemTime(NOW + 40 * dayMs);
    expect(computeInsights([p], movements).forecast).toEqual([]);
  });

  it("gives empty lists for empty inputs", () => {
    expect(computeInsights([], [], [], NOW)).toEqual({
      reorder: [],
      forecast: [],
      stale: [],
      promotionIdeas: [],
      lowMargin: [],
      hot: [],
      basket: [],
      costAlerts: [],
      anomaly: null,
      daily: { todayRevenue: 0, averageDailyRevenue: 0, staleCapital: 0 },
    });
  });
});
