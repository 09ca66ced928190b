// Customers' requests for products the shop does not have yet.
import { asPassed, blankToNull } from "../domain/convert";
import { handleOf, placeholders, type Db } from "./db";
import { mapRequest } from "./mappers";
import type { Request } from "../domain/records";

export async function listRequests(db?: Db): Promise<Request[]> {
  return (await (await handleOf(db)).select("SELECT * FROM requests ORDER BY created_at DESC")).map(mapRequest);
}

const REQUEST_COLUMNS = [
  "id", "product_name", "customer_name", "phone", "notes", "status", "created_at", "promised_date", "priority",
  "assigned_to",
];

/** Writes one request and answers it as stored. */
export async function insertRequest(r: Partial<Request>, db?: Db): Promise<Request> {
  const values = [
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
  ];
  await (await handleOf(db)).execute(
    `INSERT INTO requests (${REQUEST_COLUMNS.join(", ")}) VALUES (${placeholders(REQUEST_COLUMNS.length)})`,
    values,
  );
  return mapRequest(Object.fromEntries(REQUEST_COLUMNS.map((column, i) => [column, values[i]])));
}

export async function updateRequestStatus(id: string, status: string, db?: Db): Promise<void> {
  await (await handleOf(db)).execute("UPDATE requests SET status = $1 WHERE id = $2", [status, id]);
}

export async function deleteRequest(id: string, db?: Db): Promise<void> {
  await (await handleOf(db)).execute("DELETE FROM requests WHERE id = $1", [id]);
}
