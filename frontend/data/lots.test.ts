import { describe, expect, it } from "vitest";
import {
  LOTS_UNDER_REVIEW,
  MIGRATED_LOT_NOTE,
  alignLotsToQuantity,
  consumeLots,
  insertLot,
  listOpenLots,
  migrateStockToLots,
  readLotCoverage,
  restoreLotAllocations,
} from "./lots";
import type { Lot } from "../domain/records";
import { countCalls, useFreshDb } from "./testing/freshDb";
import { fixture } from "../testing/fixture";
import { insertProduct } from "./catalog";

const fresh = useFreshDb();

let serial = 0;
/** A product id of its own for each test. */
const productId = () => `prod-${++serial}`;

async function remaining(id: string): Promise<number> {
  return (await fresh.row<{ qty_remaining: number }>("SELECT qty_remaining FROM product_lots WHERE id = $1", [id])).qty_remaining;
}

async function lotsOf(product: string): Promise<Record<string, number>> {
  const rows = await fresh.rows<{ id: string; qty_remaining: number }>(
    "SELECT id, qty_remaining FROM product_lots WHERE product_id = $1 ORDER BY id",
    [product],
  );
  return Object.fromEntries(rows.map((r) => [r.id, r.qty_remaining]));
}

/** The three lots of the ordering example: B expires first, A next, C never. */
async function threeLots(p: string, qty = 10) {
  await insertLot({ id: `${p}-A`, productId: p, qty, cost: 4, expiryDate: "2026-03-01", receivedAt: "2026-01-01T10:00:00.000Z" });
  await insertLot({ id: `${p}-B`, productId: p, qty, cost: 4, expiryDate: "2026-02-01", receivedAt: "2026-01-05T10:00:00.000Z" });
  await insertLot({ id: `${p}-C`, productId: p, qty, cost: 4, receivedAt: "2025-12-01T10:00:00.000Z" });
}

describe("insertLot", () => {
  it("writes the lot with its defaults and answers it as written", async () => {
    const p = productId();
    const lot = await insertLot({ productId: p, qty: "12", cost: "", expiryDate: "", supplier: "", note: "" });
    expect(lot).toMatchObject({ productId: p, qtyReceived: 12, qtyRemaining: 12, cost: 0, expiryDate: null, supplier: null, note: null });
    expect(lot.id).toMatch(/^[0-9a-f-]{36}$/);
    expect(lot.receivedAt).toBe(lot.createdAt);
    const [stored] = (await listOpenLots()).filter((l) => l.productId === p);
    expect(stored).toEqual(lot);
    const partial = await insertLot({ id: "given", productId: p, qtyReceived: 5, qty: 99, qtyRemaining: 2, cost: 3.5, createdAt: "2026-01-01T00:00:00.000Z" });
    expect(partial).toMatchObject({ id: "given", qtyReceived: 5, qtyRemaining: 2, cost: 3.5, receivedAt: "2026-01-01T00:00:00.000Z" });
  });
});

describe("consumption order", () => {
  it("lists open lots by product in consumption order and consumes B, then A, then C", async () => {
    const p = productId();
    await threeLots(p);
    await insertLot({ id: `${p}-spent`, productId: p, qty: 5, qtyRemaining: 0, expiryDate: "2026-01-01", receivedAt: "2025-01-01T00:00:00.000Z" });
    expect((await listOpenLots()).filter((l) => l.productId === p).map((l) => l.id)).toEqual([`${p}-B`, `${p}-A`, `${p}-C`]);
    expect(await consumeLots(p, 25)).toEqual([
      { lotId: `${p}-B`, qty: 10, expiryDate: "2026-02-01" },
      { lotId: `${p}-A`, qty: 10, expiryDate: "2026-03-01" },
      { lotId: `${p}-C`, qty: 5, expiryDate: null },
    ]);
    expect(await lotsOf(p)).toEqual({ [`${p}-A`]: 0, [`${p}-B`]: 0, [`${p}-C`]: 5, [`${p}-spent`]: 0 });
  });

  it("reduces in the reverse order: C, then A, then B", async () => {
    const p = productId();
    await threeLots(p);
    const after = await alignLotsToQuantity(p, 5, { note: "Inventário físico" });
    expect(await lotsOf(p)).toEqual({ [`${p}-A`]: 0, [`${p}-B`]: 5, [`${p}-C`]: 0 });
    expect(after.map((l) => [l.id, l.qtyRemaining])).toEqual([[`${p}-B`, 5]]);
  });

  it("takes the earlier received of two lots with the same expiry first, and reduces it last", async () => {
    const p = productId();
    await insertLot({ id: `${p}-late`, productId: p, qty: 4, expiryDate: "2026-09-01", receivedAt: "2026-02-01T00:00:00.000Z" });
    await insertLot({ id: `${p}-early`, productId: p, qty: 4, expiryDate: "2026-09-01", receivedAt: "2026-01-01T00:00:00.000Z" });
    expect((await consumeLots(p, 1)).map((a) => a.lotId)).toEqual([`${p}-early`]);
    await alignLotsToQuantity(p, 5);
    expect(await lotsOf(p)).toEqual({ [`${p}-early`]: 3, [`${p}-late`]: 2 });
  });
});

