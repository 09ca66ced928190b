// Suppliers, keyed by their normalised name.
import { activeFlag, asPassed, blankToNull, nowIso } from "../domain/convert";
import type { SqlStatement } from "../host/sql";
import { handleOf, withTransaction, type Db } from "./db";
import { newUuid } from "../domain/ids";
import { mapSupplier } from "./mappers";
import type { Supplier } from "../domain/records";

export const SUPPLIER_NAME_REQUIRED = "Informe o nome do fornecedor.";

/** The key that makes names differing only in case, accents or inner spacing one supplier. */
export function normalizeSupplierName(name: unknown): string {
  return String(name ?? "")
    .trim()
    .toLocaleLowerCase("pt-BR")
    .normalize("NFD")
    .replace(/[\u0300-\u036f]/g, "")
    .replace(/\s+/g, " ");
}

/** Active suppliers first, then by name regardless of case. */
export async function listSuppliers(db?: Db): Promise<Supplier[]> {
  const rows = await (await handleOf(db)).select(
    "SELECT * FROM suppliers ORDER BY CASE WHEN active = 0 THEN 1 ELSE 0 END, name COLLATE NOCASE ASC",
  );
  return rows.map(mapSupplier);
}

/** Creates a supplier for every name whose key is not stored yet; known keys stay as they are. */
export async function syncSupplierNames(names: readonly unknown[] = [], db?: Db): Promise<void> {
  const now = nowIso();
  const inserts: SqlStatement[] = [];
  // One statement per key: a repeated key (the same supplier on many products) could only be a no-op.
  // A name seen before has its key already, so each distinct name is normalised once.
  const keys = new Set<string>();
  const seen = new Set<string>();
  for (const name of names) {
    const trimmed = String(name ?? "").trim();
    if (seen.has(trimmed)) continue;
    seen.add(trimmed);
    const key = normalizeSupplierName(trimmed);
    if (!key || keys.has(key)) continue;
    keys.add(key);
    inserts.push({
      query: `INSERT INTO suppliers (id, name, normalized_name, active, created_at, updated_at)
         VALUES ($1, $2, $3, 1, $4, $4)
         ON CONFLICT DO NOTHING`,
      values: [newUuid(), trimmed, key, now],
    });
  }
  await withTransaction((tx) => tx.batch(inserts), db);
}

function checkedName(supplier: Partial<Supplier>): { name: string; key: string } {
  const name = String(supplier.name ?? "").trim();
  const key = normalizeSupplierName(name);
  if (!name || !key) throw new Error(SUPPLIER_NAME_REQUIRED);
  return { name, key };
}

const DETAIL_COLUMNS = ["contact_name", "phone", "email", "document", "address", "payment_terms", "notes", "active"];

/** The columns after the name and key, shared by the insert and the update. */
function detailValues(s: Partial<Supplier>): unknown[] {
  return [
    blankToNull(s.contactName),
    blankToNull(s.phone),
    blankToNull(s.email),
    blankToNull(s.document),
    blankToNull(s.address),
    blankToNull(s.paymentTerms),
    blankToNull(s.notes),
    activeFlag(s.active),
  ];
}

/** The supplier as the row holds it after a write. */
function stored(s: Partial<Supplier>, name: string, key: string, details: unknown[]): Supplier {
  const row = Object.fromEntries(DETAIL_COLUMNS.map((column, i) => [column, details[i]]));
  return mapSupplier({ ...row, id: asPassed(s.id), name, normalized_name: key, created_at: asPassed(s.createdAt), updated_at: asPassed(s.updatedAt) });
}

/** Writes a new supplier and answers it as stored. */
export async function insertSupplier(s: Partial<Supplier>, db?: Db): Promise<Supplier> {
  const { name, key } = checkedName(s);
  const details = detailValues(s);
  await (await handleOf(db)).execute(
    `INSERT INTO suppliers (id, name, normalized_name, contact_name, phone, email, document, address, payment_terms,
       notes, active, created_at, updated_at)
     VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12, $13)`,
    [asPassed(s.id), name, key, ...details, asPassed(s.createdAt), asPassed(s.updatedAt)],
  );
  return stored(s, name, key, details);
}

/** Writes every column but `created_at` and answers the supplier as stored (its `createdAt` as given). */
export async function updateSupplier(s: Partial<Supplier>, db?: Db): Promise<Supplier> {
  const { name, key } = checkedName(s);
  const details = detailValues(s);
  await (await handleOf(db)).execute(
    `UPDATE suppliers SET name = $1, normalized_name = $2, contact_name = $3, phone = $4, email = $5, document = $6,
       address = $7, payment_terms = $8, notes = $9, active = $10, updated_at = $11
     WHERE id = $12`,
    [name, key, ...details, asPassed(s.updatedAt), asPassed(s.id)],
  );
  return stored(s, name, key, details);
}

export async function deleteSupplier(id: string, db?: Db): Promise<void> {
  await (await handleOf(db)).execute("DELETE FROM suppliers WHERE id = $1", [id]);
}
