process.env.TZ = "America/Sao_Paulo";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import {
  cartItemStockUnits,
  cartUnitsOfProduct,
  categoryDisplayName,
  categoryDisplayOverrides,
  effectiveUnitPrice,
  fitsInStock,
  isInPromoWindow,
  normalizeName,
  packCategoryIds,
  packStockText,
  presentationPrice,
  presentationSavings,
  productStockText,
  quantityPromoDiscount,
  quickPackSizes,
  type PricedPackage,
  type PricedProduct,
  type StockLine,
} from "./pricing";

// Wednesday 18 March 2026 in São Paulo (UTC−3): local bounds sit 3 h after the UTC ones.
const TODAY = "2026-03-18";
const YESTERDAY = "2026-03-17";
const TOMORROW = "2026-03-19";
const at = (local: string) => Date.parse(`${local}-03:00`);
const START_OF_TODAY = at(`${TODAY}T00:00:00.000`);
const END_OF_TODAY = at(`${TODAY}T23:59:59.999`);
const NOON = at(`${TODAY}T12:00:00.000`);

beforeEach(() => {
  vi.useFakeTimers({ toFake: ["Date"] });
  vi.setSystemTime(NOON);
});
afterEach(() => {
  vi.useRealTimers();
});

describe("promotion window and effectiveUnitPrice", () => {
  const listed = (fields: PricedProduct): PricedProduct => ({ price: 10, promoPrice: 8, promoStartsAt: null, promoEndsAt: null, ...fields });
  it.each<[string, PricedProduct, number, number]>([
    ["ending today, at its last millisecond", listed({ promoEndsAt: TODAY }), END_OF_TODAY, 8],
    ["ending today, a millisecond later", listed({ promoEndsAt: TODAY }), END_OF_TODAY + 1, 10],
    ["ending today, at 22:00 local (01:00 UTC the next day)", listed({ promoEndsAt: TODAY }), at(`${TODAY}T22:00:00`), 8],
    ["ended yesterday", listed({ promoEndsAt: YESTERDAY }), START_OF_TODAY, 10],
    ["starting today, at local midnight", listed({ promoStartsAt: TODAY }), START_OF_TODAY, 8],
    ["starting today, a millisecond before", listed({ promoStartsAt: TODAY }), START_OF_TODAY - 1, 10],
    ["starting today, at 22:00 local of the day before (01:00 UTC today)", listed({ promoStartsAt: TODAY }), at(`${YESTERDAY}T22:00:00`), 10],
    ["starting tomorrow", listed({ promoStartsAt: TOMORROW }), END_OF_TODAY, 10],
    ["one day only, at noon", listed({ promoStartsAt: TODAY, promoEndsAt: TODAY }), NOON, 8],
    ["without dates", listed({}), Date.parse("2031-01-01T00:00:00Z"), 8],
    ["with empty-text bounds", listed({ promoStartsAt: "", promoEndsAt: "" }), NOON, 8],
    ["a promotional price of 0 in its window", listed({ promoPrice: 0, promoEndsAt: TODAY }), NOON, 0],
    ["a promotional price of 0 past its window", listed({ promoPrice: 0, promoEndsAt: YESTERDAY }), NOON, 10],
    ["a promotional price of empty text", listed({ promoPrice: "" }), NOON, 10],
    ["a promotional price of null", listed({ promoPrice: null }), NOON, 10],
    ["a promotional price that is no number", listed({ promoPrice: "abc" }), NOON, 10],
    ["a promotional price as text", listed({ promoPrice: "7.5" }), NOON, 7.5],
    ["a bound that is not a day", listed({ promoEndsAt: "depois" }), NOON, 10],
    ["no promotion, list price as text", { price: "12.9" }, NOON, 12.9],
    ["no price at all", {}, NOON, 0],
  ])("%s", (_, product, now, price) => {
    expect(effectiveUnitPrice(product, now)).toBe(price);
    expect(effectiveUnitPrice(product, new Date(now))).toBe(price);
  });

  it("reads the clock when no instant is given", () => {
    const product = listed({ promoEndsAt: TODAY });
    vi.setSystemTime(END_OF_TODAY);
    expect(effectiveUnitPrice(product)).toBe(8);
    vi.setSystemTime(END_OF_TODAY + 1);
    expect(effectiveUnitPrice(product)).toBe(10);
  });

  it("prices a missing product at 0", () => {
    expect(effectiveUnitPrice(null, NOON)).toBe(0);
    expect(effectiveUnitPrice(undefined)).toBe(0);
  });

  it.each<[string | null, string | null, number, boolean]>([
    [TODAY, TODAY, START_OF_TODAY, true],
    [TODAY, TODAY, END_OF_TODAY, true],
    [TODAY, TODAY, START_OF_TODAY - 1, false],
    [TODAY, TODAY, END_OF_TODAY + 1, false],
    [null, null, 0, true],
  ])("window [%s, %s] at %d: %s", (start, end, now, inside) => {
    expect(isInPromoWindow(start, end, now)).toBe(inside);
  });
});

