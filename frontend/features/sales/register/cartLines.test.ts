process.env.TZ = "America/Sao_Paulo";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { CartItem } from "../../../domain/cart";
import type { DoseRequest } from "../dose/doseRequest";
import { buildBarcodeIndex, noBarcodeMatchText, scanOutcome } from "./barcodeIndex";
import {
  addComboToCart,
  addDoseLines,
  addSelection,
  addToCart,
  canIncreaseLine,
  cartRows,
  changeLineQty,
  productsLeft,
  removeDoseGroup,
  selectionLimit,
  type AddOptions,
  type Cart,
} from "./cartLines";
import { indexOf, pack, product } from "./testing/saleProducts";

beforeEach(() => {
  vi.useFakeTimers({ toFake: ["Date"] });
  vi.setSystemTime(Date.parse("2026-03-18T12:00:00-03:00"));
});
afterEach(() => vi.useRealTimers());

const skolFardo = pack("fardo12", "skol", { name: "Fardo", unitsPerPresentation: 12, price: 40, barcode: "7890012" });
const skol = product("skol", { brand: "Skol", name: "Lata 350ml", price: 4, qty: 30, barcode: "789", packages: [skolFardo] });
const gelo = product("gelo", { brand: "Polar", name: "Gelo 5kg", price: 10, qty: 0.3 });
const byId = indexOf([skol, gelo]);

const unit = (productId: string, qty: number, extra: Partial<CartItem> = {}): CartItem => ({ productId, qty, unitsPerPresentation: 1, ...extra });
const fardo = (qty: number, price = 40): CartItem => ({
  productId: "skol",
  qty,
  price,
  presentationId: "fardo12",
  presentationName: "Fardo",
  unitsPerPresentation: 12,
});

describe("addToCart", () => {
  const dose = unit("skol", 1, { price: 0, doseGroupId: "dose-1", doseLabel: "Dose" });
  it.each<[string, Cart, string, number, AddOptions, Cart]>([
    ["appends to an empty cart", [], "skol", 2, {}, [unit("skol", 2)]],
    ["merges two unit lines (both without price)", [unit("skol", 2)], "skol", 3, {}, [unit("skol", 5)]],
    ["keeps a pack apart from the unit line", [unit("skol", 2)], "skol", 1, { price: 40, presentationId: "fardo12", presentationName: "Fardo", unitsPerPresentation: 12 }, [unit("skol", 2), fardo(1)]],
    ["merges the same pack at the same price", [unit("skol", 2), fardo(1)], "skol", 1, { price: 40, presentationId: "fardo12", presentationName: "Fardo", unitsPerPresentation: 12 }, [unit("skol", 2), fardo(2)]],
    ["keeps a pack whose price changed apart", [fardo(1)], "skol", 1, { price: 38, presentationId: "fardo12", presentationName: "Fardo", unitsPerPresentation: 12 }, [fardo(1), fardo(1, 38)]],
    ["keeps a combo's line apart from the unit line", [unit("skol", 1)], "skol", 2, { price: 3.5, comboName: "Kit", comboId: "k" }, [unit("skol", 1), unit("skol", 2, { price: 3.5, comboName: "Kit", comboId: "k" })]],
    ["never merges into a dose line", [dose], "skol", 1, { price: 0 }, [dose, unit("skol", 1, { price: 0 })]],
    ["refuses what the stock does not hold", [fardo(2)], "skol", 7, {}, [fardo(2)]],
    ["takes the last units within 1e-9", [unit("gelo", 0.1), unit("gelo", 0.1, { price: 9 })], "gelo", 0.1, { price: 8 }, [unit("gelo", 0.1), unit("gelo", 0.1, { price: 9 }), unit("gelo", 0.1, { price: 8 })]],
    ["refuses a product not on sale", [], "velho", 1, {}, []],
    ["refuses a quantity of 0", [], "skol", 0, {}, []],
  ])("%s", (_name, cart, productId, qty, options, expected) => {
    const next = addToCart(cart, byId, productId, qty, options);
    expect(next).toEqual(expected);
    if (JSON.stringify(expected) === JSON.stringify(cart)) expect(next).toBe(cart);
  });
});

