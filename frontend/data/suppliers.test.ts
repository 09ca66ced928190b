import { describe, expect, it } from "vitest";
import { COMBO_INVALID, COMBO_WITHOUT_ITEMS, deleteCombo, insertCombo, listCombos, updateCombo } from "./combos";
import {
  SUPPLIER_NAME_REQUIRED,
  deleteSupplier,
  insertSupplier,
  listSuppliers,
  normalizeSupplierName,
  syncSupplierNames,
  updateSupplier,
} from "./suppliers";
import { countCalls, useFreshDb } from "./testing/freshDb";
import { fixture } from "../testing/fixture";

const fresh = useFreshDb();
const now = "2026-07-01T10:00:00.000Z";

describe("supplier key", () => {
  it.each([
    ["  Distribuidora  São   João ", "distribuidora sao joao"],
    ["DISTRIBUIDORA SÃO JOÃO", "distribuidora sao joao"],
    ["Açaí\tdo\nNorte", "acai do norte"],
    ["ÉDEN Bebidas", "eden bebidas"],
    [null, ""],
    [undefined, ""],
    ["   ", ""],
  ])("%j → %j", (name, key) => {
    expect(normalizeSupplierName(name)).toBe(key);
  });
});

describe("suppliers", () => {
  it("creates one supplier per new key from a list of names, passing over empty ones", async () => {
    await syncSupplierNames(["  Bebidas   Álvares ", "BEBIDAS ALVARES", "bebidas  álvares", "", "   ", null]);
    const rows = await fresh.rows("SELECT * FROM suppliers");
    expect(rows).toHaveLength(1);
    expect(rows[0]).toMatchObject({ name: "Bebidas   Álvares", normalized_name: "bebidas alvares", active: 1 });
    expect(rows[0].created_at).toBe(rows[0].updated_at);
    // A known key leaves its supplier as it was.
    await syncSupplierNames(["Bebidas Alvares", "Gelo Polar"]);
    expect((await fresh.rows("SELECT name FROM suppliers ORDER BY name")).map((r) => r.name)).toEqual(["Bebidas   Álvares", "Gelo Polar"]);
    expect((await countCalls("shell:sql.begin", () => syncSupplierNames())).calls).toBe(1);
  });

  it("refuses a supplier without a name before writing anything", async () => {
    const before = await fresh.count("suppliers");
    for (const name of ["   ", "", undefined]) {
      const { calls, failure } = await countCalls("shell:sql.execute", () => insertSupplier({ id: "s-x", name, createdAt: now, updatedAt: now }));
      expect((failure as Error).message).toBe(SUPPLIER_NAME_REQUIRED);
      expect(calls).toBe(0);
    }
    await expect(updateSupplier({ id: "s-x", name: " " })).rejects.toThrow(SUPPLIER_NAME_REQUIRED);
    expect(await fresh.count("suppliers")).toBe(before);
  });

  it("writes a supplier by each column's rule, refuses a second one with the same key, and lists active ones first", async () => {
    await insertSupplier({ id: "s-1", name: " Adega Central ", contactName: "", phone: "1133334444", active: undefined, createdAt: now, updatedAt: now });
    await insertSupplier({ id: "s-2", name: "adega bela", active: false, createdAt: now, updatedAt: now });
    await expect(insertSupplier({ id: "s-3", name: "ADEGA CENTRAL", createdAt: now, updatedAt: now })).rejects.toMatchObject({
      message: "UNIQUE constraint failed: suppliers.normalized_name",
    });
    expect(await fresh.row("SELECT * FROM suppliers WHERE id = 's-1'")).toMatchObject({
      name: "Adega Central",
      normalized_name: "adega central",
      contact_name: null,
      phone: "1133334444",
      active: 1,
    });
    const list = await listSuppliers();
    expect(list.map((s) => s.name)).toEqual(["Adega Central", "Bebidas   Álvares", "Gelo Polar", "adega bela"]);
    expect(list[0]).toEqual({
      id: "s-1",
      name: "Adega Central",
      contactName: "",
      phone: "1133334444",
      email: "",
      document: "",
      address: "",
      paymentTerms: "",
      notes: "",
      active: true,
      createdAt: now,
      updatedAt: now,
    });
    expect(list[3].active).toBe(false);
  });

  it("updates a supplier with its new key, keeping its creation instant, and deletes it", async () => {
    const later = "2026-07-02T10:00:00.000Z";
    await updateSupplier({ id: "s-2", name: "Adega Bela Vista", notes: "Entrega às terças", active: true, createdAt: later, updatedAt: later });
    expect(await fresh.row("SELECT name, normalized_name, notes, active, created_at, updated_at FROM suppliers WHERE id = 's-2'")).toEqual({
      name: "Adega Bela Vista",
      normalized_name: "adega bela vista",
      notes: "Entrega às terças",
      active: 1,
      created_at: now,
      updated_at: later,
    });
    await deleteSupplier("s-2");
    expect(await fresh.count("suppliers", "id = 's-2'")).toBe(0);
  });
});

