import { describe, expect, it } from "vitest";
import {
  addProductQty,
  addProductQtyInCents,
  countProducts,
  deleteCategory,
  insertCategory,
  insertPriceHistory,
  insertProduct,
  listCategories,
  listPackagePriceHistory,
  listPackages,
  listPriceHistory,
  listProducts,
  readProductQty,
  savePackages,
  setProductArchived,
  setProductCategory,
  setProductPrices,
  setProductQty,
  updateCategory,
  updateProduct,
} from "./catalog";
import { plainCents } from "../domain/money";
import type { Product, ProductPackage } from "../domain/records";
import { useFreshDb } from "./testing/freshDb";

const fresh = useFreshDb();

function product(id: string, extra: Partial<Product> = {}): Partial<Product> {
  return { id, name: `Cerveja ${id}`, brand: "Marca", categoryId: "long_neck", cost: 4, price: 7.5, qty: 12, unit: "un", ...extra };
}

describe("categories", () => {
  it("starts with the five categories of the migrations, in insertion order", async () => {
    expect((await listCategories()).map((c) => c.id)).toEqual([
      "fardo_cerveja",
      "refrigerante_2l",
      "energetico_2l",
      "long_neck",
      "fardo_agua",
    ]);
  });

  it("inserts, updates and deletes a category, keeping its place", async () => {
    await insertCategory({ id: "vinhos", name: "Vinhos", icon: "Wine", color: "#8A2B3D" });
    await insertCategory({ id: "gelo", name: "Gelo", icon: "Droplet", color: "#5C7A99" });
    await updateCategory({ id: "vinhos", name: "Vinhos e espumantes", icon: "Martini", color: "#C9A15A" });
    const list = await listCategories();
    expect(list.slice(-2)).toEqual([
      { id: "vinhos", name: "Vinhos e espumantes", icon: "Martini", color: "#C9A15A" },
      { id: "gelo", name: "Gelo", icon: "Droplet", color: "#5C7A99" },
    ]);
    await deleteCategory("gelo");
    expect((await listCategories()).map((c) => c.id)).not.toContain("gelo");
  });
});

describe("products", () => {
  it("counts 0 on an empty table", async () => {
    expect(await countProducts()).toBe(0);
  });

  it("stores empty optional values by each column's rule", async () => {
    await insertProduct(
      product("p-empty", {
        photo: "",
        expiryDate: "",
        barcode: "",
        volumeMl: 0,
        minStock: 0,
        supplier: "",
        promoPrice: 0,
        promoStartsAt: "",
        promoEndsAt: "",
        quantityPromoQty: 0,
        quantityPromoPrice: 0,
        quantityPromoStartsAt: "",
        quantityPromoEndsAt: "",
      }),
    );
    expect(await fresh.row("SELECT * FROM products WHERE id = 'p-empty'")).toMatchObject({
      photo: null,
      expiry_date: null,
      barcode: null,
      volume_ml: null,
      min_stock: 0,
      supplier: null,
      promo_price: 0,
      promo_starts_at: null,
      promo_ends_at: null,
      quantity_promo_qty: 0,
      quantity_promo_price: 0,
      quantity_promo_starts_at: null,
      quantity_promo_ends_at: null,
      archived: 0,
      archived_at: null,
    });
    await insertProduct(product("p-missing"));
    expect(await fresh.row("SELECT min_stock, promo_price, quantity_promo_qty FROM products WHERE id = 'p-missing'")).toEqual({
      min_stock: null,
      promo_price: null,
      quantity_promo_qty: null,
    });
  });

  it("reads products back as records, archived ones included", async () => {
    await insertProduct(
      product("p-full", {
        barcode: "7891234567895",
        volumeMl: 350,
        minStock: 6,
        supplier: "Distribuidora Sul",
        promoPrice: 6.5,
        promoStartsAt: "2026-02-01",
        promoEndsAt: "2026-02-28",
        quantityPromoQty: 3,
        quantityPromoPrice: 6,
      }),
    );
    await setProductArchived("p-full");
    const p = (await listProducts()).find((x) => x.id === "p-full")!;
    expect(p).toMatchObject({
      name: "Cerveja p-full",
      categoryId: "long_neck",
      cost: 4,
      price: 7.5,
      qty: 12,
      unit: "un",
      barcode: "7891234567895",
      volumeMl: 350,
      minStock: 6,
      supplier: "Distribuidora Sul",
      promoPrice: 6.5,
      quantityPromoQty: 3,
      archived: true,
    });
    expect(p.archivedAt).toMatch(/^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}\.\d{3}Z$/);
    const names = (await listProducts()).map((x) => x.name);
    expect(names).toEqual([...names].sort());
  });

  it("updates every column but leaves the archive mark alone", async () => {
    await updateProduct(product("p-full", { name: "Cerveja renomeada", price: 8, barcode: "" }));
    expect(await fresh.row("SELECT name, price, barcode, archived FROM products WHERE id = 'p-full'")).toEqual({
      name: "Cerveja renomeada",
      price: 8,
      barcode: null,
      archived: 1,
    });
  });

  it("sets prices, quantity and category alone", async () => {
    await setProductPrices("p-missing", 4.2, 8.9);
    await setProductQty("p-missing", 2.5);
    await setProductCategory("p-missing", "fardo_cerveja");
    expect(await fresh.row("SELECT cost, price, qty, category_id FROM products WHERE id = 'p-missing'")).toEqual({
      cost: 4.2,
      price: 8.9,
      qty: 2.5,
      category_id: "fardo_cerveja",
    });
  });

  it("refuses a product without its required values", async () => {
    await expect(insertProduct({ id: "p-bad", name: "Sem preço", brand: "X", categoryId: "long_neck", qty: 1, unit: "un" })).rejects.toMatchObject({
      message: "NOT NULL constraint failed: products.cost",
    });
  });
});