describe("stock 30 with two packs of 12 in the cart", () => {
  const cart = [fardo(2)];
  it("disables the line's plus, allows 6 more units and no third pack", () => {
    expect(canIncreaseLine(cart, byId, 0)).toBe(false);
    expect(changeLineQty(cart, byId, 0, +1)).toBe(cart);
    expect(selectionLimit(cart, byId, { productId: "skol", packId: null })).toBe(6);
    expect(selectionLimit(cart, byId, { productId: "skol", packId: "fardo12" })).toBe(0);
    expect(addSelection(cart, byId, { productId: "skol", packId: null, quantity: 9 })).toEqual([fardo(2), unit("skol", 6)]);
    expect(addSelection(cart, byId, { productId: "skol", packId: "fardo12", quantity: 1 })).toBe(cart);
  });
  it("counts the other lines and skips the line's own for its plus", () => {
    expect(canIncreaseLine([fardo(1), unit("skol", 7)], byId, 0)).toBe(false);
    expect(canIncreaseLine([fardo(1), unit("skol", 7)], byId, 1)).toBe(true);
    expect(changeLineQty([fardo(1), unit("skol", 17)], byId, 1, +1)).toEqual([fardo(1), unit("skol", 18)]);
  });
  it("holds the minus to the limit and removes the line at 0", () => {
    // Stock lowered to 12 after the lines were added: the unit line drops to what is left.
    const lowered = indexOf([{ ...skol, qty: 12 }]);
    expect(changeLineQty([fardo(1), unit("skol", 5)], lowered, 1, -1)).toEqual([fardo(1)]);
    expect(changeLineQty([unit("skol", 1), fardo(1)], byId, 0, -1)).toEqual([fardo(1)]);
  });
});

describe("adding the selection", () => {
  it("prices a pack now and holds the quantity to the stock", () => {
    const promoted = { ...skolFardo, promoPrice: 36, promoEndsAt: "2026-03-18" };
    const products = indexOf([{ ...skol, packages: [promoted] }]);
    expect(addSelection([], products, { productId: "skol", packId: "fardo12", quantity: 5 })).toEqual([fardo(2, 36)]);
    expect(addSelection([], products, { productId: null, packId: null, quantity: 1 })).toEqual([]);
    expect(addSelection([], products, { productId: "skol", packId: null, quantity: 0 })).toEqual([]);
  });
});

describe("addComboToCart", () => {
  const carvao = product("carvao", { price: 20, qty: 5 });
  const semPreco = product("brinde", { price: 0, qty: 5 });
  const kit = { id: "kit", name: "Kit Churrasco", price: 50, items: [{ productId: "skol", qty: 6 }, { productId: "carvao", qty: 1 }] };
  const products = indexOf([skol, carvao, semPreco]);

  it("scales the list prices to the combo's price, rounded per line, and merges a second combo", () => {
    // Regular 6 × 4 + 20 = 44; ratio 50/44.
    const once = addComboToCart([], products, kit);
    expect(once).toEqual([
      unit("skol", 6, { price: 4.55, comboName: "Kit Churrasco", comboId: "kit" }),
      unit("carvao", 1, { price: 22.73, comboName: "Kit Churrasco", comboId: "kit" }),
    ]);
    expect(addComboToCart(once, products, kit).map((l) => l.qty)).toEqual([12, 2]);
  });
  it.each([
    ["a product no longer on sale", { ...kit, items: [...kit.items, { productId: "arquivado", qty: 1 }] }],
    ["no list price", { ...kit, items: [{ productId: "brinde", qty: 1 }] }],
    ["a product short of stock", { ...kit, items: [{ productId: "carvao", qty: 6 }] }],
    ["the same product short over two items", { ...kit, items: [{ productId: "skol", qty: 20 }, { productId: "skol", qty: 11 }] }],
  ])("adds nothing for %s", (_name, combo) => {
    const cart = [unit("skol", 1)];
    expect(addComboToCart(cart, products, combo)).toBe(cart);
  });
});

