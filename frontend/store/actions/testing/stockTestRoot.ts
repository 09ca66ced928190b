// What the catalogue and stock action tests share: a started root with its
// actions, a trigger that refuses one table's writes, and the check that every
// touched product's open lots still add up to its quantity.
import { expect } from "vitest";
import { LOT_TOLERANCE } from "../../../domain/constants";
import type { FreshDb } from "../../../data/testing/freshDb";
import { actionsFor, type ActionHarness } from "../../../testing/actionHarness";
import { MemoryStorage } from "../../../testing/memoryStorage";
import { startRoot, type TestRoot } from "../../../testing/rootHarness";

export interface StockTestRoot extends ActionHarness {
  root: TestRoot;
  /** The actions by name, loosely typed for the tests. */
  act: Record<string, (...args: any[]) => Promise<any>>;
}

const started: TestRoot[] = [];

/** A root started on the file's database (without the seed unless asked) and its actions. */
export async function startStockRoot(options: { seed?: boolean; storage?: Record<string, string> } = {}): Promise<StockTestRoot> {
  const data = options.seed ? {} : { seedIfEmpty: async () => undefined };
  const root = await startRoot(new MemoryStorage(options.storage), { data });
  started.push(root);
  const harness = actionsFor(root);
  return { ...harness, root, act: harness.actions as unknown as StockTestRoot["act"] };
}

/** Detaches every root the file started. */
export function detachStockRoots(): void {
  while (started.length) started.pop()!.detach();
}


/** Each product's open lots sum to its quantity, in the database and in the root's memory. */
export async function expectLotsCover(fresh: FreshDb, root: TestRoot, productIds: readonly string[]): Promise<void> {
  const s = root.store.get();
  for (const id of productIds) {
    const stored = await fresh.row<{ qty: number; lots: number | null }>(
      "SELECT qty, (SELECT SUM(qty_remaining) FROM product_lots WHERE product_id = $1 AND qty_remaining > 0) AS lots FROM products WHERE id = $1",
      [id],
    );
    expect(Math.abs(Number(stored.qty) - Number(stored.lots ?? 0)), `lotes de ${id} no banco`).toBeLessThanOrEqual(LOT_TOLERANCE);
    const product = s.products.find((p) => p.id === id)!;
    const inMemory = s.lots.filter((l) => l.productId === id).reduce((sum, l) => sum + l.qtyRemaining, 0);
    expect(Math.abs(product.qty - inMemory), `lotes de ${id} na memória`).toBeLessThanOrEqual(LOT_TOLERANCE);
    expect(Number(stored.qty), `quantidade de ${id}`).toBeCloseTo(product.qty, 9);
  }
}

export { refuseWrites } from "../../../data/testing/refuseWrites";
