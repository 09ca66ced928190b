// Bills payable.
import { asPassed, blankToNull, setFlag } from "../domain/convert";
import { handleOf, type Db } from "./db";
import { mapBill } from "./mappers";
import type { Bill } from "../domain/records";

export async function listBills(db?: Db): Promise<Bill[]> {
  return (await (await handleOf(db)).select("SELECT * FROM bills ORDER BY due_date")).map(mapBill);
}

export async function insertBill(b: Partial<Bill>, db?: Db): Promise<void> {
  await (await handleOf(db)).execute(
    `INSERT INTO bills (id, description, value, due_date, status, paid_at, created_at, category, supplier, recurring,
       payment_method, notes, installments, total_installments, reminder_days, attachment_name)
     VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12, $13, $14, $15, $16)`,
    [
      asPassed(b.id),
      asPassed(b.description),
      asPassed(b.value),
      asPassed(b.dueDate),
      asPassed(b.status),
      blankToNull(b.paidAt),
      asPassed(b.createdAt),
      blankToNull(b.category),
      blankToNull(b.supplier),
      setFlag(b.recurring),
      blankToNull(b.paymentMethod),
      blankToNull(b.notes),
      b.installments || 1,
      b.totalInstallments || 1,
      b.reminderDays ?? 3,
      blankToNull(b.attachmentName),
    ],
  );
}

/** Answers how many rows changed: 0 when `from` is given and the stored status is another one. */
export async function updateBillStatus(id: string, status: string, paidAt: string | null, db?: Db, from?: string): Promise<number> {
  const { rowsAffected } = await (await handleOf(db)).execute(
    `UPDATE bills SET status = $1, paid_at = $2 WHERE id = $3${from === undefined ? "" : " AND status = $4"}`,
    from === undefined ? [status, blankToNull(paidAt), id] : [status, blankToNull(paidAt), id, from],
  );
  return rowsAffected;
}

/** The bill as stored; null when no bill has `id`. */
export async function readBill(id: string, db?: Db): Promise<Bill | null> {
  const rows = await (await handleOf(db)).select("SELECT * FROM bills WHERE id = $1", [id]);
  return rows.length === 0 ? null : mapBill(rows[0]);
}

/** Writes the editable fields; status, payment, creation and instalment numbers stay. */
export async function updateBill(b: Partial<Bill>, db?: Db): Promise<void> {
  await (await handleOf(db)).execute(
    `UPDATE bills SET description = $1, value = $2, due_date = $3, category = $4, supplier = $5, recurring = $6,
       payment_method = $7, notes = $8, reminder_days = $9, attachment_name = $10
     WHERE id = $11`,
    [
      asPassed(b.description),
      asPassed(b.value),
      asPassed(b.dueDate),
      blankToNull(b.category),
      blankToNull(b.supplier),
      setFlag(b.recurring),
      blankToNull(b.paymentMethod),
      blankToNull(b.notes),
      b.reminderDays ?? 3,
      blankToNull(b.attachmentName),
      asPassed(b.id),
    ],
  );
}

export async function deleteBill(id: string, db?: Db): Promise<void> {
  await (await handleOf(db)).execute("DELETE FROM bills WHERE id = $1", [id]);
}
