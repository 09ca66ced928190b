// The newest movements of one product or of one type, read from the
// database: the stock screen's lists, whatever part of the history memory holds.
import { handleOf, type Db } from "./db";
import { mapMovement } from "./mappers";
import type { Movement } from "../domain/records";
import type { NewestOf } from "../domain/derived/stockIndicators";

/** The newest `limit` movements of `which`, newest first (equal dates in the order they were written). */
export async function readNewestMovements(which: NewestOf, limit: number, db?: Db): Promise<Movement[]> {
  const [column, value] = "productId" in which ? ["product_id", which.productId] : ["type", which.type];
  const rows = await (await handleOf(db)).select(
    `SELECT * FROM movements WHERE ${column} = $1 ORDER BY date DESC, rowid ASC LIMIT ${Math.max(1, Math.floor(limit))}`,
    [value],
  );
  return rows.map(mapMovement);
}