describe("cart rows", () => {
  it("lists a dose group once where it starts and leaves out unlisted products", () => {
    const cart: Cart = [
      unit("skol", 2),
      unit("gelo", 0.05, { price: 300, doseGroupId: "dose-a", doseLabel: "Dose: Polar Gelo 50ml" }),
      unit("velho", 1),
      fardo(1),
      unit("skol", 1, { price: 0, doseGroupId: "dose-a", doseLabel: "Dose: Polar Gelo 50ml" }),
    ];
    const rows = cartRows(cart, byId);
    expect(rows.map((r) => [r.kind, r.kind === "line" ? r.index : r.label, r.value])).toEqual([
      ["line", 0, 8],
      ["dose", "Dose: Polar Gelo 50ml", 15],
      ["line", 3, 40],
    ]);
    expect(removeDoseGroup(cart, "dose-a")).toEqual([cart[0], cart[2], cart[3]]);
  });
  it("prices a unit line live and a pack line as added", () => {
    const promo = indexOf([{ ...skol, promoPrice: 3, promoEndsAt: "2026-03-18" }]);
    const [units, packs] = cartRows([unit("skol", 2), fardo(1, 42)], promo);
    expect([units.value, packs.value]).toEqual([6, 42]);
    vi.setSystemTime(Date.parse("2026-03-19T00:00:00-03:00"));
    expect(cartRows([unit("skol", 2)], promo)[0].value).toBe(8);
  });
});

describe("barcode scans", () => {
  const caixa = pack("caixa", "skol", { name: "Caixa", unitsPerPresentation: 24, barcode: "111", active: false });
  const brahmaPack = pack("b6", "brahma", { name: "Pack", unitsPerPresentation: 6, price: 30, barcode: "789" });
  const brahma = product("brahma", { brand: "Brahma", name: "Duplo Malte", qty: 5, barcode: "7890012", packages: [brahmaPack] });
  const shared = product("outro", { brand: "Outra", name: "Cerveja", qty: 50, barcode: "111" });
  const list = [{ ...skol, packages: [skolFardo, caixa] }, brahma, shared];
  const index = buildBarcodeIndex(list);
  const products = indexOf(list);

  it.each<[string, string, Cart, unknown]>([
    ["a pack before the product with the same code", "789", [], { kind: "refused", message: "Brahma Duplo Malte sem estoque disponível." }],
    ["the first product's pack before a later product", "7890012", [], { kind: "add", productId: "skol", options: { price: 40, presentationId: "fardo12", presentationName: "Fardo", unitsPerPresentation: 12 } }],
    ["an inactive pack's code, found on a product", "111", [], { kind: "add", productId: "outro", options: {} }],
    ["a code with blanks around it", "  7890012 \n", [fardo(1)], { kind: "add", productId: "skol", options: { price: 40, presentationId: "fardo12", presentationName: "Fardo", unitsPerPresentation: 12 } }],
    ["a pack when fewer units are left", "7890012", [fardo(1), unit("skol", 7)], { kind: "refused", message: "Skol Lata 350ml sem estoque disponível." }],
    ["an unknown code", "000", [], { kind: "refused", message: noBarcodeMatchText }],
    ["an empty code", "   ", [], { kind: "nothing" }],
  ])("%s", (_name, text, cart, outcome) => {
    expect(scanOutcome(index, text, cart, products)).toEqual(outcome);
  });

  it("a pack scanned beside a unit line makes its own line, then 2 packs", () => {
    let cart: Cart = [unit("skol", 3)];
    for (let i = 0; i < 2; i++) {
      const outcome = scanOutcome(index, "7890012", cart, products);
      if (outcome.kind !== "add") throw new Error(outcome.kind);
      cart = addToCart(cart, products, outcome.productId, 1, outcome.options);
    }
    expect(cart).toEqual([unit("skol", 3), fardo(2)]);
  });

  it("answers the last unit within 1e-9 and refuses past it", () => {
    // 0.7 + 0.1 + 0.1 + 0.1 is 0.9999999999999999 in binary floating point.
    const gin = (qty: number) => product("gin", { name: "Gin", qty, barcode: "5" });
    const almostOne = 0.7 + 0.1 + 0.1 + 0.1;
    expect(scanOutcome(buildBarcodeIndex([gin(almostOne)]), "5", [], indexOf([gin(almostOne)])).kind).toBe("add");
    expect(scanOutcome(buildBarcodeIndex([gin(0.999)]), "5", [], indexOf([gin(0.999)]))).toEqual({ kind: "refused", message: "Gin sem estoque disponível." });
  });
});

