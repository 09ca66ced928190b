// The shop's operators (the team).
import { activeFlag, asPassed, blankToNull, jsonText, missingToNull, setFlag } from "../domain/convert";
import { handleOf, type Db } from "./db";
import { mapOperator } from "./mappers";
import type { Operator } from "../domain/records";

export async function listOperators(db?: Db): Promise<Operator[]> {
  return (await (await handleOf(db)).select("SELECT * FROM operators ORDER BY name ASC")).map(mapOperator);
}

/** The columns from `commission_pct` on, shared by the insert and the update. An owner is always "admin". */
function accessValues(o: Partial<Operator>): unknown[] {
  return [
    missingToNull(o.commissionPct),
    setFlag(o.isOwner),
    blankToNull(o.password),
    o.isOwner ? "admin" : o.role || "seller",
    jsonText(o.permissions ?? []),
    blankToNull(o.phone),
    activeFlag(o.active),
    missingToNull(o.discountLimitPct),
    missingToNull(o.salesTarget),
    blankToNull(o.defaultShift),
    blankToNull(o.notes),
    blankToNull(o.lastAccessAt),
  ];
}

export async function insertOperator(o: Partial<Operator>, db?: Db): Promise<void> {
  await (await handleOf(db)).execute(
    `INSERT INTO operators (id, name, pin, created_at, commission_pct, is_owner, password, role, permissions_json,
       phone, active, discount_limit_pct, sales_target, default_shift, notes, last_access_at)
     VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12, $13, $14, $15, $16)`,
    [asPassed(o.id), asPassed(o.name), asPassed(o.pin), asPassed(o.createdAt), ...accessValues(o)],
  );
}

/** Every column but `id` and `created_at`. */
export async function updateOperator(o: Partial<Operator>, db?: Db): Promise<void> {
  await (await handleOf(db)).execute(
    `UPDATE operators SET name = $1, pin = $2, commission_pct = $3, is_owner = $4, password = $5, role = $6,
       permissions_json = $7, phone = $8, active = $9, discount_limit_pct = $10, sales_target = $11,
       default_shift = $12, notes = $13, last_access_at = $14
     WHERE id = $15`,
    [asPassed(o.name), asPassed(o.pin), ...accessValues(o), asPassed(o.id)],
  );
}

export async function deleteOperator(id: string, db?: Db): Promise<void> {
  await (await handleOf(db)).execute("DELETE FROM operators WHERE id = $1", [id]);
}