describe("consumeLots", () => {
  it("takes 3 and 2 from lots of 3 and 4", async () => {
    const p = productId();
    await insertLot({ id: `${p}-1`, productId: p, qty: 3, expiryDate: "2026-04-01", receivedAt: "2026-01-01T00:00:00.000Z" });
    await insertLot({ id: `${p}-2`, productId: p, qty: 4, expiryDate: "2026-05-01", receivedAt: "2026-01-01T00:00:00.000Z" });
    expect((await consumeLots(p, 5)).map((a) => [a.lotId, a.qty])).toEqual([[`${p}-1`, 3], [`${p}-2`, 2]]);
    expect((await listOpenLots()).filter((l) => l.productId === p).map((l) => [l.id, l.qtyRemaining])).toEqual([[`${p}-2`, 2]]);
  });

  it("accepts a shortfall within the tolerance, emptying every lot", async () => {
    const p = productId();
    await insertLot({ id: `${p}-1`, productId: p, qty: 1.5 });
    await insertLot({ id: `${p}-2`, productId: p, qty: 1.4999995 });
    const taken = await consumeLots(p, 3);
    expect(taken.reduce((sum, a) => sum + a.qty, 0)).toBeCloseTo(2.9999995, 9);
    expect(await lotsOf(p)).toEqual({ [`${p}-1`]: 0, [`${p}-2`]: 0 });
  });

  it("refuses a shortfall beyond the tolerance and changes no lot", async () => {
    const p = productId();
    await insertLot({ id: `${p}-1`, productId: p, qty: 1.5, expiryDate: "2026-04-01" });
    await insertLot({ id: `${p}-2`, productId: p, qty: 1.49 });
    const { calls, failure } = await countCalls("shell:sql.execute", () => consumeLots(p, 3));
    expect((failure as Error).message).toBe(LOTS_UNDER_REVIEW);
    expect(calls).toBe(0);
    expect(await lotsOf(p)).toEqual({ [`${p}-1`]: 1.5, [`${p}-2`]: 1.49 });
  });

  it.each([0, -2, "abc", null, undefined])("answers nothing, reading nothing, for %j", async (qty) => {
    const { calls, value } = await countCalls("shell:sql.select", () => consumeLots(productId(), qty));
    expect(value).toEqual([]);
    expect(calls).toBe(0);
  });

  it("rolls back every lot it lowered when a later lot refuses its update", async () => {
    const p = productId();
    await insertLot({ id: `${p}-1`, productId: p, qty: 2, expiryDate: "2026-04-01" });
    await insertLot({ id: `${p}-2`, productId: p, qty: 5 });
    // The update of the second lot is skipped by the engine, as if another writer had got there first.
    await fixture(
      `CREATE TRIGGER skip_${p.replace("-", "_")} BEFORE UPDATE ON product_lots WHEN OLD.id = '${p}-2'
       BEGIN SELECT RAISE(IGNORE); END`,
    );
    await expect(consumeLots(p, 4)).rejects.toThrow(LOTS_UNDER_REVIEW);
    expect(await lotsOf(p)).toEqual({ [`${p}-1`]: 2, [`${p}-2`]: 5 });
  });

  it("loses no decrement when two sales of one product run at once", async () => {
    const p = productId();
    await insertLot({ id: `${p}-1`, productId: p, qty: 10 });
    await insertLot({ id: `${p}-2`, productId: p, qty: 10, expiryDate: "2026-04-01" });
    const results = await Promise.allSettled(Array.from({ length: 6 }, () => consumeLots(p, 3)));
    const taken = results.filter((r) => r.status === "fulfilled").length;
    const refused = results.filter((r) => r.status === "rejected");
    expect(taken).toBe(6);
    expect(refused).toHaveLength(0);
    const left = await lotsOf(p);
    expect(left[`${p}-1`] + left[`${p}-2`]).toBeCloseTo(2, 9);
    // More than the lots hold: exactly the sales that fit go through.
    const more = await Promise.allSettled(Array.from({ length: 3 }, () => consumeLots(p, 1.5)));
    expect(more.filter((r) => r.status === "fulfilled")).toHaveLength(1);
    expect(more.filter((r) => r.status === "rejected").map((r) => ((r as PromiseRejectedResult).reason as Error).message)).toEqual([
      LOTS_UNDER_REVIEW,
      LOTS_UNDER_REVIEW,
    ]);
    const end = await lotsOf(p);
    expect(end[`${p}-1`] + end[`${p}-2`]).toBeCloseTo(0.5, 9);
  });
});