describe("quantities moved from what is stored", () => {
  it("adds and takes away from the stored quantity and answers it as read back; an unknown product answers null", async () => {
    await insertProduct(product("p-move", { qty: 5 }));
    expect(await addProductQty("p-move", -1)).toBe(4);
    // Another writer changed it meanwhile: the next move starts from there.
    await setProductQty("p-move", 10);
    expect(await addProductQty("p-move", -0.15)).toBeCloseTo(9.85, 12);
    expect(await addProductQty("p-move", 3)).toBeCloseTo(12.85, 12);
    expect(await readProductQty("p-move")).toBeCloseTo(12.85, 12);
    expect(await addProductQty("p-nenhum", 1)).toBeNull();
    expect(await readProductQty("p-nenhum")).toBeNull();
  });

  it.each([NaN, Infinity, -Infinity])("refuses to move by %s and leaves the quantity", async (delta) => {
    await insertProduct(product(`p-bad-${delta}`, { qty: 5 }));
    await expect(addProductQty(`p-bad-${delta}`, delta)).rejects.toThrow();
    expect(await readProductQty(`p-bad-${delta}`)).toBe(5);
  });

  it.each([
    { qty: 3, delta: -5, expected: 0 },
    { qty: 1, delta: 0.005, expected: 1 },
    { qty: 1, delta: 0.015, expected: 1.01 },
    { qty: 0.1, delta: 0.2, expected: 0.3 },
    { qty: 4, delta: -1.5, expected: 2.5 },
    { qty: 2.675, delta: 0, expected: 2.68 },
    { qty: 1.005, delta: 0, expected: 1 },
    { qty: 10, delta: -9.995, expected: 0.01 },
  ])("in cents: $qty with $delta gives $expected, as plain cents of the sum do", async ({ qty, delta, expected }) => {
    const id = `p-cents-${qty}-${delta}`;
    await insertProduct(product(id, { qty }));
    expect(await addProductQtyInCents(id, delta)).toBe(expected);
    expect(Math.max(0, plainCents(qty + delta))).toBe(expected);
  });
});

describe("price history", () => {
  it("writes the margin as a percentage of the price and answers the entry", async () => {
    const entry = await insertPriceHistory({ productId: "p-full", cost: "4", price: 10, source: "cadastro" });
    expect(entry).toMatchObject({ productId: "p-full", cost: 4, price: 10, margin: 60, source: "cadastro" });
    expect(entry.id).toMatch(/^[0-9a-f-]{36}$/);
    const zero = await insertPriceHistory({ productId: "p-zero", cost: 5, price: "", changedAt: "2020-01-01T00:00:00.000Z" });
    expect(zero).toMatchObject({ cost: 5, price: 0, margin: 0, source: null, changedAt: "2020-01-01T00:00:00.000Z" });
    expect(await fresh.row("SELECT * FROM product_price_history WHERE id = $1", [entry.id])).toEqual({
      id: entry.id,
      product_id: "p-full",
      cost: 4,
      price: 10,
      margin: 60,
      source: "cadastro",
      changed_at: entry.changedAt,
    });
  });

  it("answers the 20 newest changes of a product", async () => {
    for (let day = 1; day <= 25; day++) {
      const changedAt = `2026-01-${String(day).padStart(2, "0")}T10:00:00.000Z`;
      await insertPriceHistory({ productId: "p-many", cost: day, price: day * 2, source: "edição", changedAt });
    }
    const rows = await listPriceHistory("p-many");
    expect(rows).toHaveLength(20);
    expect(rows[0]).toMatchObject({ product_id: "p-many", cost: 25, price: 50, margin: 50, changed_at: "2026-01-25T10:00:00.000Z" });
    expect(rows[19].changed_at).toBe("2026-01-06T10:00:00.000Z");
  });
});

