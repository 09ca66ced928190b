import { describe, expect, it } from "vitest";
import type { Category, Product, ProductPackage } from "../../domain/records";
import type { NfeInvoice, NfeItem } from "../../host/nfeXml";
import { initialNfeRows, withMatch } from "./nfeReviewRows";

const categories = [{ id: "c1", name: "Cervejas" }, { id: "c2", name: "Águas" }] as Category[];
const pack = (id: string, barcode: string, active = true) =>
  ({ id, productId: "p", name: id, unitsPerPresentation: 12, price: null, barcode, active }) as ProductPackage;
const product = (id: string, fields: Partial<Product> = {}) =>
  ({ id, brand: "", name: id, categoryId: "c1", cost: 1, price: 5, qty: 0, unit: "un", barcode: null, packages: [], ...fields }) as Product;
const item = (fields: Partial<NfeItem>): NfeItem => ({
  code: "1", barcode: "", taxBarcode: "", name: "ITEM", unit: "un", qty: 2, unitCost: 3, taxUnit: "un", taxQty: 2, total: 6, free: false, lots: [], ...fields,
});
const invoiceOf = (items: NfeItem[]) => ({ supplier: { name: "", cnpj: "" }, invoiceNumber: "", emissionDate: "", accessKey: "", unconfirmed: false, items }) as NfeInvoice;

const products = [
  product("unit", { barcode: "A" }),
  product("boxed", { barcode: "B", packages: [pack("fardo", "A"), pack("velho", "C", false), pack("caixa", "D")] }),
  product("taxed", { barcode: "E" }),
  product("agua-1", { brand: "Crystal", name: "Água 500ml", categoryId: "c2", price: 2.5 }),
  product("agua-2", { brand: "Bonafont", name: "ÁGUA 500ML" }),
];

describe("initialNfeRows", () => {
  it.each([
    ["the product barcode by cEAN before a pack's", item({ barcode: "A", taxBarcode: "E" }), ["unit", "", 2, []]],
    ["a pack barcode by cEAN, preselecting the pack", item({ barcode: "D", taxBarcode: "E" }), ["boxed", "caixa", 2, []]],
    ["an inactive pack's barcode is no match", item({ barcode: "C" }), [null, "", 2, []]],
    ["the product barcode by cEANTrib, counted in qTrib", item({ barcode: "X", taxBarcode: "E", taxQty: 24, total: 48 }), ["taxed", "", 24, []]],
    ["a barcode matching nothing makes a new product, whatever its name", item({ barcode: "X", name: "Água 500ml" }), [null, "", 2, []]],
    ["no barcode: the products of its name, the first preselected", item({ name: " água 500ml " }), ["agua-1", "", 2, ["agua-1", "agua-2"]]],
    ["no barcode: brand and name together", item({ name: "CRYSTAL ÁGUA 500ML" }), ["agua-1", "", 2, ["agua-1"]]],
  ] as const)("%s", (_name, given, [matched, presentationId, qty, nameMatches]) => {
    const [row] = initialNfeRows(invoiceOf([given]), products, categories);
    expect([row.matchedProductId, row.presentationId, row.qty, row.nameMatches]).toEqual([matched, presentationId, qty, nameMatches]);
  });

  it("counts a cEANTrib match in the taxed unit: unit, cost and lots", () => {
    const given = item({ unit: "cx", qty: 3, taxBarcode: "E", taxUnit: "un", taxQty: 36, total: 144, unitCost: 48, lots: [{ number: "L1", qty: 1, expiryDate: null }, { number: "L2", qty: 2, expiryDate: null }] });
    const [row] = initialNfeRows(invoiceOf([given]), products, categories);
    expect([row.unit, row.qty, row.unitCost, row.lots.map((l) => l.qty)]).toEqual(["un", 36, 4, [12, 24]]);
  });

  it("merges lines of one code and name without a barcode, keeping free and paid lines, and barcoded ones, apart", () => {
    const rows = initialNfeRows(
      invoiceOf([
        item({ code: "77", name: "COPO", qty: 10, total: 11, unitCost: 1.1, lots: [{ number: "A", qty: 10, expiryDate: null }] }),
        item({ code: "77", name: "copo", qty: 10, total: 12, unitCost: 1.2 }),
        item({ code: "77", name: "COPO", qty: 2, total: 0, unitCost: 0, free: true }),
        item({ code: "78", name: "COPO", qty: 1 }),
        item({ code: "79", name: "LATA", barcode: "Z", qty: 1 }),
        item({ code: "79", name: "LATA", barcode: "Z", qty: 1 }),
      ]),
      products,
      categories,
    );
    expect(rows.map((r) => [r.code, r.qty, r.total, r.unitCost, r.free, r.lots.length])).toEqual([
      ["77", 20, 23, 1.15, false, 1],
      ["77", 2, 0, 0, true, 0],
      ["78", 1, 6, 3, false, 0],
      ["79", 1, 6, 3, false, 0],
      ["79", 1, 6, 3, false, 0],
    ]);
  });

  it("withMatch moves a row to another product, or to a new one with the first category, and clears its pack", () => {
    const [row] = initialNfeRows(invoiceOf([item({ name: "Água 500ml" })]), products, categories);
    expect(row).toMatchObject({ matchedProductId: "agua-1", matchedCategoryName: "Águas", categoryId: "c2", price: "2,50" });
    const other = withMatch({ ...row, presentationId: "x" }, products[4], categories);
    expect(other).toMatchObject({ matchedProductId: "agua-2", matchedCategoryName: "Cervejas", categoryId: "c1", price: "5,00", presentationId: "" });
    expect(withMatch(other, null, categories)).toMatchObject({ matchedProductId: null, matchedCategoryName: null, categoryId: "c1", price: 0 });
  });
});
