import { describe, expect, it } from "vitest";
import { colors } from "../../../ui/colors";
import { product } from "../../../domain/derived/testing/records";
import { formFigures, marginChips } from "./formFigures";
import { defaultFormState, formFromProduct, formWithDraft, newPackEntry, type PackEntry, type ProductFormState } from "./formState";
import { formValid, packValid } from "./formValidity";
import { initialCountLines } from "./initialCount";
import { progressSteps, saleLines, stockMoney, stockSimulation } from "./pageFigures";
import { possibleDuplicates } from "./possibleDuplicates";

const categories = [
  { id: "cervejas", name: "Cervejas", icon: "", color: "" },
  { id: "destilados", name: "Destilados", icon: "", color: "" },
];
const form = (fields: Partial<ProductFormState> = {}): ProductFormState => ({ ...defaultFormState(categories), ...fields });
const pack = (fields: Partial<PackEntry> = {}): PackEntry => ({ ...newPackEntry(12), ...fields });

describe("the figures of the form", () => {
  it.each([
    { cost: "", price: "10", margin: null, profit: null, tone: colors.muted, below: false, low: false },
    { cost: "0", price: "0", margin: null, profit: 0, tone: colors.muted, below: false, low: false },
    { cost: "5", price: "0", margin: null, profit: -5, tone: colors.muted, below: true, low: false },
    { cost: "8", price: "10", margin: 20, profit: 2, tone: colors.red, below: false, low: true },
    { cost: "7.5", price: "10", margin: 25, profit: 2.5, tone: colors.sage, below: false, low: false },
    { cost: 12, price: 10, margin: -20, profit: -2, tone: colors.red, below: true, low: true },
  ])("cost $cost and price $price: margin $margin, profit $profit", ({ cost, price, margin, profit, tone, below, low }) => {
    const f = formFigures(form({ cost, price }), true);
    if (margin === null) expect(f.margin).toBeNull();
    else expect(f.margin).toBeCloseTo(margin, 9);
    if (profit === null) expect(f.profit).toBeNull();
    else expect(f.profit).toBeCloseTo(profit, 9);
    expect([f.marginTone, f.priceBelowCost, f.lowMargin]).toEqual([tone, below, low]);
  });

  it.each([
    { qty: "3", units: 12, counted: true, qtyNum: 36 },
    { qty: "3", units: 12, counted: false, qtyNum: 3 },
    { qty: "", units: 24, counted: true, qtyNum: 0 },
    { qty: "2.5", units: 1, counted: true, qtyNum: 2.5 },
  ])("$qty typed with $units units per count (counted: $counted) is $qtyNum units", ({ qty, units, counted, qtyNum }) => {
    expect(formFigures(form({ qty, stockEntryUnits: units }), counted).qtyNum).toBe(qtyNum);
  });

  it("offers 30 to 70 % on a cost of 10 and marks the chip the price matches within half a cent", () => {
    const chips = marginChips({ cost: "10", price: "14.29" });
    expect(chips.map((c) => [c.margin, c.price.toFixed(2)])).toEqual([
      [30, "14.29"],
      [40, "16.67"],
      [50, "20.00"],
      [60, "25.00"],
      [70, "33.33"],
    ]);
    expect(chips.filter((c) => c.selected).map((c) => c.margin)).toEqual([30]);
    expect(marginChips({ cost: "10", price: "14.30" }).some((c) => c.selected)).toBe(false);
    expect(marginChips({ cost: "0", price: "5" })).toEqual([]);
    expect(marginChips({ cost: "", price: "5" })).toEqual([]);
  });
});

describe("validity", () => {
  it.each([
    { units: "1", valid: false },
    { units: "2.5", valid: false },
    { units: "", valid: false },
    { units: "2", valid: true },
    { units: 12, valid: true },
  ])("a pack of $units units is valid: $valid", ({ units, valid }) => {
    expect(packValid(pack({ unitsPerPresentation: units }))).toBe(valid);
  });

  it.each([
    { name: "blank name", fields: { name: "  " }, valid: false },
    { name: "no brand", fields: { brand: "" }, valid: false },
    { name: "no brand in quick mode", fields: { brand: "", quickMode: true }, valid: true },
    { name: "no category", fields: { categoryId: "" }, valid: false },
    { name: "no cost", fields: { cost: "" }, valid: false },
    { name: "price below cost", fields: { price: "1" }, valid: true },
    { name: "a pack without name", fields: { packages: [pack({ name: " " })] }, valid: false },
    { name: "a pack priced below 0", fields: { packages: [pack({ price: "-1" })] }, valid: false },
    { name: "a pack's promotion below 0", fields: { packages: [pack({ promoPrice: "-0.5" })] }, valid: false },
    { name: "a pack priced 0", fields: { packages: [pack({ price: "0", promoPrice: "" })] }, valid: true },
  ])("$name: $valid", ({ fields, valid }) => {
    expect(formValid(form({ name: "OURO", brand: "YPIÓCA", cost: "10", price: "20", ...fields }))).toBe(valid);
  });
});