describe("dose lines", () => {
  const vodka = product("vodka", { brand: "Smirnoff", name: "Vodka 1L", qty: 2 });
  const energetico = product("red", { brand: "Red Bull", name: "Lata", volumeMl: 250, qty: 4 });
  const refri = product("guarana", { brand: "Antarctica", name: "Guaraná 2 l", qty: 3 });
  const semVolume = product("agua", { brand: "Crystal", name: "Água", qty: 3 });
  const products = indexOf([vodka, energetico, refri, semVolume]);
  const request: DoseRequest = { baseId: "vodka", baseMl: 50, mixerId: null, mixerMl: 250, secondMixerId: null, secondMixerMl: 100, iceType: "sem", price: 15 };
  const group = { doseGroupId: "dose-x" };

  it.each<[string, Partial<DoseRequest>, CartItem[]]>([
    ["the spirit alone: 50 ml of 1000 at R$ 15", {}, [unit("vodka", 0.05, { price: 300, ...group, doseLabel: "Dose: Smirnoff Vodka 1L 50ml" })]],
    [
      "a whole can and coconut ice",
      { mixerId: "red", iceType: "coco" },
      [
        unit("vodka", 0.05, { price: 300, ...group, doseLabel: "Dose: Smirnoff Vodka 1L 50ml + Red Bull Lata inteiro + gelo de coco" }),
        unit("red", 1, { price: 0, ...group, doseLabel: "Dose: Smirnoff Vodka 1L 50ml + Red Bull Lata inteiro + gelo de coco" }),
      ],
    ],
    [
      "a 2-litre mixer by the millilitre, a mixer without volume left out, plain ice",
      { mixerId: "guarana", mixerMl: 250, secondMixerId: "agua", iceType: "comum" },
      [
        unit("vodka", 0.05, { price: 300, ...group, doseLabel: "Dose: Smirnoff Vodka 1L 50ml + Antarctica Guaraná 2 l 250ml + gelo comum" }),
        unit("guarana", 0.125, { price: 0, ...group, doseLabel: "Dose: Smirnoff Vodka 1L 50ml + Antarctica Guaraná 2 l 250ml + gelo comum" }),
      ],
    ],
    ["nothing for a spirit without volume", { baseId: "agua" }, []],
    ["nothing for a spirit not on sale", { baseId: "gin" }, []],
    ["nothing for 0 ml", { baseMl: 0 }, []],
  ])("%s", (_name, change, lines) => {
    const cart = [unit("red", 1)];
    const next = addDoseLines(cart, products, { ...request, ...change }, "dose-x");
    expect(next).toEqual([...cart, ...lines]);
    const dose = next.filter((l) => l.doseGroupId === "dose-x");
    if (dose.length) expect(dose.reduce((sum, l) => sum + (l.price ?? 0) * l.qty, 0)).toBeCloseTo(15, 9);
  });

  it("appends a second identical dose as its own group", () => {
    const once = addDoseLines([], products, request, "dose-a");
    const twice = addDoseLines(once, products, request, "dose-b");
    expect(twice.map((l) => [l.doseGroupId, l.qty])).toEqual([["dose-a", 0.05], ["dose-b", 0.05]]);
    expect(cartRows(twice, products).map((r) => r.key)).toEqual(["dose-a", "dose-b"]);
  });
});

describe("the products the dose builder sees", () => {
  it("lowers each product's quantity by the units the cart takes: packs in units, doses in fractions", () => {
    const vodka = product("vodka", { name: "Vodka 1L", qty: 2 });
    const cart: Cart = [fardo(1), unit("skol", 3), unit("vodka", 0.05, { price: 300, doseGroupId: "dose-a" })];
    const left = productsLeft([skol, gelo, vodka], cart);
    expect(left.map((p) => [p.id, p.qty])).toEqual([["skol", 15], ["gelo", 0.3], ["vodka", 1.95]]);
    expect(left[1]).toBe(gelo);
  });
});
