// Quotes: price offers that may later become sales.
import { asPassed, blankToNull, jsonText } from "../domain/convert";
import { handleOf, type Db } from "./db";
import { mapQuote } from "./mappers";
import type { Quote } from "../domain/records";

/** Fails as a whole when a row's items are not valid JSON. */
export async function listQuotes(db?: Db): Promise<Quote[]> {
  return (await (await handleOf(db)).select("SELECT * FROM quotes ORDER BY date DESC")).map(mapQuote);
}

export async function insertQuote(q: Partial<Quote>, db?: Db): Promise<void> {
  await (await handleOf(db)).execute(
    `INSERT INTO quotes (id, customer_id, date, status, items_json, notes, prospect_name, prospect_phone, expiry_date,
       follow_up)
     VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10)`,
    [
      asPassed(q.id),
      blankToNull(q.customerId),
      asPassed(q.date),
      asPassed(q.status),
      jsonText(q.items),
      blankToNull(q.notes),
      blankToNull(q.prospectName),
      blankToNull(q.prospectPhone),
      blankToNull(q.expiryDate),
      blankToNull(q.followUp),
    ],
  );
}

export type QuoteEdit = Pick<Quote, "customerId" | "items" | "notes" | "prospectName" | "prospectPhone" | "expiryDate">;

/** Writes the editable fields; `date`, `status` and `follow_up` stay. */
export async function updateQuote(id: string, q: Partial<QuoteEdit>, db?: Db): Promise<void> {
  await (await handleOf(db)).execute(
    `UPDATE quotes SET customer_id = $1, items_json = $2, notes = $3, prospect_name = $4, prospect_phone = $5,
       expiry_date = $6
     WHERE id = $7`,
    [
      blankToNull(q.customerId),
      jsonText(q.items),
      blankToNull(q.notes),
      blankToNull(q.prospectName),
      blankToNull(q.prospectPhone),
      blankToNull(q.expiryDate),
      id,
    ],
  );
}

/** Answers how many rows changed: 0 when `from` is given and the stored status is another one. */
export async function updateQuoteStatus(id: string, status: string, db?: Db, from?: string): Promise<number> {
  const { rowsAffected } = await (await handleOf(db)).execute(
    `UPDATE quotes SET status = $1 WHERE id = $2${from === undefined ? "" : " AND status = $3"}`,
    from === undefined ? [status, id] : [status, id, from],
  );
  return rowsAffected;
}

/** The quote as stored; null when no quote has `id`. */
export async function readQuote(id: string, db?: Db): Promise<Quote | null> {
  const rows = await (await handleOf(db)).select("SELECT * FROM quotes WHERE id = $1", [id]);
  return rows.length === 0 ? null : mapQuote(rows[0]);
}

/** Null clears the follow-up. */
export async function updateQuoteFollowUp(id: string, followUp: string | null, db?: Db): Promise<void> {
  await (await handleOf(db)).execute("UPDATE quotes SET follow_up = $1 WHERE id = $2", [asPassed(followUp), id]);
}

export async function deleteQuote(id: string, db?: Db): Promise<void> {
  await (await handleOf(db)).execute("DELETE FROM quotes WHERE id = $1", [id]);
}
