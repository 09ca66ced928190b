import { afterEach, describe, expect, it } from "vitest";
import { useFreshDb } from "../../data/testing/freshDb";
import { snapshot } from "../../data/testing/snapshot";
import { detachStockRoots, expectLotsCover, refuseWrites, startStockRoot, type StockTestRoot } from "./testing/stockTestRoot";

const fresh = useFreshDb();
afterEach(detachStockRoots);

let serial = 0;
async function product(t: StockTestRoot, fields: Record<string, unknown> = {}) {
  serial += 1;
  return t.act.createProduct({ name: `Produto ${serial}`, brand: "Marca", categoryId: "cervejas", cost: 2.5, price: 5, qty: 0, unit: "un", ...fields });
}

const stored = (id: string) => fresh.row<{ qty: number; expiry_date: string | null; supplier: string | null }>("SELECT qty, expiry_date, supplier FROM products WHERE id = $1", [id]);
const movementsOf = (id: string) =>
  fresh.rows("SELECT type, qty, value, description, presentation_name, presentation_qty, units_per_presentation, categoria FROM movements WHERE product_id = $1 ORDER BY rowid", [id]);
const lotsOf = (id: string) =>
  fresh.rows("SELECT qty_received, qty_remaining, expiry_date, note, supplier FROM product_lots WHERE product_id = $1 ORDER BY rowid", [id]);

describe("registerStockEntry", () => {
  it.each([
    {
      entry: { qty: 2, presentationId: "pk", presentationName: "Fardo 6", unitsPerPresentation: 6, expiryDate: "2026-03-20" },
      movement: { qty: 12, value: 30, description: "Reposição: 2 × Fardo 6 · validade 20/03/2026", presentation_name: "Fardo 6", presentation_qty: 2, units_per_presentation: 6 },
      expiry: "2026-03-20",
    },
    {
      entry: { qty: 3, presentationId: null, presentationName: null, unitsPerPresentation: 1, expiryDate: null },
      movement: { qty: 3, value: 7.5, description: "Reposição de estoque", presentation_name: null, presentation_qty: 3, units_per_presentation: 1 },
      expiry: "2026-12-01",
    },
  ])("writes the movement, the quantity and one lot: $movement.description", async ({ entry, movement, expiry }) => {
    const t = await startStockRoot();
    const p = await product(t, { qty: 4, expiryDate: "2026-12-01", supplier: "Sul" });
    await t.act.registerStockEntry({ productId: p.id, ...entry });
    expect(await movementsOf(p.id)).toEqual([{ type: "entrada", categoria: null, ...movement }]);
    expect(await stored(p.id)).toMatchObject({ qty: 4 + movement.qty, expiry_date: expiry });
    expect((await lotsOf(p.id))[1]).toEqual({ qty_received: movement.qty, qty_remaining: movement.qty, expiry_date: expiry, note: null, supplier: "Sul" });
    const s = t.root.store.get();
    expect(s.movements[0]).toMatchObject({ productId: p.id, qty: movement.qty, description: movement.description });
    expect(s.products.find((x) => x.id === p.id)).toMatchObject({ qty: 4 + movement.qty, expiryDate: expiry });
    expect(t.root.toasts.at(-1)).toBe("Entrada registrada no estoque");
    expect(t.frameCalls).toContainEqual(["closeDialog", "stockEntry"]);
    await expectLotsCover(fresh, t.root, [p.id]);
  });

  it.each([
    { case: "an unknown product", entry: { productId: "nenhum", qty: 2 } },
    { case: "a quantity of 0", entry: { qty: 0 } },
    { case: "a negative quantity", entry: { qty: -1 } },
  ])("writes and shows nothing for $case", async ({ entry }) => {
    const t = await startStockRoot();
    const p = await product(t, { qty: 1 });
    const toasts = t.root.toasts.length;
    const before = await snapshot(fresh.db);
    await t.act.registerStockEntry({ productId: p.id, ...entry });
    expect(await snapshot(fresh.db)).toEqual(before);
    expect(t.root.toasts.length).toBe(toasts);
    expect(t.frameCalls).toEqual([]);
  });

  it("writes one entry for two presses in a row", async () => {
    const t = await startStockRoot();
    const p = await product(t, { qty: 1 });
    const entry = { productId: p.id, qty: 2 };
    await Promise.all([t.act.registerStockEntry(entry), t.act.registerStockEntry(entry)]);
    expect(await movementsOf(p.id)).toHaveLength(1);
    expect((await stored(p.id)).qty).toBe(3);
    await expectLotsCover(fresh, t.root, [p.id]);
  });
});

