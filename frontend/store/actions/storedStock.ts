// Stock as the action's transaction reads it: the refusals are decided on it
// and memory is patched from it, whatever another window wrote before.
import { readProductQty } from "../../data/catalog";
import type { Db } from "../../data/db";
import { listProductOpenLots, lotsTotal } from "../../data/lots";
import type { Lot } from "../../domain/records";
import type { AppState } from "../state";

export interface StoredStock {
  /** The product's stored quantity; 0 when it is not stored. */
  qty: number;
  /** What its open lots hold together. */
  inLots: number;
}

export async function readStoredStock(productId: string, tx: Db): Promise<StoredStock> {
  const qty = (await readProductQty(productId, tx)) ?? 0;
  return { qty, inLots: lotsTotal(await listProductOpenLots(productId, tx)) };
}

/** Each product's open lots as the transaction reads them after its writes. */
export async function openLotsAfter(productIds: Iterable<string>, tx: Db): Promise<Map<string, Lot[]>> {
  const lots = new Map<string, Lot[]>();
  for (const id of productIds) if (!lots.has(id)) lots.set(id, await listProductOpenLots(id, tx));
  return lots;
}

/**
 * The patch of the written products: each one's quantity as read back and its
 * open lots in place of those memory held; a lot of `spent` that memory held
 * and that is no longer open stays, at 0, until the next load. Other products
 * stay as they are.
 */
export function stockPatch(
  s: Pick<AppState, "products" | "lots">,
  quantities: ReadonlyMap<string, number>,
  lots: ReadonlyMap<string, readonly Lot[]>,
  spent: ReadonlySet<string> = new Set(),
): Pick<AppState, "products" | "lots"> {
  const open = new Set([...lots.values()].flat().map((lot) => lot.id));
  const kept = s.lots.flatMap((lot) => {
    if (!lots.has(lot.productId)) return [lot];
    return spent.has(lot.id) && !open.has(lot.id) ? [{ ...lot, qtyRemaining: 0 }] : [];
  });
  return {
    products: s.products.map((p) => (quantities.has(p.id) ? { ...p, qty: quantities.get(p.id)! } : p)),
    lots: [...kept, ...[...lots.values()].flat()],
  };
}
