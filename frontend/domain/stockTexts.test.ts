import { describe, expect, it } from "vitest";
import { productLabel } from "./stockTexts";

describe("productLabel", () => {
  it.each([
    { product: { brand: "Heineken", name: "Long Neck 330ml" }, trimmed: "Heineken Long Neck 330ml", untrimmed: "Heineken Long Neck 330ml" },
    { product: { brand: null, name: "Gelo 5kg" }, trimmed: "Gelo 5kg", untrimmed: " Gelo 5kg" },
    { product: { brand: "", name: "Carvão" }, trimmed: "Carvão", untrimmed: " Carvão" },
    { product: { brand: "Ypióca", name: null }, trimmed: "Ypióca", untrimmed: "Ypióca " },
    { product: { brand: "  Skol ", name: "Lata " }, trimmed: "Skol  Lata", untrimmed: "  Skol  Lata " },
    { product: {}, trimmed: "", untrimmed: " " },
  ])("$product → '$trimmed' / '$untrimmed'", ({ product, trimmed, untrimmed }) => {
    expect(productLabel(product)).toBe(trimmed);
    expect(productLabel(product, { untrimmed: true })).toBe(untrimmed);
  });
});
