// Orders received from the iFood merchant service.
import { asPassed, jsonText } from "../domain/convert";
import { handleOf, type Db } from "./db";
import { mapIfoodOrder } from "./mappers";
import type { IfoodOrder } from "../domain/records";

/** Fails as a whole when a row's order data is not valid JSON. */
export async function listIfoodOrders(db?: Db): Promise<IfoodOrder[]> {
  const rows = await (await handleOf(db)).select("SELECT * FROM ifood_orders ORDER BY received_at DESC");
  return rows.map(mapIfoodOrder);
}

/**
 * True when the row was written; false when an order of that iFood id was
 * already stored. Any other failure rejects, so the caller can leave the
 * order's event unacknowledged and see it again.
 */
export async function insertIfoodOrder(order: Partial<IfoodOrder>, db?: Db): Promise<boolean> {
  const result = await (await handleOf(db)).execute(
    "INSERT INTO ifood_orders (id, ifood_order_id, raw_json, status, received_at) VALUES ($1,$2,$3,$4,$5) ON CONFLICT(ifood_order_id) DO NOTHING",
    [asPassed(order.id), asPassed(order.ifoodOrderId), jsonText(order.raw), order.status || "pendente", asPassed(order.receivedAt)],
  );
  return result.rowsAffected > 0;
}

export async function updateIfoodOrderStatus(id: string, status: string, db?: Db): Promise<void> {
  await (await handleOf(db)).execute("UPDATE ifood_orders SET status=$1 WHERE id=$2", [status, id]);
}

/**
 * Moves the order of that iFood id to `status` when its stored status is one
 * of `from`, decided in the one statement; true when a row changed.
 */
export async function moveIfoodOrderStatus(ifoodOrderId: string, from: readonly string[], status: string, db?: Db): Promise<boolean> {
  if (from.length === 0) return false;
  const placeholders = from.map((_, i) => `$${i + 3}`).join(",");
  const result = await (await handleOf(db)).execute(
    `UPDATE ifood_orders SET status=$1 WHERE ifood_order_id=$2 AND status IN (${placeholders})`,
    [status, ifoodOrderId, ...from],
  );
  return result.rowsAffected > 0;
}