describe("registerBatchEntry", () => {
  it("sets the supplier on every product entered and adds a product named twice once per line", async () => {
    const t = await startStockRoot();
    const a = await product(t, { qty: 1, supplier: "Antigo" });
    const b = await product(t, { qty: 0 });
    await t.act.registerBatchEntry(
      [
        { productId: a.id, qty: 2, expiryDate: "2026-05-01" },
        { productId: "nenhum", qty: 5, expiryDate: null },
        { productId: b.id, qty: "0", expiryDate: null },
        { productId: b.id, qty: 1.5, expiryDate: null },
        { productId: a.id, qty: 3, expiryDate: null },
      ],
      " Distribuidora Norte ",
    );
    expect(await stored(a.id)).toEqual({ qty: 6, expiry_date: "2026-05-01", supplier: "Distribuidora Norte" });
    expect(await stored(b.id)).toEqual({ qty: 1.5, expiry_date: null, supplier: "Distribuidora Norte" });
    expect((await movementsOf(a.id)).map((m) => [m.qty, m.value, m.description])).toEqual([
      [2, 5, "Entrada em lote · Distribuidora Norte · validade 01/05/2026"],
      [3, 7.5, "Entrada em lote · Distribuidora Norte"],
    ]);
    expect((await lotsOf(a.id)).map((l) => [l.qty_received, l.expiry_date, l.supplier])).toEqual([
      [1, null, "Antigo"],
      [2, "2026-05-01", "Distribuidora Norte"],
      [3, "2026-05-01", "Distribuidora Norte"],
    ]);
    const s = t.root.store.get();
    expect(s.movements.slice(0, 3).map((m) => m.qty)).toEqual([2, 1.5, 3]);
    expect(s.suppliers.map((x) => x.name)).toContain("Distribuidora Norte");
    expect(s.auditLogs[0]).toMatchObject({ action: "entrada_lote", description: "2 produtos recebidos de Distribuidora Norte" });
    expect(t.root.toasts.at(-1)).toBe("Entrada em lote registrada para 2 produtos");
    await expectLotsCover(fresh, t.root, [a.id, b.id]);
  });

  it("writes and shows nothing when no line can be taken", async () => {
    const t = await startStockRoot();
    const p = await product(t);
    const toasts = t.root.toasts.length;
    const before = await snapshot(fresh.db);
    await t.act.registerBatchEntry([{ productId: p.id, qty: "abc" }, { productId: "nenhum", qty: 3 }]);
    expect(await snapshot(fresh.db)).toEqual(before);
    expect(t.root.toasts.length).toBe(toasts);
  });
});

