import { describe, expect, it } from "vitest";
import { foldText, productSearch } from "./search";

const shelf = [
  { id: "ypioca", brand: "YPIÓCA", name: "PRATA 965ML", barcode: "7896012345678" },
  { id: "brahma", brand: "BRAHMA", name: "DUPLO MALTE LATA 350ML", barcode: "7891149101009" },
  { id: "heineken", brand: "HEINEKEN", name: "LONG NECK 330ML", barcode: null },
  { id: "limao", brand: null, name: "Limão Taiti kg", barcode: "" },
];

describe("product search", () => {
  it.each([
    ["ypioca", false, ["ypioca"]],
    ["Ypióca prata", false, ["ypioca"]],
    ["brahma duplo", false, ["brahma"]],
    ["duplo brahma", false, ["brahma"]],
    ["heineken long", false, ["heineken"]],
    ["long heineken 330", false, ["heineken"]],
    ["  LIMAO  ", false, ["limao"]],
    ["limão kg", false, ["limao"]],
    ["ml", false, ["ypioca", "brahma", "heineken"]],
    ["brahma heineken", false, []],
    ["malte preta", false, []],
    ["", false, ["ypioca", "brahma", "heineken", "limao"]],
    ["   ", false, ["ypioca", "brahma", "heineken", "limao"]],
    ["7891149", false, []],
    ["7891149", true, ["brahma"]],
    ["brahma 7891149101009", true, ["brahma"]],
  ])("%j (barcode %s) finds %j", (query, withBarcode, ids) => {
    expect(shelf.filter(productSearch(query, withBarcode)).map((p) => p.id)).toEqual(ids);
  });

  it("folds case and accents the pt-BR way", () => {
    expect(["Ypióca", "AÇAÍ", "Pão de Açúcar", "crème"].map(foldText)).toEqual(["ypioca", "acai", "pao de acucar", "creme"]);
  });
});