describe("quantityPromoDiscount", () => {
  // 3 for 20.00 at a unit price of 7.50.
  // A stored product also carries a start day, which this promotion does not read.
  const bundle = (fields: PricedProduct & { quantityPromoStartsAt?: string | null } = {}): PricedProduct => ({ price: 7.5, quantityPromoQty: 3, quantityPromoPrice: 20, ...fields });
  it.each<[string, PricedProduct, number | string | undefined, number, { discount: number; bundles: number }]>([
    ["5 units: one bundle", bundle(), 5, NOON, { discount: 2.5, bundles: 1 }],
    ["7 units: two bundles", bundle(), 7, NOON, { discount: 5, bundles: 2 }],
    ["6 units: two bundles", bundle(), 6, NOON, { discount: 5, bundles: 2 }],
    ["2 units: none", bundle(), 2, NOON, { discount: 0, bundles: 0 }],
    ["0 units", bundle(), 0, NOON, { discount: 0, bundles: 0 }],
    ["a quantity as text", bundle(), "4", NOON, { discount: 2.5, bundles: 1 }],
    ["a missing quantity", bundle(), undefined, NOON, { discount: 0, bundles: 0 }],
    ["a negative quantity", bundle({ quantityPromoPrice: 30 }), -7, NOON, { discount: 0, bundles: 0 }],
    ["its end day, last millisecond", bundle({ quantityPromoEndsAt: TODAY }), 5, END_OF_TODAY, { discount: 2.5, bundles: 1 }],
    ["the day after its end", bundle({ quantityPromoEndsAt: TODAY }), 5, END_OF_TODAY + 1, { discount: 0, bundles: 0 }],
    ["a start date in the future is not read", bundle({ quantityPromoStartsAt: TOMORROW }), 5, NOON, { discount: 2.5, bundles: 1 }],
    ["a running unit promotion of 6.00: 18.00 < 20.00", bundle({ promoPrice: 6 }), 3, NOON, { discount: 0, bundles: 1 }],
    ["a unit promotion past its window", bundle({ promoPrice: 6, promoEndsAt: YESTERDAY }), 3, NOON, { discount: 2.5, bundles: 1 }],
    ["N = 2.9 counts as 2", bundle({ quantityPromoQty: 2.9, quantityPromoPrice: 14 }), 5, NOON, { discount: 2, bundles: 2 }],
    ["N = 1 is off", bundle({ quantityPromoQty: 1, quantityPromoPrice: 5 }), 5, NOON, { discount: 0, bundles: 0 }],
    ["N missing is off", bundle({ quantityPromoQty: null }), 5, NOON, { discount: 0, bundles: 0 }],
    ["N that is no number is off", bundle({ quantityPromoQty: "três" }), 5, NOON, { discount: 0, bundles: 0 }],
    ["a negative X is off", bundle({ quantityPromoPrice: -1 }), 5, NOON, { discount: 0, bundles: 0 }],
    ["X not a number is off", bundle({ quantityPromoPrice: "vinte" }), 5, NOON, { discount: 0, bundles: 0 }],
    ["X missing is off, never a free bundle", bundle({ quantityPromoPrice: null }), 5, NOON, { discount: 0, bundles: 0 }],
    ["X empty text is off", bundle({ quantityPromoPrice: "" }), 5, NOON, { discount: 0, bundles: 0 }],
    ["X of 0 gives the bundle away", bundle({ quantityPromoPrice: 0 }), 3, NOON, { discount: 22.5, bundles: 1 }],
  ])("%s", (_, product, qty, now, result) => {
    expect(quantityPromoDiscount(product, qty, now)).toEqual(result);
  });

  it("is not rounded, and reads the clock when no instant is given", () => {
    const product = bundle({ price: 3.333, quantityPromoQty: 3, quantityPromoPrice: 9.99, quantityPromoEndsAt: TODAY });
    expect(quantityPromoDiscount(product, 3).discount).toBeCloseTo(0.009, 12);
    vi.setSystemTime(END_OF_TODAY + 1);
    expect(quantityPromoDiscount(product, 3)).toEqual({ discount: 0, bundles: 0 });
  });

  it("gives nothing for a missing product", () => {
    expect(quantityPromoDiscount(null, 5, NOON)).toEqual({ discount: 0, bundles: 0 });
  });
});

