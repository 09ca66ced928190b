// Stock as the action's transaction reads it: the refusals are decided on it
// and memory is patched from it, whatever another window wrote before.
import type { Db } from "../../data/db";
import { lotDraws, lotsTotal, readProductStocks } from "../../data/lots";
import type { Lot, LotAllocation } from "../../domain/records";
import type { AppState } from "../state";

export interface StoredStock {
  /** The product's stored quantity; 0 when it is not stored. */
  qty: number;
  /** What its open lots hold together. */
  inLots: number;
}

export async function readStoredStock(productId: string, tx: Db): Promise<StoredStock> {
  return (await StockRead.of([productId], tx)).stored(productId);
}

/**
 * The products' stock as the transaction read it in one go, and the draws
 * each line would make from it: a product's lots as `consumeLots` would find
 * them after the lines drawn before, without reading them again.
 */
export class StockRead {
  private constructor(
    private readonly read: Map<string, { qty: number | null; lots: Lot[] }>,
    private readonly open: Map<string, readonly Lot[]>,
  ) {}

  static async of(productIds: Iterable<string>, tx: Db): Promise<StockRead> {
    const read = await readProductStocks([...new Set(productIds)], tx);
    return new StockRead(read, new Map([...read].map(([id, stock]) => [id, stock.lots])));
  }

  /** The product's stock as read, before any draw. */
  stored(productId: string): StoredStock {
    const stock = this.read.get(productId);
    return { qty: stock?.qty ?? 0, inLots: lotsTotal(stock?.lots ?? []) };
  }

  /** What `units` more take from the product's open lots; null on a shortfall beyond the tolerance. */
  draw(productId: string, units: number): LotAllocation[] | null {
    const lots = this.open.get(productId) ?? [];
    const draws = lotDraws(lots, units);
    if (draws === null || draws.length === 0) return draws;
    const taken = new Map(draws.map((d) => [d.lotId, d.qty]));
    // A lot stays open while it holds more than 0, as the stored query reads it.
    const left = lots.map((lot) => (taken.has(lot.id) ? { ...lot, qtyRemaining: lot.qtyRemaining - taken.get(lot.id)! } : lot));
    this.open.set(productId, left.filter((lot) => lot.qtyRemaining > 0));
    return draws;
  }
}

/** Each product's quantity and open lots as the transaction reads them after its writes, in one read. */
export async function stockAfter(productIds: Iterable<string>, tx: Db): Promise<{ quantities: Map<string, number>; lots: Map<string, Lot[]> }> {
  const read = await readProductStocks([...new Set(productIds)], tx);
  return {
    quantities: new Map([...read].map(([id, stock]) => [id, stock.qty ?? 0])),
    lots: new Map([...read].map(([id, stock]) => [id, stock.lots])),
  };
}

/** Each product's open lots as the transaction reads them after its writes. */
export async function openLotsAfter(productIds: Iterable<string>, tx: Db): Promise<Map<string, Lot[]>> {
  return (await stockAfter(productIds, tx)).lots;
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
