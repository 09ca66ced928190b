import { describe, expect, it } from "vitest";
import { pickerMatches, stockText } from "./ProductPicker";

const catalogue = [
  { id: "1", brand: "Heineken", name: "Long Neck 330ml" },
  { id: "2", brand: "Skol", name: "Lata 350ml" },
  { id: "3", brand: "Brahma", name: "Duplo Malte Lata" },
  { id: "4", brand: "Casa Valduga", name: "Espumante Brut" },
];

const ids = (list: Array<{ id: string }>) => list.map((p) => p.id);

describe("pickerMatches", () => {
  it.each([
    ["", ["1", "2", "3", "4"]],
    ["   ", ["1", "2", "3", "4"]],
    ["lata", ["2", "3"]],
    ["  LATA ", ["2", "3"]],
    ["hMa dup", ["3"]],
    ["valduga espumante", ["4"]],
    ["espumante valduga", ["4"]],
    ["espumânte brút", ["4"]],
    ["350ML", ["2"]],
    ["vinho", []],
  ])("%j → %j", (search, expected) => {
    expect(ids(pickerMatches(catalogue, search))).toEqual(expected);
  });

  it("keeps catalogue order and lists at most 8, or 12 when large", () => {
    const many = Array.from({ length: 30 }, (_, i) => ({ id: String(i), brand: "Marca", name: `Cerveja ${i}` }));
    expect(ids(pickerMatches(many, "cerveja"))).toEqual(["0", "1", "2", "3", "4", "5", "6", "7"]);
    expect(pickerMatches(many, "cerveja", true)).toHaveLength(12);
    expect(pickerMatches(many, "", true)).toHaveLength(12);
    // Each word anywhere: "2" also stands in "12".
    expect(ids(pickerMatches(many, "cerveja 2"))).toEqual(["2", "12", "20", "21", "22", "23", "24", "25"]);
  });
});

describe("stockText", () => {
  it.each([
    [{ qty: 12, unit: "un" }, "12 un em estoque"],
    [{ qty: 1.5, unit: "kg" }, "1,5 kg em estoque"],
    [{ qty: 0, unit: "un" }, "Sem estoque"],
    [{ qty: -2, unit: "un" }, "Sem estoque"],
  ])("%j → %s", (product, text) => {
    expect(stockText(product)).toBe(text);
  });
});
