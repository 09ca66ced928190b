// A small shop for the sale and quote action tests: products with dated lots,
// customers and operators written straight to the test's database, then a
// root started on it with the actions bound.
import { expect } from "vitest";
import { insertProduct } from "../../../data/catalog";
import { insertCustomer } from "../../../data/customers";
import type { Db } from "../../../data/db";
import { insertLot } from "../../../data/lots";
import { LOT_TOLERANCE } from "../../../domain/constants";
import { insertOperator } from "../../../data/operators";
import type { Customer, Operator, Product } from "../../../domain/records";
import { actionsFor, type ActionHarness } from "../../../testing/actionHarness";
import { MemoryStorage } from "../../../testing/memoryStorage";
import { startRoot, type TestRoot } from "../../../testing/rootHarness";
import { fixture } from "../../../testing/fixture";

export interface ShopLot {
  id: string;
  qty: number;
  expiryDate?: string | null;
  receivedAt?: string;
}

export interface ShopProduct extends Partial<Product> {
  id: string;
  /** Lots written for it; one lot of its whole quantity when not given. */
  lots?: ShopLot[];
}

export interface Shop {
  products?: ShopProduct[];
  customers?: Partial<Customer>[];
  operators?: Partial<Operator>[];
  /** The operator signed in. */
  activeOperatorId?: string;
  /** Raw statements run last, before the root starts (rows of an older version). */
  statements?: string[];
}

export interface OpenShop extends ActionHarness {
  root: TestRoot;
  /** Every toast shown with its type, in order. */
  notices: [string, string][];
}

/** Empties every table but the migrations' bookkeeping, and drops the triggers a test left to refuse or skip writes (the schema's own stay). */
export async function emptyShop(db: Db): Promise<void> {
  const tables = await db.select<{ name: string }>(
    "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' AND name NOT LIKE '%migrations%'",
  );
  for (const { name } of tables) await db.execute(`DELETE FROM "${name}"`);
  for (const { name } of await db.select<{ name: string }>("SELECT name FROM sqlite_master WHERE type = 'trigger' AND sql LIKE '%RAISE(%'")) {
    await fixture(`DROP TRIGGER "${name}"`);
  }
}

export async function openShop(db: Db, shop: Shop): Promise<OpenShop> {
  await emptyShop(db);
  for (const { lots, ...product } of shop.products ?? []) {
    await insertProduct({ brand: "", categoryId: "long_neck", cost: 4, price: 10, qty: 0, unit: "un", ...product }, db);
    const given = lots ?? (Number(product.qty) > 0 ? [{ id: `${product.id}-lote`, qty: Number(product.qty) }] : []);
    for (const lot of given) {
      await insertLot(
        {
          id: lot.id,
          productId: product.id,
          qty: lot.qty,
          cost: product.cost ?? 4,
          expiryDate: lot.expiryDate ?? null,
          receivedAt: lot.receivedAt ?? "2025-01-02T12:00:00.000Z",
        },
        db,
      );
    }
  }
  for (const customer of shop.customers ?? []) {
    await insertCustomer({ createdAt: "2025-01-01T12:00:00.000Z", ...customer }, db);
  }
  for (const operator of shop.operators ?? []) {
    await insertOperator({ pin: "x", createdAt: "2025-01-01T12:00:00.000Z", role: "seller", permissions: [], ...operator }, db);
  }
  for (const statement of shop.statements ?? []) await db.execute(statement);
  const storage = new MemoryStorage(shop.activeOperatorId ? { "quintavo-active-operator": shop.activeOperatorId } : {});
  const root = await startRoot(storage, { data: { seedIfEmpty: async () => undefined } });
  const notices: [string, string][] = [];
  let last: unknown = null;
  root.store.subscribe(() => {
    const toast = root.store.get().toast;
    if (toast && toast !== last) notices.push([toast.type, toast.msg]);
    last = toast;
  });
  return { root, notices, ...actionsFor(root) };
}

/** Each product's open lots add up to its quantity, in the database and in memory, but those left out on purpose. */
export async function expectLotsMatchQuantities(db: Db, root: TestRoot, except: readonly string[] = []): Promise<void> {
  const rows = await db.select<{ id: string; qty: number; lots: number | null }>(
    `SELECT p.id, p.qty, (SELECT SUM(qty_remaining) FROM product_lots l WHERE l.product_id = p.id AND l.qty_remaining > 0) AS lots
     FROM products p`,
  );
  for (const row of rows) {
    if (except.includes(row.id)) continue;
    expect(Math.abs(Number(row.lots ?? 0) - row.qty), `lotes de ${row.id}`).toBeLessThanOrEqual(LOT_TOLERANCE);
  }
  const state = root.store.get();
  for (const product of state.products) {
    if (except.includes(product.id)) continue;
    const inLots = state.lots.filter((l) => l.productId === product.id).reduce((sum, l) => sum + l.qtyRemaining, 0);
    expect(Math.abs(inLots - product.qty), `lotes em memória de ${product.id}`).toBeLessThanOrEqual(LOT_TOLERANCE);
  }
}
