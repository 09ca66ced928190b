process.env.TZ = "America/Sao_Paulo";
import { describe, expect, it } from "vitest";
import { product } from "../../../domain/derived/testing/records";
import type { ProductPackage } from "../../../domain/records";
import { cleanBarcode } from "../barcodeLookup";
import { formFigures } from "./formFigures";
import { defaultFormState, formFromProduct, newPackEntry, type PackEntry, type ProductFormState } from "./formState";
import { formAfterLookup } from "./lookupFill";
import { packAdvice, packDefaultPrice, packDiscountPrice, packPromoLine } from "./packFigures";
import { saleLines, withoutPackBarcodes } from "./pageFigures";
import { barcodeOwner, possibleDuplicates } from "./possibleDuplicates";
import { savedProduct } from "./savedProduct";
import { saveSteps } from "./saveSteps";

const categories = [
  { id: "cervejas", name: "Cervejas", icon: "", color: "" },
  { id: "destilados", name: "Destilados", icon: "", color: "" },
];
const form = (fields: Partial<ProductFormState> = {}): ProductFormState => ({
  ...defaultFormState(categories),
  name: "OURO 700ML",
  brand: "YPIÓCA",
  cost: "10",
  price: "20",
  ...fields,
});
const pack = (fields: Partial<PackEntry> = {}): PackEntry => ({ ...newPackEntry(12), ...fields });
const storedPack = (fields: Partial<ProductPackage>): ProductPackage => ({
  id: "k",
  productId: "p",
  name: "Fardo",
  unitsPerPresentation: 12,
  price: null,
  barcode: null,
  active: true,
  promoPrice: null,
  promoStartsAt: null,
  promoEndsAt: null,
  ...fields,
});

/** The product a new form hands over. */
const handedNew = (state: ProductFormState) => savedProduct(state, undefined, formFigures(state, true).qtyNum);

describe("the product handed to onSave", () => {
  it("an edit of a product without alert, volume or promotion keeps the three empty", () => {
    const stored = product({ id: "p1", cost: 3, price: 6, qty: 10, minStock: null, volumeMl: null, promoPrice: null, promoStartsAt: null });
    const state = formFromProduct(stored);
    const saved = savedProduct(state, "p1", formFigures(state, false).qtyNum);
    expect(saved).toMatchObject({ id: "p1", cost: 3, price: 6, qty: 10, minStock: null, volumeMl: null, promoPrice: null });
    expect([saved.promoStartsAt, saved.promoEndsAt, saved.quantityPromoQty, saved.quantityPromoPrice]).toEqual([null, null, null, null]);
    expect(saved).not.toHaveProperty("quickMode");
  });

  it("3 typed as packs of 12 enter 36 units and make no pack", () => {
    const saved = handedNew(form({ qty: "3", stockEntryUnits: 12 }));
    expect(saved.qty).toBe(36);
    expect(saved.packages).toEqual([]);
    expect(saved).not.toHaveProperty("id");
  });

  it("turns typed text into numbers and nulls, and a blank brand into SEM MARCA", () => {
    const saved = handedNew(
      form({
        brand: "  ",
        cost: "2.5",
        price: "4",
        minStock: "0",
        volumeMl: "",
        supplier: "  Distribuidora Sul ",
        promoPrice: "",
        promoStartsAt: "2026-12-01",
        promoEndsAt: "2026-12-31",
        quickMode: true,
      }),
    );
    expect(saved).toMatchObject({ brand: "SEM MARCA", cost: 2.5, price: 4, qty: 0, minStock: 0, volumeMl: null, supplier: "Distribuidora Sul" });
    expect([saved.promoPrice, saved.promoStartsAt, saved.promoEndsAt]).toEqual([null, null, null]);
    expect(handedNew(form({ supplier: " " })).supplier).toBeNull();
  });

  it.each([
    { qty: "3", price: "20", ends: "2026-12-31", kept: [3, 20, "2026-12-31"] },
    { qty: "3", price: "20", ends: "", kept: [3, 20, null] },
    { qty: "1", price: "20", ends: "2026-12-31", kept: [null, null, null] },
    { qty: "3", price: "0", ends: "", kept: [null, null, null] },
    { qty: "", price: "", ends: "2026-12-31", kept: [null, null, null] },
  ])("the quantity promotion $qty for $price is kept as $kept", ({ qty, price, ends, kept }) => {
    const saved = handedNew(form({ quantityPromoQty: qty, quantityPromoPrice: price, quantityPromoEndsAt: ends }));
    expect([saved.quantityPromoQty, saved.quantityPromoPrice, saved.quantityPromoEndsAt]).toEqual(kept);
  });

  it("keeps a promotion's days with its price", () => {
    const saved = handedNew(form({ promoPrice: "0", promoStartsAt: "", promoEndsAt: "2026-12-31" }));
    expect([saved.promoPrice, saved.promoStartsAt, saved.promoEndsAt]).toEqual([0, null, "2026-12-31"]);
  });

  it("maps the packs; a new product's packs get new ids, an edit's keep theirs", () => {
    const packs = [
      pack({ id: "k1", name: " Fardo com 12 ", unitsPerPresentation: "12", price: "", promoPrice: "49.9", promoStartsAt: "", barcode: "  " }),
      pack({ id: "k2", name: "Caixa", unitsPerPresentation: 24, price: "90", promoPrice: null, barcode: " 789123 ", active: false }),
    ];
    const edited = savedProduct(form({ packages: packs }), "p1", 0).packages!;
    expect(edited).toEqual([
      expect.objectContaining({ id: "k1", name: "Fardo com 12", unitsPerPresentation: 12, price: null, promoPrice: 49.9, promoStartsAt: null, barcode: null, active: true }),
      expect.objectContaining({ id: "k2", name: "Caixa", unitsPerPresentation: 24, price: 90, promoPrice: null, barcode: "789123", active: false }),
    ]);
    const created = savedProduct(form({ packages: packs }), undefined, 0).packages!;
    expect(created.map((p) => p.id)).not.toContain("k1");
    expect(new Set(created.map((p) => p.id)).size).toBe(2);
  });
});