describe("combos", () => {
  const valid = { id: "cb-1", name: "  Churrasco  ", price: "49.9" as never, createdAt: now, items: [{ productId: "p1", qty: 6 }] };

  it.each([
    ["without an id", { ...valid, id: "" }, COMBO_INVALID],
    ["with a blank name", { ...valid, name: "   " }, COMBO_INVALID],
    ["with a zero price", { ...valid, price: 0 }, COMBO_INVALID],
    ["with a price that is not a number", { ...valid, price: "abc" as never }, COMBO_INVALID],
    ["without items", { ...valid, items: [] }, COMBO_WITHOUT_ITEMS],
    ["with items that are no list", { ...valid, items: "p1" as never }, COMBO_WITHOUT_ITEMS],
    [
      "with only invalid items",
      { ...valid, items: [{ productId: "p1", qty: 0 }, { productId: "p2", qty: "a" as never }, { productId: "", qty: 2 }, null as never] },
      COMBO_WITHOUT_ITEMS,
    ],
  ])("refuses a combo %s before writing anything", async (_label, combo, message) => {
    for (const write of [insertCombo, updateCombo]) {
      const { calls, failure } = await countCalls("shell:sql.begin", () => write(combo));
      expect((failure as Error).message).toBe(message);
      expect(calls).toBe(0);
    }
    expect(await fresh.count("combos")).toBe(0);
    expect(await fresh.count("combo_items")).toBe(0);
  });

  it("stores only the valid items, in order, and lists combos by name", async () => {
    await insertCombo({ ...valid, items: [{ productId: "p1", qty: 6 }, { productId: "p2", qty: -1 }, { productId: "p3", qty: "2" as never }] });
    await insertCombo({ id: "cb-2", name: "Aperitivo", price: 20, createdAt: now, items: [{ productId: "p9", qty: 1 }] });
    expect(await fresh.row("SELECT * FROM combos WHERE id = 'cb-1'")).toEqual({ id: "cb-1", name: "Churrasco", price: 49.9, created_at: now });
    expect(await listCombos()).toEqual([
      { id: "cb-2", name: "Aperitivo", price: 20, createdAt: now, items: [{ productId: "p9", qty: 1 }] },
      { id: "cb-1", name: "Churrasco", price: 49.9, createdAt: now, items: [{ productId: "p1", qty: 6 }, { productId: "p3", qty: 2 }] },
    ]);
  });

  it("updates a combo's name and price and replaces its items", async () => {
    await updateCombo({ id: "cb-1", name: "Churrasco grande", price: 59, createdAt: "ignorado", items: [{ productId: "p4", qty: 12 }] });
    const combo = (await listCombos()).find((c) => c.id === "cb-1");
    expect(combo).toEqual({ id: "cb-1", name: "Churrasco grande", price: 59, createdAt: now, items: [{ productId: "p4", qty: 12 }] });
  });

  it("writes a combo all or nothing", async () => {
    await fixture(
      `CREATE TRIGGER refuse_p_bad BEFORE INSERT ON combo_items WHEN NEW.product_id = 'p-bad'
       BEGIN SELECT RAISE(ABORT, 'item recusado'); END`,
    );
    await expect(
      updateCombo({ id: "cb-1", name: "Outro nome", price: 1, items: [{ productId: "p5", qty: 1 }, { productId: "p-bad", qty: 1 }] }),
    ).rejects.toThrow("item recusado");
    expect((await listCombos()).find((c) => c.id === "cb-1")).toMatchObject({ name: "Churrasco grande", items: [{ productId: "p4", qty: 12 }] });
  });

  it("deletes a combo with its items and leaves out items of combos that are gone", async () => {
    await fresh.db.execute("INSERT INTO combo_items (id, combo_id, product_id, qty) VALUES ('orphan', 'cb-gone', 'p1', 1)");
    // One call carries the whole write: no begin, no commit.
    const { calls, failure } = await countCalls("shell:sql.batch", () => deleteCombo("cb-1"));
    expect(failure).toBeUndefined();
    expect(calls).toBe(1);
    expect(await fresh.count("combo_items", "combo_id = 'cb-1'")).toBe(0);
    expect((await listCombos()).map((c) => c.id)).toEqual(["cb-2"]);
  });
});
