// Customers' requests for products the shop does not have yet.
import { asPassed, blankToNull } from "./convert";
import { handleOf, type Db } from "./db";
import { mapRequest } from "./mappers";
import type { Request } from "./records";

export async function listRequests(db?: Db): Promise<Request[]> {
  return (await (await handleOf(db)).select("SELECT * FROM requests ORDER BY created_at DESC")).map(mapRequest);
}

export async function insertRequest(r: Partial<Request>, db?: Db): Promise<void> {
  await (await handleOf(db)).execute(
    `INSERT INTO requests (id, product_name, customer_name, phone, notes, status, created_at, promised_date, priority,
       assigned_to)
     VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10)`,
    [
      asPassed(r.id),
      asPassed(r.productName),
      blankToNull(r.customerName),
      blankToNull(r.phone),
      blankToNull(r.notes),
      r.status || "pendente",
      asPassed(r.createdAt),
      blankToNull(r.promisedDate),
      r.priority || "normal",
      blankToNull(r.assignedTo),
    ],
  );
}

export async function updateRequestStatus(id: string, status: string, db?: Db): Promise<void> {
  await (await handleOf(db)).execute("UPDATE requests SET status = $1 WHERE id = $2", [status, id]);
}

export async function deleteRequest(id: string, db?: Db): Promise<void> {
  await (await handleOf(db)).execute("DELETE FROM requests WHERE id = $1", [id]);
}