describe("savePackages", () => {
  const six: Partial<ProductPackage> = { id: "pk-6", name: "  Pack 6  ", unitsPerPresentation: 6, price: "39.9" as never, barcode: " 789000000006 ", active: true };
  const twelve: Partial<ProductPackage> = { id: "pk-12", name: "Fardo 12", unitsPerPresentation: 12, price: null, barcode: "", promoPrice: 70, promoStartsAt: "2026-03-01", promoEndsAt: "2026-03-10" };

  async function historyCount(packageId: string) {
    return fresh.count("product_package_price_history", "package_id = $1", [packageId]);
  }

  it("writes the packs converted, with one price-history row for each new pack", async () => {
    await insertProduct(product("p-packs"));
    await savePackages("p-packs", [six, twelve, { name: "Caixa 24", unitsPerPresentation: 24, active: false }]);
    const packs = (await listPackages()).filter((p) => p.productId === "p-packs");
    expect(packs.map((p) => [p.name, p.unitsPerPresentation, p.price, p.barcode, p.active])).toEqual([
      ["Pack 6", 6, 39.9, "789000000006", true],
      ["Fardo 12", 12, null, null, true],
      ["Caixa 24", 24, null, null, false],
    ]);
    expect(packs[2].id).toMatch(/^[0-9a-f-]{36}$/);
    expect(await historyCount("pk-6")).toBe(1);
    expect(await historyCount("pk-12")).toBe(1);
    expect(await historyCount(packs[2].id)).toBe(1);
    const [h] = await listPackagePriceHistory("pk-12");
    expect(h).toMatchObject({ package_id: "pk-12", price: null, promo_price: 70, promo_starts_at: "2026-03-01", promo_ends_at: "2026-03-10" });
  });

  it("writes no history when nothing priced changed, one row when only the promotion end did", async () => {
    await savePackages("p-packs", [six, twelve]);
    expect(await historyCount("pk-6")).toBe(1);
    expect(await historyCount("pk-12")).toBe(1);
    await savePackages("p-packs", [{ ...six, name: "Pack 6 renomeado" }, { ...twelve, promoEndsAt: "2026-03-15" }]);
    expect(await historyCount("pk-6")).toBe(1);
    expect(await historyCount("pk-12")).toBe(2);
    const [newest] = await listPackagePriceHistory("pk-12");
    expect(newest.promo_ends_at).toBe("2026-03-15");
    // The pack left out is gone; its history stays.
    expect((await listPackages()).filter((p) => p.productId === "p-packs")).toHaveLength(2);
  });

  it.each([
    ["a barcode another product's pack holds", { id: "pk-x", name: "Pack roubado", unitsPerPresentation: 6, barcode: "789000000006" }, "UNIQUE constraint failed: product_packages.barcode"],
    ["a single unit per pack", { id: "pk-1", name: "Unidade", unitsPerPresentation: 1 }, "CHECK constraint failed"],
  ])("keeps the former packs when the database refuses %s", async (_label, bad, message) => {
    await insertProduct(product(`p-other-${bad.id}`));
    const before = await fresh.rows("SELECT * FROM product_packages WHERE product_id = $1 ORDER BY id", [`p-other-${bad.id}`]);
    await savePackages(`p-other-${bad.id}`, [{ id: `keep-${bad.id}`, name: "Pack 4", unitsPerPresentation: 4, price: 20 }]);
    const saved = await fresh.rows("SELECT * FROM product_packages WHERE product_id = $1 ORDER BY id", [`p-other-${bad.id}`]);
    expect(saved).toHaveLength(before.length + 1);
    const historyBefore = await fresh.count("product_package_price_history");
    const failure = await savePackages(`p-other-${bad.id}`, [{ id: "new-first", name: "Novo", unitsPerPresentation: 3 }, bad]).catch((e) => e);
    expect(String(failure)).toContain(message);
    expect(await fresh.rows("SELECT * FROM product_packages WHERE product_id = $1 ORDER BY id", [`p-other-${bad.id}`])).toEqual(saved);
    expect(await fresh.count("product_package_price_history")).toBe(historyBefore);
  });

  it("allows any number of packs without a barcode, and deleting the product deletes its packs", async () => {
    await insertProduct(product("p-cascade"));
    await savePackages("p-cascade", [
      { name: "Dupla", unitsPerPresentation: 2, barcode: null },
      { name: "Trio", unitsPerPresentation: 3, barcode: "   " },
    ]);
    expect(await fresh.count("product_packages", "product_id = 'p-cascade' AND barcode IS NULL")).toBe(2);
    await fresh.db.execute("DELETE FROM products WHERE id = 'p-cascade'");
    expect(await fresh.count("product_packages", "product_id = 'p-cascade'")).toBe(0);
  });

  it("clears a product's packs with an empty or absent list", async () => {
    await savePackages("p-packs", null);
    expect(await fresh.count("product_packages", "product_id = 'p-packs'")).toBe(0);
    expect(await fresh.count("product_package_price_history", "package_id IN ('pk-6', 'pk-12')")).toBe(3);
  });
});