describe("presentationPrice and presentationSavings", () => {
  // Listed at 5.00 with a running promotion of 4.00 (ends today).
  const product: PricedProduct = { price: 5, promoPrice: 4, promoEndsAt: TODAY };
  const ended: PricedProduct = { ...product, promoEndsAt: YESTERDAY };
  const pack = (fields: PricedPackage = {}): PricedPackage => ({ name: "Fardo 12", unitsPerPresentation: 12, price: null, ...fields });
  it.each<[string, PricedProduct | null, PricedPackage | null, number]>([
    ["no price of its own follows the promotion", product, pack(), 48],
    ["no price of its own, the promotion over", ended, pack(), 60],
    ["empty-text price follows the unit price", product, pack({ price: "" }), 48],
    ["a price of its own", product, pack({ price: 45 }), 45],
    ["a price of its own as text", product, pack({ price: "45.5" }), 45.5],
    ["a price that is no number follows the unit price", product, pack({ price: "abc" }), 48],
    ["its own running promotion", product, pack({ price: 45, promoPrice: 40, promoStartsAt: TODAY }), 40],
    ["its own promotion of 0", product, pack({ price: 45, promoPrice: 0 }), 0],
    ["its own promotion not started", product, pack({ price: 45, promoPrice: 40, promoStartsAt: TOMORROW }), 45],
    ["its own promotion ended, no price", product, pack({ promoPrice: 40, promoEndsAt: YESTERDAY }), 48],
    ["no units stated counts one", product, pack({ unitsPerPresentation: null }), 4],
    ["0 units counts one", product, pack({ unitsPerPresentation: 0 }), 4],
    ["a missing pack prices one unit", product, null, 4],
    ["a missing product", null, pack(), 0],
  ])("%s", (_, p, pk, price) => {
    expect(presentationPrice(p, pk)).toBe(price);
  });

  it("evaluates the promotions at the current time", () => {
    vi.setSystemTime(END_OF_TODAY + 1);
    expect(presentationPrice(product, pack())).toBe(60);
    expect(presentationPrice(product, pack({ price: 45, promoPrice: 40, promoEndsAt: TODAY }))).toBe(45);
  });

  it.each<[string, PricedProduct, PricedPackage | null, ReturnType<typeof presentationSavings>]>([
    ["a pack following the promotion saves nothing", product, pack(), { standardPrice: 48, packagePrice: 48, savings: 0, percentage: 0 }],
    ["a pack at 45.00", product, pack({ price: 45 }), { standardPrice: 48, packagePrice: 45, savings: 3, percentage: 6.25 }],
    ["a pack dearer than its units", product, pack({ price: 50 }), { standardPrice: 48, packagePrice: 50, savings: 0, percentage: 0 }],
    ["a pack at 45.00 once the promotion is over", ended, pack({ price: 45 }), { standardPrice: 60, packagePrice: 45, savings: 15, percentage: 25 }],
    ["a free product: no division by 0", { price: 0 }, pack({ price: 0 }), { standardPrice: 0, packagePrice: 0, savings: 0, percentage: 0 }],
    ["a missing pack", product, null, { standardPrice: 4, packagePrice: 4, savings: 0, percentage: 0 }],
  ])("savings: %s", (_, p, pk, savings) => {
    expect(presentationSavings(p, pk)).toEqual(savings);
  });
});