describe("the save steps", () => {
  const others = [
    product({ id: "skol", brand: "SKOL", name: "LATA 350ML", barcode: "7891", packages: [storedPack({ name: "Fardo 12", barcode: "7891-12" })] }),
    product({ id: "ouro", brand: "YPIÓCA", name: "OURO 700ML", barcode: null }),
  ];
  const steps = (state: ProductFormState, id?: string, list = others) => {
    const handed = savedProduct(state, id, 0);
    return saveSteps(handed, list, barcodeOwner(state, list, id), possibleDuplicates(state, list, id));
  };
  const alert = (text: string) => [{ kind: "alert", text }];

  it.each([
    {
      name: "a pack barcode equal to the product's own",
      fields: { barcode: "555", packages: [pack({ barcode: " 555 " })] },
      steps: alert("O código de barras 555 aparece mais de uma vez neste produto. Informe outro código."),
    },
    {
      name: "a barcode on two packs",
      fields: { packages: [pack({ barcode: "556" }), pack({ name: "Caixa", unitsPerPresentation: 24, barcode: "556" })] },
      steps: alert("O código de barras 556 aparece mais de uma vez neste produto. Informe outro código."),
    },
    {
      name: "another product's pack barcode",
      fields: { packages: [pack({ name: "Meu fardo", barcode: "7891-12" })] },
      steps: alert("O código de barras 7891-12 da apresentação Meu fardo já está cadastrado em SKOL LATA 350ML. Informe outro código."),
    },
    {
      name: "another product's own barcode on a pack",
      fields: { packages: [pack({ name: "Meu fardo", barcode: "7891" })] },
      steps: alert("O código de barras 7891 da apresentação Meu fardo já está cadastrado em SKOL LATA 350ML. Informe outro código."),
    },
    {
      name: "another product's barcode as the product's own",
      fields: { name: "NOVA", barcode: "7891" },
      steps: alert("Este código de barras já está cadastrado em SKOL LATA 350ML. Use o cadastro existente ou informe outro código."),
    },
    {
      name: "a name another product has",
      fields: {},
      steps: [{ kind: "confirm", text: "Há 1 possível(is) produto(s) duplicado(s). Deseja salvar mesmo assim?" }],
    },
    {
      name: "packs, blank barcodes passing",
      fields: { name: "PRATA", packages: [pack({ barcode: "" }), pack({ name: "Caixa com 24", unitsPerPresentation: "24", barcode: null })] },
      steps: [{ kind: "confirm", text: "Confirmar apresentações: Fardo com 12 = 12 unidades; Caixa com 24 = 24 unidades?" }],
    },
    { name: "nothing in the way", fields: { name: "PRATA" }, steps: [] },
  ])("$name", ({ fields, steps: expected }) => {
    expect(steps(form(fields))).toEqual(expected);
  });

  it("an edit keeps its own barcodes without an alert", () => {
    const own = formFromProduct(others[0]);
    expect(steps(own, "skol").filter((s) => s.kind === "alert")).toEqual([]);
  });

  it("finds the barcode's owner beyond the three duplicates shown", () => {
    const same = (id: string) => product({ id, brand: "YPIÓCA", name: "OURO 700ML" });
    const list = [same("a"), same("b"), same("c"), product({ id: "d", brand: "X", name: "Y", barcode: "999" })];
    expect(steps(form({ barcode: "999" }), undefined, list)).toEqual(
      alert("Este código de barras já está cadastrado em X Y. Use o cadastro existente ou informe outro código."),
    );
  });

  it("a copy made by Duplicar produto carries no pack barcode and passes the pack check", () => {
    const copy = withoutPackBarcodes({ ...others[0], id: undefined, name: "LATA 350ML CÓPIA", barcode: null });
    expect(copy.packages!.map((p) => p.barcode)).toEqual([null]);
    expect(steps(formFromProduct(copy))).toEqual([{ kind: "confirm", text: "Confirmar apresentações: Fardo 12 = 12 unidades?" }]);
    expect(others[0].packages![0].barcode).toBe("7891-12");
  });
});