describe("saveInventory", () => {
  it("writes an adjustment per difference, with its reason, and counts every product in the notice", async () => {
    const t = await startStockRoot();
    const a = await product(t, { qty: 12 });
    const b = await product(t, { qty: 12 });
    const c = await product(t, { qty: 2, unit: "kg" });
    await t.act.saveInventory({ [a.id]: { qty: 10, reason: " Quebra " }, [b.id]: 12, [c.id]: { qty: "2.5" }, nenhum: 4 });
    expect(await movementsOf(a.id)).toEqual([
      { type: "ajuste", qty: -2, value: 0, description: "Inventário físico · -2 un · Motivo: Quebra", presentation_name: null, presentation_qty: null, units_per_presentation: 1, categoria: null },
    ]);
    expect(await movementsOf(b.id)).toEqual([]);
    expect((await movementsOf(c.id)).map((m) => m.description)).toEqual(["Inventário físico · +0.5 kg"]);
    expect((await lotsOf(a.id)).map((l) => [l.qty_remaining, l.note])).toEqual([[10, "Inventário físico · Quebra"]]);
    expect((await lotsOf(c.id)).map((l) => [l.qty_remaining, l.note])).toEqual([[2, null], [0.5, "Inventário físico"]]);
    const s = t.root.store.get();
    expect(s.movements.slice(0, 2).map((m) => m.productId)).toEqual([a.id, c.id]);
    expect(s.auditLogs[0]).toMatchObject({ action: "inventario", description: "3 produtos ajustados por contagem física" });
    expect(t.root.toasts.at(-1)).toBe("Inventário concluído: 3 produtos ajustados");
    await expectLotsCover(fresh, t.root, [a.id, b.id, c.id]);
  });

  it.each([
    { counted: 1.005, stored: 1 },
    { counted: 8.575, stored: 8.57 },
    { counted: -3, stored: 0 },
  ])("stores a count of $counted as $stored (plain cents, never below 0)", async ({ counted, stored: expected }) => {
    const t = await startStockRoot();
    const p = await product(t, { qty: 5 });
    await t.act.saveInventory({ [p.id]: counted });
    expect((await stored(p.id)).qty).toBe(expected);
    expect(t.root.toasts.at(-1)).toBe("Inventário concluído: 1 produto ajustado");
    await expectLotsCover(fresh, t.root, [p.id]);
  });

  it("writes nothing when the second product's alignment lot is refused: memory unpatched, one error notice", async () => {
    const t = await startStockRoot();
    const a = await product(t, { qty: 3 });
    const b = await product(t, { qty: 3 });
    const toasts = t.root.toasts.length;
    const memory = t.root.store.get();
    const drop = await refuseWrites("product_lots", `NEW.product_id = '${b.id}'`);
    const before = await snapshot(fresh.db);
    try {
      await expect(t.act.saveInventory({ [a.id]: 1, [b.id]: 9 })).rejects.toThrow("recusado pelo gatilho de teste");
      expect(await snapshot(fresh.db)).toEqual(before);
    } finally {
      await drop();
    }
    const s = t.root.store.get();
    expect([s.products, s.lots, s.movements, s.auditLogs]).toEqual([memory.products, memory.lots, memory.movements, memory.auditLogs]);
    expect(t.root.toasts.slice(toasts)).toEqual(["Não foi possível salvar. Nada foi alterado."]);
    await expectLotsCover(fresh, t.root, [a.id, b.id]);
  });
});

