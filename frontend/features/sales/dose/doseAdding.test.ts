import { describe, expect, it } from "vitest";
import { product } from "../../../domain/derived/testing/records";
import type { Product } from "../../../domain/records";
import { addDoseText, doseBlocker, doseButtonText, doseRequestFor } from "./doseAdding";
import { doseCandidates } from "./doseCandidates";
import { checkDose } from "./doseCheck";
import { chooseProduct, dosePrice, initialDoseForm, mlFromField, spiritMlFromField, type DoseForm } from "./doseForm";
import { doseSummaryText } from "./doseSummary";
import { baly, doseShop, monster, redBull, vodka, whisky } from "./testing/doseShop";

const form = (fields: Partial<DoseForm> = {}): DoseForm => ({ ...initialDoseForm("vodka"), priceText: "15", ...fields });
const check = (f: DoseForm, shop: Product[] = doseShop) => checkDose(f, doseCandidates(shop).byId);
const withStock = (p: Product, qty: number) => doseShop.map((q) => (q.id === p.id ? { ...q, qty } : q));

describe("dose fields", () => {
  it.each([
    ["151", 150],
    ["150", 150],
    ["50", 50],
    ["12,5", 12.5],
    ["0", 0],
    ["", 0],
    ["abc", 0],
    ["-20", 0],
  ])("spirit amount %j holds %d", (typed, ml) => {
    expect(spiritMlFromField(typed)).toBe(ml);
  });

  it.each([
    ["2500", 2500],
    ["", 0],
    ["-100", 0],
  ])("mixer amount %j holds %d, with no upper bound but never below 0", (typed, ml) => {
    expect(mlFromField(typed)).toBe(ml);
  });

  it.each([
    ["", 0],
    ["0", 0],
    ["15", 15],
    ["15,50", 15.5],
    ["15.5", 15.5],
    ["x", 0],
  ])("price %j reads %d", (typed, price) => {
    expect(dosePrice(typed)).toBe(price);
  });
});

describe("dose stock", () => {
  it.each([
    ["two 1000 ml bottles", vodka, 2, 2000],
    ["a third of a bottle left", whisky, 1 / 3, 333],
    ["37 doses of 50 ml taken from two bottles", vodka, 2 - 37 * 0.05, 150],
    ["stock below zero", vodka, -1, 0],
  ])("%s shows %d ml available", (_case, spirit, qty, ml) => {
    const c = check(form({ spiritId: spirit.id }), withStock(spirit, qty));
    expect(c.spirit?.wholeMlAvailable).toBe(ml);
  });

  it.each([
    ["150 ml of the 150 left after earlier doses", 2 - 37 * 0.05, 150, true],
    ["100 ml of a third of a bottle", 1 / 3, 100, true],
    ["334 ml of a third of a bottle", 1 / 3, 334, false],
    ["any amount of an empty bottle", 0, 1, false],
  ])("spirit: %s suffices: %s", (_case, qty, ml, enough) => {
    expect(check(form({ spiritMl: ml }), withStock(vodka, qty)).spirit?.enough).toBe(enough);
  });

  it.each([
    ["a 2 l bottle half full, 1000 ml", baly.id, 1000, true, true],
    ["a 2 l bottle half full, 1001 ml", baly.id, 1001, true, false],
    ["a 473 ml can with none in stock", redBull.id, 250, false, false],
    ["a can with six in stock, whatever the ml", monster.id, 5000, false, true],
  ])("mixer: %s", (_case, mixerId, mixerMl, byMl, enough) => {
    const c = check(form({ mixerId, mixerMl }));
    expect(c.mixer).toMatchObject({ byMl, enough });
    expect(c.mixer?.product.id).toBe(mixerId);
  });

  it("a 2 l bottle half full shows 1000 ml available", () => {
    expect(check(form({ mixerId: baly.id })).mixer?.wholeMlAvailable).toBe(1000);
  });
});

describe("estimated cost", () => {
  it.each([
    ["spirit only", {}, 2],
    ["no spirit chosen", { spiritId: null }, 0],
    ["spirit and bulk mixer by the ml", { mixerId: baly.id, mixerMl: 250 }, 3.25],
    ["spirit, bulk mixer and a whole can", { mixerId: baly.id, mixerMl: 250, secondMixerId: monster.id }, 9.25],
    ["a whole can ignores its ml", { mixerId: monster.id, mixerMl: 10 }, 8],
    ["rounded to cents, down", { spiritMl: 33.3 }, 1.33],
    ["rounded to cents, up", { spiritId: whisky.id, spiritMl: 33.3 }, 4],
  ] as const)("%s: %d", (_case, fields, cost) => {
    expect(check(form(fields)).estimatedCost).toBe(cost);
  });
});

