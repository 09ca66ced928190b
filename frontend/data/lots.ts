// Stock lots: what came in together, consumed earliest expiry first.
import { nowIso, numberOrNull, roundMillionth } from "../domain/convert";
import { handleOf, placeholders, withTransaction, type Db } from "./db";
import { LOT_TOLERANCE } from "../domain/constants";
import { newUuid } from "../domain/ids";
import { mapLot } from "./mappers";
import type { Lot, LotAllocation, Product } from "../domain/records";
import type { SqlStatement } from "../host/sql";

export const LOTS_UNDER_REVIEW =
  "Os lotes deste produto estão em conferência. Ajuste o estoque pelo inventário antes de concluir a venda.";

export const MIGRATED_LOT_NOTE = "Saldo migrado do estoque existente";
export const DEFAULT_ALIGN_NOTE = "Ajuste de estoque";

/** Consumption order: dated lots first, earliest expiry, then earliest received. */
const consumptionOrder = (table = "") => `CASE WHEN ${table}expiry_date IS NULL THEN 1 ELSE 0 END, ${table}expiry_date, ${table}received_at`;
const CONSUMPTION_ORDER = consumptionOrder();

/** Every open lot, by product and in consumption order. */
export async function listOpenLots(db?: Db): Promise<Lot[]> {
  const rows = await (await handleOf(db)).select(
    `SELECT * FROM product_lots WHERE qty_remaining > 0 ORDER BY product_id, ${CONSUMPTION_ORDER}`,
    [],
    ["product_id", "expiry_date", "supplier", "received_at", "created_at", "note"],
  );
  return rows.map(mapLot);
}

/** The product's open lots, in consumption order. */
export async function listProductOpenLots(productId: string, db?: Db): Promise<Lot[]> {
  const rows = await (await handleOf(db)).select(
    `SELECT * FROM product_lots WHERE product_id = $1 AND qty_remaining > 0 ORDER BY ${CONSUMPTION_ORDER}`,
    [productId],
  );
  return rows.map(mapLot);
}

function given(value: unknown): boolean {
  return value !== undefined && value !== null && value !== "";
}

/** A number, 0 when it is none, raised to 0 when negative. */
function nonNegative(value: unknown): number {
  const n = Number(value);
  return Number.isFinite(n) && n > 0 ? n : 0;
}

/** What the lots hold together. */
export function lotsTotal(lots: readonly Lot[]): number {
  return lots.reduce((sum, lot) => sum + lot.qtyRemaining, 0);
}

export interface LotInput {
  id?: string | null;
  productId: string;
  qty?: number | string | null;
  qtyReceived?: number | string | null;
  qtyRemaining?: number | string | null;
  cost?: number | string | null;
  expiryDate?: string | null;
  supplier?: string | null;
  note?: string | null;
  receivedAt?: string | null;
  createdAt?: string | null;
}

/** The lot `input` describes, with its defaults filled in. */
function lotOf(input: LotInput): Lot {
  const received = Number(given(input.qtyReceived) ? input.qtyReceived : given(input.qty) ? input.qty : 0);
  const createdAt = input.createdAt || nowIso();
  return {
    id: input.id || newUuid(),
    productId: input.productId,
    qtyReceived: received,
    qtyRemaining: given(input.qtyRemaining) ? Number(input.qtyRemaining) : received,
    cost: numberOrNull(input.cost) ?? 0,
    expiryDate: input.expiryDate || null,
    supplier: input.supplier || null,
    note: input.note || null,
    receivedAt: input.receivedAt || createdAt,
    createdAt,
  };
}

function lotInsert(lot: Lot): SqlStatement {
  return {
    query: `INSERT INTO product_lots (id, product_id, qty_received, qty_remaining, cost, expiry_date, supplier, note,
       received_at, created_at)
     VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10)`,
    values: [
      lot.id,
      lot.productId,
      lot.qtyReceived,
      lot.qtyRemaining,
      lot.cost,
      lot.expiryDate,
      lot.supplier,
      lot.note,
      lot.receivedAt,
      lot.createdAt,
    ],
  };
}

/** Writes one lot and answers it as written; the caller gives a positive quantity. */
export async function insertLot(input: LotInput, db?: Db): Promise<Lot> {
  const lot = lotOf(input);
  const { query, values } = lotInsert(lot);
  await (await handleOf(db)).execute(query, values);
  return lot;
}

type StockedProduct = Pick<Product, "id" | "qty" | "cost" | "supplier">;