describe("the state it opens with", () => {
  it("overlays a readable draft on the defaults; a broken one gives the defaults", () => {
    const defaults = defaultFormState(categories, "CERVEJA PEDIDA");
    expect(formWithDraft(defaults, null)).toEqual(defaults);
    expect(formWithDraft(defaults, "{not json")).toEqual(defaults);
    expect(formWithDraft(defaults, "[1,2]")).toEqual(defaults);
    const draft = formWithDraft(
      defaults,
      JSON.stringify({ id: "p1", name: "RASCUNHO", quickMode: true, stockEntryUnits: 7, packages: [{ id: "k", name: "Fardo", unitsPerPresentation: 6 }] }),
    );
    expect(draft).toMatchObject({ id: undefined, name: "RASCUNHO", quickMode: true, stockEntryUnits: 1, categoryId: "cervejas" });
    expect(draft.packages).toEqual([expect.objectContaining({ id: "k", name: "Fardo", unitsPerPresentation: 6, active: true })]);
  });

  it("opens a stored product as it stands, numbers and nulls included", () => {
    const stored = product({ id: "p1", cost: 3, price: 6, minStock: null, volumeMl: null, promoPrice: null });
    const state = formFromProduct(stored);
    expect(state).toMatchObject({ id: "p1", cost: 3, price: 6, minStock: null, volumeMl: null, promoPrice: null, stockEntryUnits: 1 });
  });
});

describe("possible duplicates", () => {
  const list = [
    product({ id: "a", brand: "Skol", name: "Lata 350ml", barcode: "789" }),
    product({ id: "b", brand: "Brahma", name: "Lata 350ml", barcode: null }),
    product({ id: "c", brand: "Itaipava", name: "LATA  350ML " }),
    product({ id: "d", brand: "Antarctica", name: "lata 350ml" }),
  ];
  it.each([
    { name: "LA", brand: "", barcode: "", ids: [] },
    { name: "LA", brand: "", barcode: "789", ids: ["a"] },
    { name: "LATA 350ML", brand: "", barcode: "", ids: ["a", "b", "c"] },
    { name: "LATA 350ML", brand: "BRAHMA", barcode: "", ids: ["b"] },
    { name: "LATA 350ML", brand: "HEINEKEN", barcode: " 789 ", ids: ["a"] },
  ])("name $name, brand $brand, barcode $barcode: $ids", ({ name, brand, barcode, ids }) => {
    expect(possibleDuplicates({ name, brand, barcode }, list, undefined).map((p) => p.id)).toEqual(ids);
  });

  it("leaves out the product being edited", () => {
    expect(possibleDuplicates({ name: "LATA 350ML", brand: "SKOL", barcode: "789" }, list, "a")).toEqual([]);
  });
});

describe("the initial count", () => {
  it.each([
    { qty: "3", units: 12, lines: ["3 embalagens de 12 unidades informadas", "= 36 unidades físicas que entrarão no estoque"] },
    { qty: "5", units: 1, lines: ["5 unidades avulsas informadas", "= 5 unidades físicas que entrarão no estoque"] },
    { qty: "0", units: 6, lines: null },
    { qty: "", units: 6, lines: null },
  ])("$qty with $units units per count", ({ qty, units, lines }) => {
    expect(initialCountLines(qty, units)).toEqual(lines);
  });
});

describe("the page beside the form", () => {
  it("marks the steps done as the form fills", () => {
    const empty = progressSteps(form(), false).map((s) => s.done);
    expect(empty).toEqual([false, false, false, false, false]);
    const full = form({ brand: "SKOL", name: "LATA", cost: "2", price: "4", qty: "0", packages: [pack()] });
    expect(progressSteps(full, true).map((s) => s.done)).toEqual([true, true, true, true, true]);
  });

  it("simulates the stock in the first two packs and words the sale lines", () => {
    const packs = [pack({ name: "Fardo com 12", unitsPerPresentation: 12 }), pack({ name: "", unitsPerPresentation: "6", price: "27" }), pack()];
    expect(stockSimulation(30, [packs[0], pack({ name: "Pack 6", unitsPerPresentation: "6" }), pack()])).toEqual([
      "30 un = 2 Fardo com 12 + 6 un",
      "30 un = 5 Pack 6 + 0 un",
    ]);
    expect(saleLines(form({ price: "5", packages: packs }))).toEqual(["UNIDADE · R$\u00a05,00", "FARDO COM 12 · R$\u00a060,00", "FARDO · R$\u00a027,00"]);
    expect(saleLines(form({ price: "" }))).toEqual(["UNIDADE · R$ —"]);
  });

  it("sums the stock's money only once its figures are known", () => {
    const f = form({ cost: "2", price: "" });
    expect(stockMoney(f, formFigures({ ...f, qty: "10" }, true))).toEqual({ invested: 20, revenue: null, profit: null });
  });
});