describe("registerLoss", () => {
  async function twoLots(t: StockTestRoot) {
    // An undated lot of 2, then 4 to 1 September and 5 to 1 June.
    const p = await product(t, { qty: 2, cost: 2 });
    await t.act.registerStockEntry({ productId: p.id, qty: 4, expiryDate: "2026-09-01" });
    await t.act.registerStockEntry({ productId: p.id, qty: 5, expiryDate: "2026-06-01" });
    t.frameCalls.length = 0;
    return p;
  }

  it("takes the loss from the earliest expiry first, across lots, and records where it came from", async () => {
    const t = await startStockRoot({ storage: {} });
    const p = await twoLots(t);
    await t.act.registerLoss({ productId: p.id, qty: 7, reason: "Vencimento" });
    const [loss] = await fresh.rows<{ qty: number; value: number; description: string; categoria: string; lot_allocations_json: string }>(
      "SELECT qty, value, description, categoria, lot_allocations_json FROM movements WHERE product_id = $1 AND type = 'perda'",
      [p.id],
    );
    expect(loss).toMatchObject({ qty: 7, value: 14, description: "Perda: Vencimento", categoria: "Vencimento" });
    expect(JSON.parse(loss.lot_allocations_json).map((a: { qty: number; expiryDate: string }) => [a.qty, a.expiryDate])).toEqual([
      [5, "2026-06-01"],
      [2, "2026-09-01"],
    ]);
    expect((await lotsOf(p.id)).map((l) => [l.expiry_date, l.qty_remaining])).toEqual([[null, 2], ["2026-09-01", 2], ["2026-06-01", 0]]);
    expect((await stored(p.id)).qty).toBe(4);
    const s = t.root.store.get();
    expect(s.lots.filter((l) => l.productId === p.id).map((l) => l.qtyRemaining)).toEqual([2, 2]);
    expect(s.auditLogs[0]).toMatchObject({ action: "perda_registrada", description: `Marca ${p.name} · 7 un · Vencimento` });
    expect(t.root.toasts.at(-1)).toBe("Perda registrada e estoque baixado");
    expect(t.frameCalls).toContainEqual(["closeDialog", "loss"]);
    await expectLotsCover(fresh, t.root, [p.id]);
  });

  it.each([
    { case: "more than the stock", qty: 12, text: "Confira a quantidade da perda" },
    { case: "a quantity of 0", qty: 0, text: "Confira a quantidade da perda" },
    { case: "an unknown product", qty: 1, productId: "nenhum", text: "Confira a quantidade da perda" },
    { case: "more than the open lots hold", qty: 10.5, short: true, text: "Confira os lotes do produto antes de registrar a perda" },
  ])("refuses $case and writes nothing", async ({ qty, productId, short, text }) => {
    const t = await startStockRoot();
    const p = await twoLots(t);
    if (short) {
      // The quantity says 11, but a lot was lowered out of band: memory's lots hold 10.
      await fresh.db.execute("UPDATE product_lots SET qty_remaining = 1 WHERE product_id = $1 AND expiry_date IS NULL", [p.id]);
      t.root.store.set((s) => ({ lots: s.lots.map((l) => (l.productId === p.id && !l.expiryDate ? { ...l, qtyRemaining: 1 } : l)) }));
    }
    const before = await snapshot(fresh.db);
    await t.act.registerLoss({ productId: productId ?? p.id, qty, reason: "Quebra" });
    expect(await snapshot(fresh.db)).toEqual(before);
    expect(t.root.toasts.at(-1)).toBe(text);
    expect(t.frameCalls).toEqual([]);
  });

  it.each([
    { table: "movements", event: "INSERT" as const, text: "Não foi possível salvar. Nada foi alterado." },
    { table: "products", event: "UPDATE" as const, text: "Não foi possível salvar. Nada foi alterado." },
  ])("leaves the lots as they were when the $table $event fails", async ({ table, event, text }) => {
    const t = await startStockRoot();
    const p = await twoLots(t);
    const memory = t.root.store.get();
    const toasts = t.root.toasts.length;
    const drop = await refuseWrites(table, "1", event);
    const before = await snapshot(fresh.db);
    try {
      await expect(t.act.registerLoss({ productId: p.id, qty: 6, reason: "Quebra" })).rejects.toThrow("recusado");
      expect(await snapshot(fresh.db)).toEqual(before);
    } finally {
      await drop();
    }
    const s = t.root.store.get();
    expect([s.products, s.lots, s.movements]).toEqual([memory.products, memory.lots, memory.movements]);
    expect(t.root.toasts.slice(toasts)).toEqual([text]);
    await expectLotsCover(fresh, t.root, [p.id]);
  });

  it("refuses with the lots text when the database's lots are short though memory's were not", async () => {
    const t = await startStockRoot();
    const p = await twoLots(t);
    await fresh.db.execute("UPDATE product_lots SET qty_remaining = 0 WHERE product_id = $1 AND expiry_date = '2026-06-01'", [p.id]);
    const before = await snapshot(fresh.db);
    // Decided on what the loss's transaction reads, as a refusal of memory would be.
    await expect(t.act.registerLoss({ productId: p.id, qty: 9, reason: "Quebra" })).resolves.toBeUndefined();
    expect(await snapshot(fresh.db)).toEqual(before);
    expect(t.root.toasts.at(-1)).toBe("Confira os lotes do produto antes de registrar a perda");
  });
});