describe("alignLotsToQuantity", () => {
  it("writes nothing for a target within the tolerance of the lots' total", async () => {
    const p = productId();
    await insertLot({ id: `${p}-1`, productId: p, qty: 7 });
    const { calls } = await countCalls("shell:sql.execute", () => alignLotsToQuantity(p, 7.0000005));
    expect(calls).toBe(0);
  });

  it.each([
    ["the note given", { cost: 4.5, supplier: "Adega", note: "Inventário físico" }, "Inventário físico", 4.5, "Adega"],
    ["the default note", {}, "Ajuste de estoque", 0, null],
  ])("covers a shortfall with one lot without expiry, with %s", async (_label, options, note, cost, supplier) => {
    const p = productId();
    await insertLot({ id: `${p}-1`, productId: p, qty: 7, expiryDate: "2026-04-01" });
    const after = await alignLotsToQuantity(p, 10, options);
    expect(after.map((l) => l.qtyRemaining)).toEqual([7, 3]);
    expect(after[1]).toMatchObject({ qtyReceived: 3, expiryDate: null, note, cost, supplier });
  });

  it("empties every open lot when aligned to 0, or to a negative or unreadable quantity", async () => {
    for (const target of [0, -4, "x"]) {
      const p = productId();
      await threeLots(p, 2);
      expect(await alignLotsToQuantity(p, target)).toEqual([]);
      expect(Object.values(await lotsOf(p))).toEqual([0, 0, 0]);
    }
  });

  it("keeps a lot's own note and gives the alignment's note to a lot without one", async () => {
    const p = productId();
    await insertLot({ id: `${p}-own`, productId: p, qty: 2, note: "Nota fiscal 123" });
    await insertLot({ id: `${p}-none`, productId: p, qty: 2, expiryDate: "2026-04-01" });
    await alignLotsToQuantity(p, 1, { note: "Perda conferida" });
    const notes = await fresh.rows("SELECT id, note, qty_remaining FROM product_lots WHERE product_id = $1 ORDER BY id", [p]);
    expect(notes).toEqual([
      { id: `${p}-none`, note: "Perda conferida", qty_remaining: 1 },
      { id: `${p}-own`, note: "Nota fiscal 123", qty_remaining: 0 },
    ]);
  });
});

describe("migrateStockToLots", () => {
  it("covers the uncovered part of each product's quantity, never reducing a lot", async () => {
    const [short, over, negative, none, exact] = [productId(), productId(), productId(), productId(), productId()];
    await insertLot({ productId: short, qty: 4, expiryDate: "2026-04-01" });
    await insertLot({ productId: over, qty: 4 });
    await insertLot({ productId: exact, qty: 2.5 });
    const products = [
      { id: short, qty: 10, cost: 3.2, supplier: "Adega", expiryDate: "2026-12-31" },
      { id: over, qty: 3, cost: 1, supplier: null },
      { id: negative, qty: -5, cost: 1, supplier: null },
      { id: none, qty: "abc" as never, cost: 1, supplier: null },
      { id: exact, qty: 2.5000004, cost: 1, supplier: null },
    ];
    const { lots, migrated } = await migrateStockToLots(products);
    expect(migrated).toBe(1);
    const added = lots.filter((l) => l.productId === short && l.qtyReceived === 6);
    expect(added).toHaveLength(1);
    expect(added[0]).toMatchObject({ qtyRemaining: 6, cost: 3.2, supplier: "Adega", note: MIGRATED_LOT_NOTE, expiryDate: null });
    expect(lots).toEqual(await listOpenLots());
    expect(Object.values(await lotsOf(over))).toEqual([4]);
    expect(await fresh.count("product_lots", "product_id IN ($1, $2)", [negative, none])).toBe(0);
  });

  it("covers a product once when two windows start together", async () => {
    const p = productId();
    const products = [{ id: p, qty: 8, cost: 2, supplier: null }];
    const results = await Promise.all([migrateStockToLots(products), migrateStockToLots(products)]);
    expect(results.map((r) => r.migrated).sort()).toEqual([0, 1]);
    expect(Object.values(await lotsOf(p))).toEqual([8]);
  });

  it("begins a transaction only when a product needs a lot", async () => {
    const p = productId();
    const products = [{ id: p, qty: 5, cost: 2, supplier: null }];
    const first = await countCalls("shell:sql.begin", () => migrateStockToLots(products));
    expect(first).toMatchObject({ calls: 1, value: { migrated: 1 } });
    const again = await countCalls("shell:sql.begin", () => migrateStockToLots(products));
    expect(again).toMatchObject({ calls: 0, value: { migrated: 0 } });
    expect(again.value!.lots).toEqual(await listOpenLots());
    expect(Object.values(await lotsOf(p))).toEqual([5]);
  });
});

