// Orders received from the iFood merchant service.
import { asPassed, jsonText } from "./convert";
import { handleOf, type Db } from "./db";
import { mapIfoodOrder } from "./mappers";
import type { IfoodOrder } from "./records";

/** Fails as a whole when a row's order data is not valid JSON. */
export async function listIfoodOrders(db?: Db): Promise<IfoodOrder[]> {
  const rows = await (await handleOf(db)).select("SELECT * FROM ifood_orders ORDER BY received_at DESC");
  return rows.map(mapIfoodOrder);
}

/** True when the row was written; false, never a rejection, when it was not (an order already stored among them). */
export async function insertIfoodOrder(order: Partial<IfoodOrder>, db?: Db): Promise<boolean> {
  try {
    await (await handleOf(db)).execute(
      "INSERT INTO ifood_orders (id, ifood_order_id, raw_json, status, received_at) VALUES ($1,$2,$3,$4,$5)",
      [asPassed(order.id), asPassed(order.ifoodOrderId), jsonText(order.raw), order.status || "pendente", asPassed(order.receivedAt)],
    );
    return true;
  } catch {
    return false;
  }
}

export async function updateIfoodOrderStatus(id: string, status: string, db?: Db): Promise<void> {
  await (await handleOf(db)).execute("UPDATE ifood_orders SET status=$1 WHERE id=$2", [status, id]);
}