describe("stock units of a cart", () => {
  it.each<[string, StockLine | null, number]>([
    ["2 packs of 12", { productId: "a", qty: 2, unitsPerPresentation: 12 }, 24],
    ["3 units", { productId: "a", qty: 3 }, 3],
    ["3 units with 0 per pack", { productId: "a", qty: 3, unitsPerPresentation: 0 }, 3],
    ["a dose: a fraction of a bottle", { productId: "a", qty: 0.05, unitsPerPresentation: 1 }, 0.05],
    ["no quantity", { productId: "a", unitsPerPresentation: 12 }, 0],
    ["no line", null, 0],
  ])("cartItemStockUnits: %s", (_, line, units) => {
    expect(cartItemStockUnits(line)).toBe(units);
  });

  const cart: StockLine[] = [
    { productId: "a", qty: 3 },
    { productId: "a", qty: 2, unitsPerPresentation: 12 },
    { productId: "b", qty: 5 },
    { productId: "a", qty: 1 },
  ];
  it.each<[string, readonly StockLine[] | null, string, number, number]>([
    ["every line of the product", cart, "a", -1, 28],
    ["leaving out the pack line", cart, "a", 1, 4],
    ["leaving out another product's line", cart, "a", 2, 28],
    ["another product", cart, "b", -1, 5],
    ["a product not in the cart", cart, "c", -1, 0],
    ["an empty cart", [], "a", -1, 0],
    ["no cart", null, "a", -1, 0],
  ])("cartUnitsOfProduct: %s", (_, c, productId, skip, units) => {
    expect(cartUnitsOfProduct(c, productId, skip)).toBe(units);
  });

  it.each<[string, number | string | null, StockLine[], StockLine, number, boolean]>([
    ["0.1 + 0.2 reaches a stock of 0.3", 0.3, [{ productId: "a", qty: 0.1 }], { productId: "a", qty: 0.2 }, -1, true],
    ["0.2 in place of 0.2 beside 0.1, stock 0.3", 0.3, [{ productId: "a", qty: 0.1 }, { productId: "a", qty: 0.2 }], { productId: "a", qty: 0.2 }, 1, true],
    ["0.3 in place of 0.2 beside 0.1, stock 0.3", 0.3, [{ productId: "a", qty: 0.1 }, { productId: "a", qty: 0.2 }], { productId: "a", qty: 0.3 }, 1, false],
    ["half a millionth over the stock is over", 0.3, [], { productId: "a", qty: 0.3000005 }, -1, false],
    ["2 packs of 12 reach a stock of 24", 24, [], { productId: "a", qty: 2, unitsPerPresentation: 12 }, -1, true],
    ["2 packs of 12 beside one unit pass 24", 24, [{ productId: "a", qty: 1 }], { productId: "a", qty: 2, unitsPerPresentation: 12 }, -1, false],
    ["a merge is checked as an addition", 24, [{ productId: "a", qty: 20 }], { productId: "a", qty: 5 }, -1, false],
    ["another product's lines do not count", 5, [{ productId: "b", qty: 50 }], { productId: "a", qty: 5 }, -1, true],
    ["stock as text", "5", [], { productId: "a", qty: 5 }, -1, true],
    ["no stock takes nothing", null, [], { productId: "a", qty: 1 }, -1, false],
    ["no stock, nothing wanted", null, [], { productId: "a", qty: 0 }, -1, true],
  ])("fitsInStock: %s", (_, stock, c, line, skip, fits) => {
    expect(fitsInStock(stock, c, line, skip)).toBe(fits);
  });
});