/** Each product's quantity in its lots, as `db` reads now. */
async function trackedQuantities(db: Db): Promise<Map<string, number>> {
  const covered = new Map<string, number>();
  const sums = await db.select<{ product_id: string; tracked_qty: unknown }>(
    "SELECT product_id, SUM(qty_remaining) AS tracked_qty FROM product_lots GROUP BY product_id",
  );
  for (const row of sums) covered.set(row.product_id, Number(row.tracked_qty));
  return covered;
}

/** The lot inserts that cover the part of each product's quantity its lots (`covered`) do not. */
function uncoveredLots(products: readonly StockedProduct[], covered: ReadonlyMap<string, number>): SqlStatement[] {
  const inserts: SqlStatement[] = [];
  for (const product of products) {
    const difference = roundMillionth(nonNegative(product.qty) - nonNegative(covered.get(product.id)));
    if (difference > LOT_TOLERANCE) {
      const lot = lotOf({
        productId: product.id,
        qty: difference,
        cost: product.cost,
        supplier: product.supplier,
        note: MIGRATED_LOT_NOTE,
        receivedAt: nowIso(),
      });
      inserts.push(lotInsert(lot));
    }
  }
  return inserts;
}

/** Each product's quantity in its lots and the open lots, read together: at start-up, beside the products. */
export interface LotCoverage {
  tracked: ReadonlyMap<string, number>;
  lots: Lot[];
}

export async function readLotCoverage(db?: Db): Promise<LotCoverage> {
  const handle = await handleOf(db);
  const [tracked, lots] = await Promise.all([trackedQuantities(handle), listOpenLots(handle)]);
  return { tracked, lots };
}

/** Every product's stored quantity, as `db` reads now. */
async function storedQuantities(db: Db): Promise<Map<string, unknown>> {
  const rows = await db.select<{ id: string; qty: unknown }>("SELECT id, qty FROM products");
  return new Map(rows.map((row) => [row.id, row.qty]));
}

/**
 * Gives every product a lot for the part of its quantity that no lot covers
 * (never reducing a lot). The writes run in one transaction that reads the
 * products' quantities and the lots again, so a sale made in another window
 * after `products` was read, and two windows starting together, cover nothing
 * twice; when a first read (or `read`, made before) finds nothing to cover, no
 * transaction is begun and its open lots are the answer. `quantities`, given
 * when the transaction ran, holds the quantities it read.
 */
export async function migrateStockToLots(
  products: readonly StockedProduct[],
  db?: Db,
  read?: LotCoverage,
): Promise<{ lots: Lot[]; migrated: number; quantities?: ReadonlyMap<string, number> }> {
  const base = await handleOf(db);
  if (!base.tx) {
    const tracked = read?.tracked ?? (await trackedQuantities(base));
    if (uncoveredLots(products, tracked).length === 0) return { lots: read?.lots ?? (await listOpenLots(base)), migrated: 0 };
  }
  return withTransaction(async (tx) => {
    const stored = await storedQuantities(tx);
    const current = products.map((p) => (stored.has(p.id) ? { ...p, qty: stored.get(p.id) as Product["qty"] } : p));
    const inserts = uncoveredLots(current, await trackedQuantities(tx));
    await tx.batch(inserts);
    const quantities = new Map(current.filter((p) => stored.has(p.id)).map((p) => [p.id, Number(p.qty) || 0]));
    return { lots: await listOpenLots(tx), migrated: inserts.length, quantities };
  }, base);
}

export interface AlignOptions {
  cost?: number | null;
  supplier?: string | null;
  note?: string | null;
}

/**
 * Makes the product's open lots add up to `qty`: a new lot without expiry for
 * a shortfall, or reductions in reduction order (the reverse of consumption)
 * for a surplus. Answers the product's open lots afterwards.
 */
export async function alignLotsToQuantity(
  productId: string,
  qty: unknown,
  options: AlignOptions = {},
  db?: Db,
): Promise<Lot[]> {
  const target = nonNegative(qty);
  const note = options.note || DEFAULT_ALIGN_NOTE;
  return withTransaction(async (tx) => {
    const lots = await listProductOpenLots(productId, tx);
    const difference = roundMillionth(target - lotsTotal(lots));
    if (difference > LOT_TOLERANCE) {
      await insertLot(
        { productId, qty: difference, cost: options.cost ?? 0, supplier: options.supplier ?? null, note, receivedAt: nowIso() },
        tx,
      );
    } else if (difference < -LOT_TOLERANCE) {
      const reductions: SqlStatement[] = [];
      let left = -difference;
      for (const lot of [...lots].reverse()) {
        if (left <= LOT_TOLERANCE) break;
        const taken = Math.min(lot.qtyRemaining, left);
        reductions.push({
          query: `UPDATE product_lots SET qty_remaining = $2,
             note = CASE WHEN note IS NULL OR note = '' THEN $3 ELSE note END
           WHERE id = $1`,
          values: [lot.id, Math.max(0, lot.qtyRemaining - taken), note],
        });
        left -= taken;
      }
      await tx.batch(reductions);
    }
    return listProductOpenLots(productId, tx);
  }, db);
}