describe("migrateStockToLots on a coverage read beside the products", () => {
  it("asks nothing more when that read finds nothing to cover, and checks a stale gap again in its transaction", async () => {
    const [covered, gap] = [productId(), productId()];
    await insertLot({ productId: covered, qty: 5 });
    const read = await readLotCoverage();
    expect(read.lots).toEqual(await listOpenLots());
    const quiet = await countCalls("shell:sql.select", () => migrateStockToLots([{ id: covered, qty: 5, cost: 2, supplier: null }], undefined, read));
    expect(quiet).toMatchObject({ calls: 0, value: { migrated: 0 } });
    expect(quiet.value!.lots).toBe(read.lots);

    // Another window covers the gap after this read was made.
    const products = [{ id: gap, qty: 8, cost: 2, supplier: null }];
    const stale = await readLotCoverage();
    expect((await migrateStockToLots(products)).migrated).toBe(1);
    const late = await migrateStockToLots(products, undefined, stale);
    expect(late.migrated).toBe(0);
    expect(late.lots).toEqual(await listOpenLots());
    expect(Object.values(await lotsOf(gap))).toEqual([8]);
  });
});

describe("restoreLotAllocations", () => {
  it("raises each allocated lot inside the statement and answers it as read after each raise", async () => {
    const p = productId();
    await insertLot({ id: `${p}-1`, productId: p, qty: 10, qtyRemaining: 9 });
    await insertLot({ id: `${p}-2`, productId: p, qty: 5, qtyRemaining: 0 });
    const raised = await restoreLotAllocations([
      { lotId: `${p}-1`, qty: 2, expiryDate: null },
      { lotId: `${p}-2`, qty: 1.5, expiryDate: null },
      { lotId: `${p}-1`, qty: 1, expiryDate: null },
      { lotId: "gone", qty: 3, expiryDate: null },
      { lotId: `${p}-2`, qty: 0, expiryDate: null },
      { qty: 4, expiryDate: null },
      null,
    ]);
    expect(raised.map((l: Lot) => [l.id, l.qtyRemaining])).toEqual([
      [`${p}-1`, 11],
      [`${p}-2`, 1.5],
      [`${p}-1`, 12],
    ]);
    expect(await remaining(`${p}-1`)).toBe(12);
  });

  it.each([[[]], [null], [undefined]])("touches nothing for %j", async (allocations) => {
    const { calls, value } = await countCalls("shell:sql.begin", () => restoreLotAllocations(allocations));
    expect(value).toEqual([]);
    expect(calls).toBe(0);
  });
});

describe("migrateStockToLots on products read before a sale", () => {
  it("covers nothing of the units sold after the read, and answers the quantities its transaction read", async () => {
    const p = productId();
    await insertProduct({ id: p, name: "Lata", brand: "", categoryId: "long_neck", cost: 2, price: 5, qty: 5, unit: "un" });
    await insertLot({ id: `${p}-1`, productId: p, qty: 5 });
    const products = [{ id: p, qty: 5, cost: 2, supplier: null }];
    // Another window sells one between the products' read and the lots' read.
    await fresh.db.execute("UPDATE products SET qty = 4 WHERE id = $1", [p]);
    await fresh.db.execute("UPDATE product_lots SET qty_remaining = 4 WHERE id = $1", [`${p}-1`]);
    const { migrated, quantities } = await migrateStockToLots(products, undefined, await readLotCoverage());
    expect(migrated).toBe(0);
    expect(quantities?.get(p)).toBe(4);
    expect(await lotsOf(p)).toEqual({ [`${p}-1`]: 4 });
  });
});