describe("stock texts", () => {
  it.each<[string, number | string | null, PricedPackage | null, string]>([
    ["30 units, packs of 12", 30, { name: "Fardo 12", unitsPerPresentation: 12 }, "2 fardos + 6 un"],
    ["12 units, a box of 12", 12, { name: "Caixa c/12", unitsPerPresentation: 12 }, "1 caixa + 0 un"],
    ["-4 units, packs of 6", -4, { name: "Fardo 6", unitsPerPresentation: 6 }, "0 fardos + 0 un"],
    ["7 units, a pack of 1 unit", 7, { name: "Fardo", unitsPerPresentation: 1 }, "7 un"],
    ["7 units, no units stated", 7, { name: "Fardo" }, "7 un"],
    ["7 units, no pack", 7, null, "7 un"],
    ["13 units, packs of 6", 13, { name: "Pack 6", unitsPerPresentation: 6 }, "2 packs + 1 un"],
    ["6 units, upper-case PACK", 6, { name: "SIX PACK", unitsPerPresentation: 6 }, "1 pack + 0 un"],
    ["a box named also pack", 24, { name: "Caixa pack 12", unitsPerPresentation: 12 }, "2 caixas + 0 un"],
    ["a pack without a name", 25, { unitsPerPresentation: 12 }, "2 fardos + 1 un"],
    ["a fraction of a unit is dropped", 7.9, { name: "Fardo 6", unitsPerPresentation: 6 }, "1 fardo + 1 un"],
    ["a quantity that is no number", "abc", { name: "Fardo 6", unitsPerPresentation: 6 }, "0 fardos + 0 un"],
    ["a missing quantity", null, null, "0 un"],
  ])("packStockText: %s", (_, qty, pack, text) => {
    expect(packStockText(qty, pack)).toBe(text);
  });

  const fardo12 = { name: "Fardo 12", unitsPerPresentation: 12, active: true };
  it.each<[string, Parameters<typeof productStockText>[0], string]>([
    ["no packs, 7 of unit un", { qty: 7, unit: "un", packages: [] }, "7 un"],
    ["no pack list", { qty: 7, unit: "un" }, "7 un"],
    ["only inactive packs", { qty: 7, unit: "un", packages: [{ ...fardo12, active: false }] }, "7 un"],
    ["its own unit word", { qty: 3, unit: "L", packages: [] }, "3 L"],
    ["the largest active pack", { qty: 30, unit: "un", packages: [{ name: "Pack 6", unitsPerPresentation: 6, active: true }, fardo12] }, "30 un · 2 fardos + 6 un"],
    [
      "a larger inactive pack is passed over",
      { qty: 30, unit: "un", packages: [fardo12, { name: "Caixa 24", unitsPerPresentation: 24, active: false }] },
      "30 un · 2 fardos + 6 un",
    ],
    ["a tie goes to the first listed", { qty: 30, unit: "un", packages: [{ name: "Caixa 12", unitsPerPresentation: 12, active: true }, fardo12] }, "30 un · 2 caixas + 6 un"],
    ["the quantity as stored", { qty: 2.5, unit: "un", packages: [fardo12] }, "2,5 un · 0 fardos + 2 un"],
  ])("productStockText: %s", (_, product, text) => {
    expect(productStockText(product)).toBe(text);
  });
});

describe("names", () => {
  it.each<[string, { id?: string | null; name?: string | null } | null, string]>([
    ["fardo_agua", { id: "fardo_agua", name: "Fardos água" }, "Fardo de Água"],
    ["fardo_cerveja", { id: "fardo_cerveja", name: "x" }, "Fardo de Cerveja"],
    ["refrigerante_2l", { id: "refrigerante_2l", name: "x" }, "Fardo de Refrigerante"],
    ["energetico_2l", { id: "energetico_2l", name: "x" }, "Fardo de Energético"],
    ["energeticos", { id: "energeticos", name: "Energéticos" }, "Energéticos e Refrigerantes"],
    ["a category without an override", { id: "cervejas", name: "Cervejas" }, "Cervejas"],
    ["an id that names an object property", { id: "constructor", name: "Construtor" }, "Construtor"],
    ["no name", { id: "cervejas" }, ""],
    ["no category", null, ""],
  ])("categoryDisplayName: %s", (_, category, name) => {
    expect(categoryDisplayName(category)).toBe(name);
  });

  it("has a display name for every pack category", () => {
    for (const id of packCategoryIds) expect(categoryDisplayOverrides[id]).toMatch(/^Fardo de /);
    expect(quickPackSizes).toEqual([6, 12, 24]);
  });

  it.each<[string | null | undefined, string]>([
    ["  Coca   Cola ", "coca cola"],
    ["Água", "água"],
    ["AÇÚCAR\tE\nCAFÉ", "açúcar e café"],
    ["", ""],
    [null, ""],
    [undefined, ""],
  ])("normalizeName(%j) = %j", (text, name) => {
    expect(normalizeName(text)).toBe(name);
  });
});