describe("the main button", () => {
  it("names the first thing missing, in order, as each is fixed", () => {
    const blocked = withStock(vodka, 0.01).map((p) => (p.id === "monster" ? { ...p, qty: 0 } : p));
    const steps: Array<[Partial<DoseForm>, string]> = [
      [{ spiritId: null, spiritMl: 0, mixerId: redBull.id, secondMixerId: monster.id, priceText: "" }, "Selecione o destilado"],
      [{ spiritId: vodka.id }, "Informe uma dose de até 150ml"],
      [{ spiritMl: 50 }, "Destilado sem estoque suficiente"],
      [{ spiritMl: 10 }, "Red Bull sem estoque"],
      [{ mixerId: baly.id, mixerMl: 250 }, "Monster sem estoque"],
      [{ secondMixerId: null }, "Informe o preço da dose"],
      [{ priceText: "0" }, "Informe o preço da dose"],
      [{ priceText: "12,00" }, addDoseText],
    ];
    let f = form();
    for (const [change, text] of steps) {
      f = { ...f, ...change };
      expect(doseButtonText(f, check(f, blocked)), JSON.stringify(change)).toBe(text);
    }
  });

  it("names a mixer without a brand by its role", () => {
    const shop = [vodka, { ...redBull, brand: "" }, { ...monster, id: "m2", brand: "", qty: 0 }];
    const first = form({ mixerId: redBull.id });
    expect(doseBlocker(first, check(first, shop))).toBe("Mistura sem estoque");
    const second = form({ mixerId: null, secondMixerId: "m2" });
    expect(doseBlocker(second, check(second, shop))).toBe("Segundo energético sem estoque");
  });

  it("holds the dose above 150 ml and at 0 ml", () => {
    expect(doseBlocker(form({ spiritMl: 150.5 }), check(form({ spiritMl: 150.5 })))).toBe("Informe uma dose de até 150ml");
    expect(doseBlocker(form({ spiritMl: 150 }), check(form({ spiritMl: 150 })))).toBeNull();
  });
});

describe("the dose request", () => {
  it("hands amounts and price as numbers and unchosen mixers as null", () => {
    const f = form({ spiritMl: 60, priceText: "18,50", iceType: "comum" });
    expect(doseRequestFor(f, check(f))).toEqual({
      baseId: "vodka",
      baseMl: 60,
      mixerId: null,
      mixerMl: 250,
      secondMixerId: null,
      secondMixerMl: 100,
      iceType: "comum",
      price: 18.5,
    });
  });

  it("is null while the button is blocked", () => {
    const f = form({ priceText: "" });
    expect(doseRequestFor(f, check(f))).toBeNull();
  });

  it("drops a mixer that is no longer among the products", () => {
    const f = form({ mixerId: "gone", secondMixerId: monster.id });
    expect(doseRequestFor(f, check(f))).toMatchObject({ mixerId: null, secondMixerId: "monster" });
  });
});

describe("a second mixer kept after the first is cleared", () => {
  const f = form({ mixerId: null, secondMixerId: baly.id, secondMixerMl: 300 });

  it("shows in the summary, without its amount", () => {
    expect(doseSummaryText(f, check(f))).toBe("Smirnoff Vodka 1L · 50ml · gelo de coco · Baly Energético 2 l");
  });

  it("is checked for stock", () => {
    const short = { ...f, secondMixerMl: 1001 };
    expect(doseButtonText(short, check(short))).toBe("Baly sem estoque");
  });

  it("is sold", () => {
    expect(doseRequestFor(f, check(f))).toMatchObject({ mixerId: null, secondMixerId: "baly", secondMixerMl: 300 });
  });
});

describe("the summary", () => {
  it.each([
    ["nothing chosen, no ice", { spiritId: null, iceType: "sem" }, "Escolha a bebida base"],
    ["nothing chosen, plain ice", { spiritId: null, iceType: "comum" }, "Escolha a bebida base · gelo comum"],
    ["spirit and coconut ice", {}, "Smirnoff Vodka 1L · 50ml · gelo de coco"],
    ["bulk mixer with its ml", { spiritMl: 60, iceType: "sem", mixerId: baly.id, mixerMl: 200 }, "Smirnoff Vodka 1L · 60ml · Baly Energético 2 l 200ml"],
    [
      "whole can, then a second mixer without its ml",
      { mixerId: monster.id, secondMixerId: baly.id, secondMixerMl: 500 },
      "Smirnoff Vodka 1L · 50ml · gelo de coco · Monster Lata · Baly Energético 2 l",
    ],
  ] as const)("%s", (_case, fields, text) => {
    const f = form(fields);
    expect(doseSummaryText(f, check(f))).toBe(text);
  });

  it("uses the product found, not a stale id", () => {
    const f = form({ spiritId: "gone" });
    expect(doseSummaryText(f, check(f, [product({ id: "other", volumeMl: 1000 })]))).toBe("Escolha a bebida base · gelo de coco");
  });
});

describe("one product in one role", () => {
  it.each([
    ["the spirit taken as first mixer", { spiritId: "guarana" }, "mixerId", "guarana", { spiritId: null, mixerId: "guarana" }],
    ["the second mixer taken as first mixer", { secondMixerId: "monster" }, "mixerId", "monster", { mixerId: "monster", secondMixerId: null }],
    ["the first mixer taken as spirit", { mixerId: "guarana" }, "spiritId", "guarana", { spiritId: "guarana", mixerId: null }],
    ["clearing the first mixer keeps the second", { mixerId: "baly", secondMixerId: "monster" }, "mixerId", null, { mixerId: null, secondMixerId: "monster" }],
    ["other products are left alone", { mixerId: "baly" }, "secondMixerId", "monster", { spiritId: "vodka", mixerId: "baly", secondMixerId: "monster" }],
  ] as const)("%s", (_case, start, role, id, expected) => {
    expect(chooseProduct(form(start), role, id)).toMatchObject(expected);
  });

  it("so a single can is never counted twice", () => {
    const lastCan = doseShop.map((p) => (p.id === "monster" ? { ...p, qty: 1 } : p));
    const f = chooseProduct(form({ secondMixerId: "monster" }), "mixerId", "monster");
    expect(doseRequestFor(f, check(f, lastCan))).toMatchObject({ mixerId: "monster", secondMixerId: null });
  });
});