describe("a pack's figures", () => {
  const unit5 = { price: "5", promoPrice: "", promoStartsAt: "", promoEndsAt: "" };
  it.each([
    { price: "", text: "Sem desconto: este pack usa R$\u00a060,00, o valor das unidades avulsas.", warning: false },
    { price: "35", text: "Atenção: desconto muito alto (41,7%). Confira o preço total do fardo.", warning: true },
    { price: "65", text: "Atenção: o fardo está R$\u00a05,00 mais caro que as unidades avulsas.", warning: true },
    { price: "55", text: "Venda avulsa: R$\u00a060,00 · economia no pack: R$\u00a05,00 (8,3%)", warning: false },
    { price: "60", text: "Sem desconto: este pack usa R$\u00a060,00, o valor das unidades avulsas.", warning: false },
  ])("a pack of 12 at 5 a unit priced $price", ({ price, text, warning }) => {
    expect(packAdvice(unit5, pack({ price }))).toEqual({ text, warning });
  });

  it("prices the discount buttons on the regular unit price and the default without the pack's promotion", () => {
    const onOffer = { ...unit5, promoPrice: "4" };
    expect(packDiscountPrice(onOffer, pack(), 10)).toBeCloseTo(54, 9);
    expect(packDiscountPrice(unit5, pack({ unitsPerPresentation: "" }), 10)).toBe(0);
    expect(packDefaultPrice(unit5, pack({ promoPrice: "40" }))).toBe(60);
    expect(packDefaultPrice(unit5, pack({ price: "50", promoPrice: "40" }))).toBe(50);
  });

  it("reads the prices as they are typed, with the comma", () => {
    const unit = { price: "4,99", promoPrice: "", promoStartsAt: "", promoEndsAt: "" };
    const six = pack({ name: "Pack 6 latas", unitsPerPresentation: "6", price: "27,90" });
    expect(packDefaultPrice(unit, six)).toBe(27.9);
    expect(packDefaultPrice(unit, pack({ unitsPerPresentation: "6", price: "" }))).toBeCloseTo(29.94, 9);
    expect(packAdvice(unit, six)).toEqual({ text: "Venda avulsa: R$\u00a029,94 · economia no pack: R$\u00a02,04 (6,8%)", warning: false });
    expect(packPromoLine(unit, pack({ ...six, promoPrice: "25,90" }))).toBe("Promoção: R$\u00a025,90 sem data final.");
    expect(saleLines({ ...form({ price: "4,99" }), packages: [six] })).toEqual(["UNIDADE · R$\u00a04,99", "PACK 6 LATAS · R$\u00a027,90"]);
  });

  it.each([
    { promoPrice: "49.9", promoEndsAt: "2099-12-31", line: "Promoção: R$\u00a049,90 até 31/12/2099." },
    { promoPrice: "49.9", promoEndsAt: "", line: "Promoção: R$\u00a049,90 sem data final." },
    { promoPrice: "0", promoEndsAt: "", line: null },
  ])("the promotion line of $promoPrice until $promoEndsAt", ({ promoPrice, promoEndsAt, line }) => {
    expect(packPromoLine(unit5, pack({ promoPrice, promoEndsAt }))).toBe(line);
  });
});

describe("a lookup's finding in the form", () => {
  const found = (fields = {}) => ({
    code: cleanBarcode("789 1234-5"),
    message: "Dados encontrados: Cerveja. Revise antes de salvar.",
    error: false,
    found: { name: "Cerveja Pilsen", brand: "Marca A", photo: "data:image/jpeg;base64,AAA", categoryId: "destilados", ...fields },
  });

  it("looks up 789 1234-5 as 78912345 and writes that code", () => {
    expect(found().code).toBe("78912345");
    const after = formAfterLookup(form({ name: "", brand: "", barcode: "789 1234-5" }), found(), categories);
    expect(after).toMatchObject({ barcode: "78912345", name: "CERVEJA PILSEN", brand: "MARCA A", photo: "data:image/jpeg;base64,AAA", categoryId: "destilados" });
  });

  it("with name and brand typed changes only the code, a missing photo and a matched category", () => {
    const typed = form({ barcode: "789 1234-5", photo: "data:image/jpeg;base64,OLD", categoryId: "cervejas" });
    expect(formAfterLookup(typed, found({ categoryId: null }), categories)).toEqual({ ...typed, barcode: "78912345" });
  });

  it.each([
    { name: "nothing found", answer: { code: "78912345", message: "Nenhum dado", error: false, found: null } },
    { name: "a failure", answer: { code: "78912345", message: "Não foi possível", error: true, found: null } },
  ])("$name leaves the form as typed", ({ answer }) => {
    const typed = form({ barcode: "789 1234-5" });
    expect(formAfterLookup(typed, answer, categories)).toBe(typed);
  });
});