/**
 * What taking `qty` units from `lots` (open, in consumption order) draws from
 * each, in that order; null on a shortfall beyond the tolerance.
 */
export function lotDraws(lots: readonly Lot[], qty: unknown): LotAllocation[] | null {
  const wanted = nonNegative(qty);
  if (wanted === 0) return [];
  if (lotsTotal(lots) + LOT_TOLERANCE < wanted) return null;
  const allocations: LotAllocation[] = [];
  let left = wanted;
  for (const lot of lots) {
    if (left <= 0) break;
    const taken = Math.min(lot.qtyRemaining, left);
    if (taken <= 0) continue;
    allocations.push({ lotId: lot.id, qty: taken, expiryDate: lot.expiryDate ?? null });
    left -= taken;
  }
  return allocations;
}

/** The statement that takes a draw from its lot: it changes one row only while the lot still holds the draw. */
export function lotDrawUpdate(draw: LotAllocation): SqlStatement {
  return {
    query: "UPDATE product_lots SET qty_remaining = qty_remaining - $2 WHERE id = $1 AND qty_remaining >= $2 - 0.000001",
    values: [draw.lotId, draw.qty],
  };
}

/**
 * Takes `qty` units from the product's open lots in consumption order and
 * answers what it took from each. All or nothing: a shortfall beyond the
 * tolerance, or a lot that another writer lowered meanwhile, fails with the
 * review message and leaves every lot as it was.
 */
export async function consumeLots(productId: string, qty: unknown, db?: Db): Promise<LotAllocation[]> {
  if (nonNegative(qty) === 0) return [];
  return withTransaction(async (tx) => {
    const allocations = lotDraws(await listProductOpenLots(productId, tx), qty);
    if (allocations === null) throw new Error(LOTS_UNDER_REVIEW);
    for (const draw of allocations) {
      const { query, values } = lotDrawUpdate(draw);
      if ((await tx.execute(query, values)).rowsAffected !== 1) throw new Error(LOTS_UNDER_REVIEW);
    }
    return allocations;
  }, db);
}

/**
 * Each product's stored quantity (null when no product has the id) and open
 * lots in consumption order, as `readProductQty` and `listProductOpenLots`
 * answer them, in one read.
 */
export async function readProductStocks(productIds: readonly string[], db?: Db): Promise<Map<string, { qty: number | null; lots: Lot[] }>> {
  const stocks = new Map<string, { qty: number | null; lots: Lot[] }>(productIds.map((id) => [id, { qty: null, lots: [] }]));
  if (productIds.length === 0) return stocks;
  const rows = await (await handleOf(db)).select(
    `SELECT p.id AS stock_product_id, p.qty AS stock_qty, l.* FROM products p
       LEFT JOIN product_lots l ON l.product_id = p.id AND l.qty_remaining > 0
     WHERE p.id IN (${placeholders(productIds.length)})
     ORDER BY p.id, ${consumptionOrder("l.")}`,
    [...productIds],
  );
  for (const row of rows) {
    const stock = stocks.get(String(row.stock_product_id))!;
    stock.qty = Number(row.stock_qty) || 0;
    if (row.id != null) stock.lots.push(mapLot(row));
  }
  return stocks;
}

/** Puts a cancelled sale's allocations back, answering each raised lot as read after its raise. */
export async function restoreLotAllocations(
  allocations: readonly (Partial<LotAllocation> | null | undefined)[] | null | undefined,
  db?: Db,
): Promise<Lot[]> {
  if (!allocations || allocations.length === 0) return [];
  return withTransaction(async (tx) => {
    const raised: Lot[] = [];
    for (const allocation of allocations) {
      if (!allocation || !allocation.lotId || !(Number(allocation.qty) > 0)) continue;
      await tx.execute("UPDATE product_lots SET qty_remaining = qty_remaining + $2 WHERE id = $1", [
        allocation.lotId,
        Number(allocation.qty),
      ]);
      const rows = await tx.select("SELECT * FROM product_lots WHERE id = $1", [allocation.lotId]);
      if (rows.length > 0) raised.push(mapLot(rows[0]));
    }
    return raised;
  }, db);
}
